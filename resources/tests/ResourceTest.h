#pragma once

// A fresh window system on the headless display with the program's resources registered, in
// the English interface unless a test says otherwise.

#include "platform/TestDriver.h"
#include "platform/userresources.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <string>

class ProgramResourceTest : public ::testing::Test {
protected:
    ProgramResourceTest()
    {
        kavel::resources::registerProgramResources();
        platform::user::setInterfaceLanguage(platform::user::Language::English);
    }
    ~ProgramResourceTest() override
    {
        platform::user::setInterfaceLanguage(platform::user::Language::English);
    }

    platform::display::TestDriver driver;
};

// The text of string `id` in the current interface language, and what LoadString answered.
inline std::string loadText(UINT id, int* result = nullptr)
{
    char buffer[512];
    const int n = LoadStringA(nullptr, id, buffer, sizeof buffer);
    if (result)
        *result = n;
    return buffer;
}
