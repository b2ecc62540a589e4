/*
 * Checks both results of GetWindowsDirectory: the size needed, terminator included, for a short
 * buffer, and the length without it after a copy.
 */
#include "platform/windir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WindowsDirectory, CopiesThePathOrAsksForRoom)
{
    const UINT needed = GetWindowsDirectoryA(nullptr, 0);
    // Below, needed - 2 serves as an index, so one is not enough.
    ASSERT_GT(needed, 1u);

    std::string small(needed - 1, 'x');
    EXPECT_EQ(GetWindowsDirectoryA(small.data(), needed - 1), needed);
    EXPECT_EQ(small, std::string(needed - 1, 'x')) << "a short buffer is left alone";

    char path[MAX_PATH] = {};
    EXPECT_EQ(GetWindowsDirectory(path, sizeof path), needed - 1);
    EXPECT_EQ(std::strlen(path), needed - 1);
    EXPECT_NE(path[needed - 2], '/') << "no trailing separator";
}
