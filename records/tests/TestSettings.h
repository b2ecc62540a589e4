#pragma once

// Points the settings store at a file of the test's own for the object's life, so that no test
// reads or changes the user's settings or another test's.

#include "testsupport/TempDir.h"

#include <cstdlib>

class TestSettings {
public:
    TestSettings() { setenv("KAVEL_REGISTRY_FILE", (m_dir / "registry").c_str(), 1); }
    ~TestSettings() { unsetenv("KAVEL_REGISTRY_FILE"); }
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

private:
    testsupport::TempDir m_dir;
};
