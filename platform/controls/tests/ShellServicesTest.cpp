/*
 * Exercises the shell and module services together on a small folder tree that each test builds
 * and removes: library lookup, opening through ShellExecuteA, path splitting, folder creation and
 * wildcard search. The fixture also clears the shell log, which is shared by the process, so the
 * opening test can count its entries from zero. Paths go in as plain strings, and effects are
 * checked on the real file system.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ShellServices : public ::testing::Test {
protected:
    ShellServices()
    {
        fs::create_directories(root / "Arkiv" / "Socken");
        std::ofstream(root / "Arkiv" / "bild.jpg") << "x";
        std::ofstream(root / "Arkiv" / "Bild2.JPG") << "xy";
        std::ofstream(root / "Arkiv" / "text.txt") << "z";
        platform::controls::clearShellLog();
    }
    ~ShellServices() override { fs::remove_all(root); }
    // Being a member, it is set before the constructor body creates the tree; the process id keeps
    // simultaneous runs apart.
    fs::path root = fs::temp_directory_path() / ("kavel-shell-" + std::to_string(getpid()));
};

TEST_F(ShellServices, CommonControlsAnswerVersionSixAndOtherModulesAreAbsent)
{
    // The name is matched without regard to case, and the lookup below finds the same handle
    // without the ".dll" ending.
    HMODULE controls = LoadLibraryA("COMCTL32.DLL");
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(GetModuleHandleA("comctl32"), controls);
    // GetProcAddress returns an untyped function pointer, so it must be cast to the exact
    // signature before the call.
    auto version = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(controls, "DllGetVersion"));
    ASSERT_NE(version, nullptr);
    DLLVERSIONINFO info;
    EXPECT_EQ(version(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(GetProcAddress(controls, "NoSuchThing"), nullptr);
    EXPECT_TRUE(FreeLibrary(controls));
    EXPECT_EQ(LoadLibraryA("UxTheme.dll"), nullptr) << "no visual styles: the classic path";
    EXPECT_EQ(LoadLibraryA("srcdll"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "DllGetVersion"), nullptr);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST_F(ShellServices, ShellExecuteOpensFoldersAndShowsFilesWithoutAShell)
{
    const std::string file = (root / "Arkiv" / "bild.jpg").string();
    const std::string folder = (root / "Arkiv").string();
    EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteA(
                  nullptr, nullptr, "explorer.exe", ("/select," + file).c_str(), nullptr, SW_SHOWNORMAL)),
        32);
    EXPECT_GT(
        reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOW)),
        32);
    EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteA(
                  nullptr, "open", "https://example.org/a b;rm -rf", nullptr, nullptr, SW_SHOW)),
        32);
    EXPECT_EQ(reinterpret_cast<intptr_t>(
                  ShellExecuteA(nullptr, "open", "/no/such/place", nullptr, nullptr, SW_SHOW)),
        SE_ERR_FNF);
    // Four calls leave three entries, because the missing place is refused before a launch. The
    // first entry is the folder of the file that was to be shown.
    const auto& log = platform::controls::shellLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], (std::vector<std::string>{"xdg-open", folder}));
    EXPECT_EQ(log[1], (std::vector<std::string>{"xdg-open", folder}));
    EXPECT_EQ(log[2][1], "https://example.org/a b;rm -rf") << "one argument, never a command line";
}

TEST_F(ShellServices, PathsSplitJoinAndNormalise)
{
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char name[_MAX_FNAME];
    char ext[_MAX_EXT];
    // Only the last dot starts the extension, so "bild.tar.gz" gives "bild.tar" and ".gz".
    _splitpath("/arkiv/socken/bild.tar.gz", drive, dir, name, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, "/arkiv/socken/");
    EXPECT_STREQ(name, "bild.tar");
    EXPECT_STREQ(ext, ".gz");
    _splitpath("..\\a\\b", nullptr, dir, name, ext);
    EXPECT_STREQ(dir, "..\\a\\");
    EXPECT_STREQ(name, "b");
    EXPECT_STREQ(ext, "");

    char full[_MAX_PATH];
    // The "." vanishes, ".." cancels b, and the double slash becomes one, leaving "/a/c/d".
    EXPECT_STREQ(_fullpath(full, "/a/./b/../c//d", sizeof full), "/a/c/d");
    // The stated size of 5 counts, not the real size of the array, and the path has 17 characters.
    EXPECT_EQ(_fullpath(full, "/a/very/long/path", 5), nullptr);
    char* made = _fullpath(nullptr, "x", 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made), (fs::current_path() / "x").string());
    // The buffer was allocated by the call above and belongs to the caller.
    std::free(made);
}

TEST_F(ShellServices, FoldersAreMadeAndKnown)
{
    const std::string deep = (root / "ny" / "mapp" / "fil.jpg").string();
    EXPECT_TRUE(MakeSureDirectoryPathExists(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(root / "ny" / "mapp"));
    EXPECT_FALSE(fs::exists(deep)) << "the last part is a file name";
    EXPECT_EQ(GetDriveTypeA((root / "ny").string().c_str()), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("/no/such/place"), DRIVE_NO_ROOT_DIR);
    // Masked, because other attribute bits may be set beside the folder bit.
    EXPECT_EQ(GetFileAttributes((root / "ny").string().c_str()) & FILE_ATTRIBUTE_DIRECTORY,
        FILE_ATTRIBUTE_DIRECTORY);
    // The path leads through bild.jpg, an ordinary file, so no folder can be made beneath it.
    const std::string blocked = (root / "Arkiv" / "bild.jpg" / "under" / "x").string();
    EXPECT_FALSE(MakeSureDirectoryPathExists(blocked.c_str())) << "a file stands in the way";
}

TEST_F(ShellServices, FindingFilesByWildcardInTheFixedOrder)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((root / "Arkiv" / "*.jpg").string().c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The first match arrives with the opening call, so it seeds the list before the loop fetches
    // the rest.
    std::vector<std::string> names{data.cFileName};
    while (FindNextFileA(search, &data))
        names.push_back(data.cFileName);
    // With case ignored the names first differ at "." against "2", and the dot sorts lower. Plain
    // byte order would put the capital B first.
    EXPECT_EQ(names, (std::vector<std::string>{"bild.jpg", "Bild2.JPG"}));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search)) << "a closed search is refused";

    // The question mark stands for exactly one character, here the o in "Socken", and folders
    // match as files do.
    search = FindFirstFileA((root / "Arkiv" / "S?cken").string().c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
    EXPECT_EQ(FindFirstFileA((root / "Arkiv" / "*.pdf").string().c_str(), &data), INVALID_HANDLE_VALUE);
}

} // namespace
