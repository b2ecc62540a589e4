/*
 * Asks the running program for its own version block and decodes the placeholder pictures it
 * carries as resources. The version calls depend on each other in order: the path gives the
 * block's size, the size gives the buffer, and the queries read from the filled buffer, which must
 * outlive the values they return.
 */
#include "ResourceTest.h"

#include "imaging/Picture.h"
#include "imaging/PictureType.h"
#include "platform/gdi.h"
#include "platform/module.h"

#include <climits>
#include <unistd.h>
#include <vector>

TEST_F(ProgramResourceTest, TheVersionBlockAnswersOnTheProgramsOwnPath)
{
    char path[PATH_MAX] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    char self[PATH_MAX] = {};
    // readlink adds no closing null; the zeroed buffer, less the one byte held back, supplies it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_STREQ(path, self);

    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, handle, size, block.data()));
    void* value = nullptr;
    UINT valueLength = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &valueLength));
    // Four bytes are one translation: a language WORD and a code page WORD. Written in hex one
    // after the other, 0409 and 04E4 make the "040904E4" of the path queried below.
    ASSERT_EQ(valueLength, 4u);
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 0x04E4);
    const std::pair<const char*, const char*> texts[]
        = {{"FileVersion", "1.0.0.10"}, {"ProductName", "Kavel"}};
    for (const auto& [name, text] : texts) {
        ASSERT_TRUE(VerQueryValueA(
            block.data(), (std::string("\\StringFileInfo\\040904E4\\") + name).c_str(), &value, &valueLength))
            << name;
        EXPECT_STREQ(static_cast<const char*>(value), text);
    }
}

TEST_F(ProgramResourceTest, ThePlaceholderPicturesDecode)
{
    for (UINT id : {IDR_PLACEHOLDER_FILE, IDR_PLACEHOLDER_FOLDER}) {
        // The type is given by name but the resource by number, so only the id goes through
        // MAKEINTRESOURCEA.
        HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), "DEFAULT_IMG");
        ASSERT_NE(resource, nullptr) << id;
        CPicture picture;
        ASSERT_TRUE(picture.LoadResource(resource, FormatCode(CPictureType::Jpg))) << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), 256u) << id;
        EXPECT_EQ(picture.GetHeight(), 256u) << id;
    }
}
