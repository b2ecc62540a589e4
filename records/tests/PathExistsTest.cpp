/*
 * Checks that the path test accepts an existing file and an existing folder, and refuses a missing
 * file, an empty path, a null pointer and a bare server name in backslash form, which names no
 * file or folder.
 */
#include "records/PathExists.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathExistsTest, NamesAFileOrFolderButNeitherNothingNorAServer)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "a.jpg", "x");
    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {(dir / "a.jpg").string(), true},
        {dir.path().string(), true},
        {(dir / "missing.jpg").string(), false},
        {"", false},
        {"\\\\server", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathExists(c.path.c_str()), c.exists) << '"' << c.path << '"';
    EXPECT_FALSE(PathExists(nullptr));
}

} // namespace
