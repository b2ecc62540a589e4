/*
 * Checks how ShellExecuteA turns a Windows-style open request into an xdg-open launch, and how
 * fileUri escapes a path. The fixture supplies a folder with one picture and a null launcher,
 * under which the tests read launches from the shell log and compare them with the result code.
 * Some tests swap in lambdas for the launcher, the file shower or the failure handler; others call
 * xdgOpenLauncher directly and find a script through PATH. Launcher, handlers, log, PATH and
 * current folder belong to the whole process, so replaced ones are put back before the next test.
 */
#include "platform/desktoplauncher.h"
#include "platform/shell.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using platform::controls::clearShellLog;
using platform::controls::setShellLauncher;
using platform::controls::shellLog;

namespace {

// ShellExecuteA's HINSTANCE is a number in disguise: above 32 means success, 32 or less is an
// error code such as SE_ERR_FNF.
intptr_t code(HINSTANCE result)
{
    return reinterpret_cast<intptr_t>(result);
}

class ShellExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log outlives a single test, so entries from an earlier one would upset the
        // comparisons.
        clearShellLog();
        setShellLauncher(nullptr);
        std::filesystem::create_directories(dir / "Scans 1902");
        testsupport::writeText(dir / "Scans 1902/farm.jpg", "jpeg");
    }
    // Launchers set by the tests capture locals by reference, so none may stay installed once its
    // test has ended.
    void TearDown() override { setShellLauncher(nullptr); }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(ShellExecution, WhatIsOpenedForEachKindOfCall)
{
    const std::string folder = at("Scans 1902");
    // The strings that come from at() are held as std::string because it returns a temporary; a
    // const char* into it would dangle. For "/select,<folder>/farm.jpg" the expected target is
    // <folder>, the part before the last slash, and both a missing file and a missing folder are
    // refused.
    const struct {
        const char* operation;
        std::string file;
        std::string parameters;
        bool refused;
        std::string opened;
    } cases[] = {
        {"open", folder, "", false, folder},
        {nullptr, "explorer.exe", folder, false, folder},
        {nullptr, "explorer.exe", "/select," + at("Scans 1902/farm.jpg"), false, folder},
        {nullptr, "C:\\Windows\\EXPLORER.EXE", "/SELECT," + at("Scans 1902/farm.jpg"), false, folder},
        {"open", "https://example.org/a b", "", false, "https://example.org/a b"},
        {"new", "mailto:ann@example.org", "", false, "mailto:ann@example.org"},
        {"open", "javascript:alert(1)", "", true, ""},
        {"print", folder, "", true, ""},
        {"open", at("missing"), "", true, ""},
        {"open", "", "", true, ""},
        {nullptr, "explorer.exe", "/select," + at("Scans 1902/gone.jpg"), true, ""},
        {nullptr, "explorer.exe", "/select," + at("gone/farm.jpg"), true, ""},
    };
    for (const auto& c : cases) {
        // Each row compares the entire log, so it has to start empty.
        clearShellLog();
        const intptr_t result = code(ShellExecuteA(nullptr, c.operation, c.file.c_str(),
            c.parameters.empty() ? nullptr : c.parameters.c_str(), nullptr, SW_SHOWNORMAL));
        const std::string what = c.file + " " + c.parameters;
        if (!c.refused) {
            EXPECT_GT(result, 32) << what;
            // Comparing the complete log proves one launch with exactly one argument after the
            // program name, even where the target holds a space.
            EXPECT_EQ(shellLog(), (std::vector<std::vector<std::string>>{{"xdg-open", c.opened}})) << what;
        } else {
            EXPECT_LE(result, 32) << what;
            EXPECT_TRUE(shellLog().empty()) << what;
        }
    }
}

TEST_F(ShellExecution, RelativeNamesAreMadeAbsoluteSoNoneLooksLikeAnOption)
{
    std::filesystem::create_directory(dir / "-n");
    // The current folder is put back before the checks, because a failing ASSERT leaves the
    // function at once and would strand later tests in the temporary folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const intptr_t result = code(ShellExecuteA(nullptr, "open", "-n", nullptr, nullptr, SW_SHOW));
    std::filesystem::current_path(previous);
    EXPECT_GT(result, 32);
    ASSERT_EQ(shellLog().size(), 1u);
    // The expected name is canonical because the current folder is reported with symbolic links
    // resolved. The argument thus starts with a slash, where a bare "-n" would read as an option.
    EXPECT_EQ(shellLog()[0].back(), std::filesystem::canonical(dir / "-n").string());
}

TEST_F(ShellExecution, ALauncherThatFailsIsReported)
{
    std::vector<std::vector<std::string>> launched;
    // The call is recorded before the count is tested, so the first launch sees size 1 and
    // succeeds, and the second sees size 2 and fails.
    setShellLauncher([&](const std::vector<std::string>& arguments) {
        launched.push_back(arguments);
        return launched.size() == 1;
    });
    const std::string folder = at("Scans 1902");
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOW)), 32);
    EXPECT_EQ(
        code(ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOW)), SE_ERR_NOASSOC);
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", folder}, {"xdg-open", folder}}));
}

// The launcher runs the program found on the path with the arguments as they are: a stand-in
// program writes what it was given, and nothing in them is taken as shell syntax.
TEST_F(ShellExecution, XdgOpenGetsItsArgumentsWithoutAShell)
{
    const auto bin = dir / "bin";
    std::filesystem::create_directory(bin);
    const auto record = dir / "arguments.txt";
    // The script's printf repeats its format for each argument, ending each with a bar. It writes
    // to a .tmp file and renames it, so the waiting loop below can't see a half-written record.
    testsupport::writeText(bin / "xdg-open",
        "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.string() + ".tmp\"\nmv \"" + record.string()
            + ".tmp\" \"" + record.string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // The value is copied because setenv may invalidate the pointer getenv gave.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    // A shell would expand the $( ) and the backticks and split at the semicolon. The path needn't
    // exist, since the launcher is called directly and not through ShellExecuteA.
    const std::string tricky = at("Scans 1902") + "/$(echo run) `x`; y";
    const bool started = platform::controls::xdgOpenLauncher()({"xdg-open", tricky});
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The launcher may return before the script has finished, so this polls for up to 500 times 10
    // ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One bar at the very end shows that the text arrived as a single argument.
    EXPECT_EQ(testsupport::readText(record), tricky + "|");
}

// A file to show selected goes to the desktop's file manager; where none takes it, the folder
// that holds it opens instead. A folder to show opens as it is.
TEST_F(ShellExecution, AFileToShowGoesToTheFileManagerFirst)
{
    const std::string folder = at("Scans 1902");
    const std::string file = at("Scans 1902/farm.jpg");
    const struct {
        const char* name;
        std::string parameters;
        bool fileManagerAnswers;
        std::vector<std::string> shown;
        std::vector<std::vector<std::string>> launched;
    } cases[] = {
        {"a file manager shows it", "/select," + file, true, {file}, {}},
        {"no file manager", "/select," + file, false, {file}, {{"xdg-open", folder}}},
        {"a folder", folder, true, {}, {{"xdg-open", folder}}},
    };
    for (const auto& c : cases) {
        clearShellLog();
        std::vector<std::string> shown;
        // The lambda refers to this row's locals, so it is removed right after the call, before
        // they go out of scope.
        platform::controls::setFileShower([&](const std::string& path) {
            shown.push_back(path);
            return c.fileManagerAnswers;
        });
        const intptr_t result = code(
            ShellExecuteA(nullptr, nullptr, "explorer.exe", c.parameters.c_str(), nullptr, SW_SHOWNORMAL));
        platform::controls::setFileShower(nullptr);
        EXPECT_GT(result, 32) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(shellLog(), c.launched) << c.name;
    }
}

TEST_F(ShellExecution, WhatTheLauncherCouldNotOpenIsTold)
{
    std::vector<std::string> told;
    platform::controls::setLaunchFailureHandler([&](const std::string& target) { told.push_back(target); });
    bool opens = true;
    // The launcher reads opens by reference, so changing the variable later turns success into
    // failure without installing a new launcher.
    setShellLauncher([&](const std::vector<std::string>&) { return opens; });
    const std::string folder = at("Scans 1902");
    EXPECT_GT(code(ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOW)), 32);
    opens = false;
    EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, SW_SHOW)),
        SE_ERR_NOASSOC);
    EXPECT_EQ(
        code(ShellExecuteA(nullptr, "open", at("missing").c_str(), nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
    platform::controls::setLaunchFailureHandler(nullptr);
    // The missing path fails with SE_ERR_FNF before a launch is tried, so the handler hears of the
    // web address alone.
    EXPECT_EQ(told, (std::vector<std::string>{"https://example.org/"}))
        << "only what the launcher was given and could not open";
}

// xdg-open ends at once with an error when it finds nothing to open with; while it still runs
// it is opening the target. A stand-in on the path plays each part.
TEST_F(ShellExecution, XdgOpenThatEndsWithAnErrorCountsAsNotOpened)
{
    const auto bin = dir / "bin";
    std::filesystem::create_directory(bin);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const struct {
        const char* script; // null: no xdg-open on the path at all
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"exit 3", false}, // a tool it needs is missing
        {"exit 4", false}, // the action failed
        {"kill -9 $$", false},
        {"sleep 5", true}, // the opening program runs
        {nullptr, false},
    };
    for (const auto& c : cases) {
        // Removing a file that isn't there is no error, which the first row relies on; the last
        // row needs the previous script gone.
        std::filesystem::remove(bin / "xdg-open");
        if (c.script) {
            testsupport::writeText(bin / "xdg-open", std::string("#!/bin/sh\n") + c.script + "\n");
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
        // With the old PATH left in, a real xdg-open on the machine could be found. The other rows
        // keep it because a script such as the sleeping one needs system tools.
        if (!c.script)
            ::setenv("PATH", bin.string().c_str(), 1);
        const bool opened = platform::controls::xdgOpenLauncher()({"xdg-open", at("Scans 1902")});
        ::setenv("PATH", oldPath.c_str(), 1);
        EXPECT_EQ(opened, c.opened) << (c.script ? c.script : "no xdg-open");
    }
}

// Escaping works on bytes, not characters: 0xC3 0x85 becomes %C3%85, and a lone 0xE5 that is not
// valid UTF-8 becomes %E5. Slashes stay, and the percent sign itself becomes %25.
TEST(FileUri, EveryByteButThePlainOnesIsEscaped)
{
    const struct {
        std::string path;
        const char* uri;
    } cases[] = {
        {"/home/ann/Scans 1902/farm.jpg", "file:///home/ann/Scans%201902/farm.jpg"},
        {"/bilder/\xC3\x85sa #1?%.tif", "file:///bilder/%C3%85sa%20%231%3F%25.tif"},
        {"/latin1_\xE5\xE4\xF6.jpg", "file:///latin1_%E5%E4%F6.jpg"},
        {"/a-b_c.d~e", "file:///a-b_c.d~e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::controls::fileUri(c.path), c.uri) << c.path;
}
