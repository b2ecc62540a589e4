/*
 * Checks the Windows path, folder and file-search calls against real temporary folders on a Unix
 * file system. InFolder moves the process's current folder for the test of relative names, and
 * findNames runs a whole search from first match to close, so the order of results can be compared
 * as a list. Mixed slashes, names differing in case, missing folders and short buffers are the
 * cases that matter here.
 */
#include "platform/shell.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs a test body with the current folder moved, putting it back afterwards.
class InFolder {
public:
    // The old folder is saved in the initialiser list, before the move, so that the destructor can
    // return to it even when an ASSERT leaves the test early.
    explicit InFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// Gives the matching names in the order the search returns them, or an empty list when it finds
// nothing.
std::vector<std::string> findNames(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled data with the first match, so the name is stored before
    // asking for the next.
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // The error is read before FindClose, since a further call could replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
}

} // namespace

TEST(ShellPaths, FullPathNormalisesAgainstTheCurrentFolder)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    // Resolved first, because the current folder is reported without symbolic links and the
    // temporary folder may lie behind one.
    const std::string root = std::filesystem::canonical(dir.path()).string();
    // Declared after dir and so destroyed before it: the process has left the folder by the time
    // dir is destroyed.
    InFolder here(root + "/a");
    // The current folder is root/a, so "..\a\b\c.jpg" climbs to root and comes down again. A
    // closing slash is kept, an empty name means the current folder, and ".." at the top stays at
    // the top, which makes "/x/../../y" into "/y".
    const struct {
        const char* relative;
        std::string expected;
    } cases[] = {
        {"b/c.jpg", root + "/a/b/c.jpg"},
        {"..\\a\\b\\c.jpg", root + "/a/b/c.jpg"}, // stored the desktop's way
        {"./b//./c.jpg", root + "/a/b/c.jpg"},
        {"b/", root + "/a/b/"},
        {"", root + "/a"},
        {"/x/../../y", "/y"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        char buffer[_MAX_PATH];
        ASSERT_EQ(_fullpath(buffer, c.relative, sizeof buffer), buffer) << c.relative;
        EXPECT_EQ(std::string(buffer), c.expected) << c.relative;
    }
    // With a null buffer the function allocates the result itself, and the caller must release it
    // with free.
    std::unique_ptr<char, decltype(&std::free)> allocated(_fullpath(nullptr, "b", 0), &std::free);
    ASSERT_TRUE(allocated);
    EXPECT_EQ(std::string(allocated.get()), root + "/a/b");
}

TEST(ShellPaths, FullPathRefusesABufferTooSmall)
{
    // Four bytes hold three characters and the terminator: "/ab" just fits, while "/abc" needs
    // five.
    char buffer[4] = "old";
    EXPECT_EQ(_fullpath(buffer, "/abcd", sizeof buffer), nullptr);
    EXPECT_EQ(_fullpath(buffer, "/abc", sizeof buffer), nullptr) << "no room for the terminator";
    EXPECT_EQ(_fullpath(buffer, "/ab", sizeof buffer), buffer);
}

TEST(ShellPaths, SplitPathTable)
{
    // The extension runs from the last dot after the last separator. Hence "scan.01.tif" splits
    // before ".tif", the dot in "/folder.d/" counts as part of the folder, and ".hidden" is all
    // extension with no name.
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/home/ann/scan.01.tif", "/home/ann/", "scan.01", ".tif"},
        {"..\\pics\\a.jpg", "..\\pics\\", "a", ".jpg"},
        {"plain", "", "plain", ""},
        {"/folder.d/", "/folder.d/", "", ""},
        {".hidden", "", "", ".hidden"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // Starts as "x" so the check below proves that an empty drive was really written.
        char drive[_MAX_DRIVE] = "x";
        char dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, name, ext);
        EXPECT_STREQ(drive, "") << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
    char name[_MAX_FNAME];
    _splitpath("/a/b.c", nullptr, nullptr, name, nullptr); // any part may be left out
    EXPECT_STREQ(name, "b");
}

TEST(ShellPaths, DriveTypeOfFoldersThatAreAndAreNot)
{
    testsupport::TempDir dir;
    testsupport::writeText(dir / "file.txt", "x");
    EXPECT_EQ(GetDriveTypeA("/"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_FIXED) << "the current folder's root";
    EXPECT_EQ(GetDriveTypeA(dir.path().c_str()), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA((dir / "missing").c_str()), DRIVE_NO_ROOT_DIR);
    // An existing file is no folder, so it gets the same answer as a missing one.
    EXPECT_EQ(GetDriveTypeA((dir / "file.txt").c_str()), DRIVE_NO_ROOT_DIR);
}

TEST(ShellPaths, MakeSureDirectoryPathExistsStopsAtTheLastSeparator)
{
    testsupport::TempDir dir;
    const std::string base = dir.path().string();
    EXPECT_TRUE(MakeSureDirectoryPathExists((base + "/a/b/c/").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    // Backslashes separate folders here as well, so a, x and y are made and the text after the
    // last one is left alone.
    EXPECT_TRUE(MakeSureDirectoryPathExists((base + "/a/x\\y\\name.jpg").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/x/y"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a/x/y/name.jpg")) << "the file part is not made";
    EXPECT_TRUE(MakeSureDirectoryPathExists((base + "/a/b/c/").c_str())) << "again: all exist";

    testsupport::writeText(dir / "scan.jpg", "keep me");
    // A file stands where a folder is needed; the call must fail and leave its content untouched.
    EXPECT_FALSE(MakeSureDirectoryPathExists((base + "/scan.jpg/sub/").c_str()));
    EXPECT_EQ(testsupport::readText(dir / "scan.jpg"), "keep me");
    EXPECT_FALSE(MakeSureDirectoryPathExists(""));
}

TEST(ShellPaths, FindFilesWithWildcardsInTheFixedOrder)
{
    testsupport::TempDir dir;
    for (const char* name : {"b.JPG", "a.jpg", "T1.tif", "t2.tif", "notes.txt"})
        testsupport::writeText(dir / name, "12345");
    std::filesystem::create_directory(dir / "Trips");
    const std::string base = dir.path().string();

    EXPECT_EQ(findNames(base + "/*.jpg"), (std::vector<std::string>{"a.jpg", "b.JPG"}));
    EXPECT_EQ(findNames(base + "/t?.tif"), (std::vector<std::string>{"T1.tif", "t2.tif"}));
    // Order ignores case: by plain byte values "Trips" would come before "t2.tif".
    EXPECT_EQ(findNames(base + "/T*"), (std::vector<std::string>{"T1.tif", "t2.tif", "Trips"}));
    // A bare star also matches the folder's own entry, and it comes first.
    EXPECT_EQ(findNames(base + "/*").front(), ".");

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((base + "/Trip?").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    search = FindFirstFileA((base + "/notes.txt").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // Each file was written with the five characters "12345".
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(search);
}

TEST(ShellPaths, FindFileErrors)
{
    testsupport::TempDir dir;
    WIN32_FIND_DATAA data;
    // The folder exists but no name matches, which is reported differently from the missing folder
    // in the next search.
    EXPECT_EQ(FindFirstFileA((dir.path().string() + "/*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA((dir.path().string() + "/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A backslash is a character of the names sought: the folder is there, the names are not.
    EXPECT_EQ(FindFirstFileA((dir.path().string() + "/missing\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirstFileA("", &data), INVALID_HANDLE_VALUE);
    // No search ever returned this handle value; it must be refused rather than followed as a
    // pointer.
    EXPECT_FALSE(FindNextFileA(reinterpret_cast<HANDLE>(intptr_t{12345}), &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(intptr_t{12345})));
}
