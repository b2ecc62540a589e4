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

intptr_t code(HINSTANCE result)
{
    return reinterpret_cast<intptr_t>(result);
}

class ShellExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearShellLog();
        setShellLauncher(nullptr);
        std::filesystem::create_directories(dir / "Scans 1902");
        testsupport::writeText(dir / "Scans 1902/farm.jpg", "jpeg");
    }
    void TearDown() override { setShellLauncher(nullptr); }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    testsupport::TempDir dir;
};

} // namespace

TEST_F(ShellExecution, WhatIsOpenedForEachKindOfCall)
{
    const std::string folder = at("Scans 1902");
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
        clearShellLog();
        const intptr_t result = code(ShellExecuteA(nullptr, c.operation, c.file.c_str(),
            c.parameters.empty() ? nullptr : c.parameters.c_str(), nullptr, SW_SHOWNORMAL));
        const std::string what = c.file + " " + c.parameters;
        if (!c.refused) {
            EXPECT_GT(result, 32) << what;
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
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const intptr_t result = code(ShellExecuteA(nullptr, "open", "-n", nullptr, nullptr, SW_SHOW));
    std::filesystem::current_path(previous);
    EXPECT_GT(result, 32);
    ASSERT_EQ(shellLog().size(), 1u);
    EXPECT_EQ(shellLog()[0].back(), std::filesystem::canonical(dir / "-n").string());
}

TEST_F(ShellExecution, ALauncherThatFailsIsReported)
{
    std::vector<std::vector<std::string>> launched;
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
    testsupport::writeText(bin / "xdg-open",
        "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.string() + ".tmp\"\nmv \"" + record.string()
            + ".tmp\" \"" + record.string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    const std::string tricky = at("Scans 1902") + "/$(echo run) `x`; y";
    const bool started = platform::controls::xdgOpenLauncher()({"xdg-open", tricky});
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::readText(record), tricky + "|");
}
