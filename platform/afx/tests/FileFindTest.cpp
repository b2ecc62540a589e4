/*
 * Checks the file finder against the root folder and a temporary folder. FindFile starts a search,
 * and FindNextFile then loads an entry, which the getters read.
 */
#include "platform/afx/FileFind.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

TEST(FileFindTest, EntriesAtTheRootHaveOneSlash)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile("/*"));
    finder.FindNextFile();
    EXPECT_EQ(finder.GetRoot(), "/");
    EXPECT_EQ(finder.GetFilePath(), "/.");
}

TEST(FileFindTest, WalksMatchesInFolderOrderReachingTheLastEntry)
{
    const testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "Sub");
    for (const char* name : {"b.JPG", "a.jpg", "c.txt"})
        std::ofstream(dir / name) << "12345";

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((dir.path().string() + "/*.jpg").c_str()));
    std::vector<std::string> names;
    // FindNextFile returns FALSE together with the last match, so the body must still run once
    // after that. Here it returns TRUE for a.jpg and FALSE for b.JPG, and both names are
    // collected.
    BOOL more = TRUE;
    while (more) {
        more = finder.FindNextFile();
        names.push_back(finder.GetFileName().str());
        EXPECT_EQ(finder.GetFilePath(), CString(dir.path().string() + "/" + names.back()));
        EXPECT_EQ(finder.GetLength(), 5u);
        EXPECT_FALSE(finder.IsDirectory());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.JPG"}));
    EXPECT_EQ(finder.GetFileTitle(), "b");

    ASSERT_TRUE(finder.FindFile((dir.path().string() + "/*.*").c_str()));
    finder.FindNextFile();
    EXPECT_TRUE(finder.IsDots());
    int folders = 0;
    // The name test keeps the loop going when the call that loads the last entry returns FALSE.
    // Dot entries are directories too, so they are left out of the count.
    while (finder.FindNextFile() || !finder.GetFileName().IsEmpty()) {
        if (finder.IsDirectory() && !finder.IsDots())
            ++folders;
        if (finder.GetFileName() == "Sub")
            break;
    }
    EXPECT_EQ(folders, 1);

    EXPECT_FALSE(finder.FindFile((dir.path().string() + "/*.pdf").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(finder.GetFileName(), "");
}

} // namespace
