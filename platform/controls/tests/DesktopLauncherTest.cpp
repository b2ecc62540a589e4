// The launcher the program installs on a desktop, against stand-ins: a private session bus with
// a file manager of the test's own on it, and an xdg-open on the path that writes down what it
// was given.

#include "platform/desktoplauncher.h"
#include "platform/TestDriver.h"
#include "platform/shell.h"
#include "platform/standardcontrols.h"

#include "SessionBus.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A session bus of the test's own, which starts no services: only what the test puts on it
// answers there.
class PrivateBus {
public:
    // Starts dbus-daemon with its standard output on a pipe and takes the first line printed there
    // as the bus address. When a step fails the address stays empty, which is what a test has to
    // check before using the bus.
    explicit PrivateBus(const std::filesystem::path& folder)
    {
        const auto config = folder / "bus.conf";
        testsupport::writeText(config,
            "<busconfig><type>session</type><listen>unix:dir=" + folder.string()
                + "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                  "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>");
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string configArgument = "--config-file=" + config.string();
        const char* argv[] = {"dbus-daemon", configArgument.c_str(), "--nofork", "--print-address", nullptr};
        // A failed start is marked with 0, which the read below and the destructor take as no
        // daemon.
        if (posix_spawnp(&m_daemon, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_daemon = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The daemon has its own copy of the writing end. If this one stayed open, a daemon that
        // died without printing would leave the read below waiting for an end of file that cannot
        // come.
        close(out[1]);
        if (FILE* printed = fdopen(out[0], "r")) {
            char line[512] = {};
            // Waits until the daemon prints its address, so the bus can be used once the
            // constructor returns. The newline is cut off, as it is not part of the address.
            if (m_daemon && std::fgets(line, sizeof line, printed))
                m_address = std::string(line).substr(0, std::string(line).find('\n'));
            // Closes the descriptor under the stream as well, which is why out[0] is closed by
            // hand just in the other branch.
            std::fclose(printed);
        } else {
            close(out[0]);
        }
    }
    ~PrivateBus()
    {
        // Signalling process 0 would reach the test's own process group, so the check is needed.
        // The wait afterwards reaps the daemon.
        if (m_daemon) {
            kill(m_daemon, SIGTERM);
            waitpid(m_daemon, nullptr, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    pid_t m_daemon = 0;
    std::string m_address;
};

// A file manager that owns the well-known name and writes down each ShowItems call.
class FakeFileManager {
public:
    // The object is registered before the name is requested, so whoever finds the name on the bus
    // also finds ShowItems behind it. The thread starts last, when both have worked; otherwise
    // problem() says what went wrong.
    explicit FakeFileManager(const std::string& address)
        : m_bus(platform::controls::sdbus::connect(address))
    {
        if (!m_bus) {
            m_problem = "no connection to " + address;
            return;
        }
        sd_bus_slot* slot = nullptr;
        // The last argument comes back to showItems as its data pointer, which is how the static
        // function finds its object.
        int r = sd_bus_add_object_vtable(m_bus.get(), &slot, "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", kInterface, this);
        m_object.reset(slot);
        if (r >= 0)
            r = sd_bus_request_name(m_bus.get(), "org.freedesktop.FileManager1", 0);
        // The sd-bus calls report failure as a negative errno value, hence the changed sign for
        // strerror.
        if (r < 0)
            m_problem = std::string("the file manager's name or object: ") + std::strerror(-r);
        else
            m_thread = std::thread([this] { serve(); });
    }
    ~FakeFileManager()
    {
        // The thread sees the flag after its current wait, at most about 50 ms later. It must be
        // joined before the members go, since it uses the bus, the mutex and the list.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;

    // The thread runs just when connection, object and name all succeeded, so its existence stands
    // for all three.
    bool ready() const { return m_thread.joinable(); }
    const std::string& problem() const { return m_problem; }
    // Returns a copy made under the lock, because the serving thread may be adding to the list
    // meanwhile.
    std::vector<std::string> shown()
    {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    // The bus is the thread's alone from here on.
    void serve()
    {
        while (!m_stop) {
            // A positive result means something was handled and more may be waiting, so the loop
            // goes round at once; zero means idle, and the thread then sleeps for up to 50,000
            // microseconds.
            const int processed = sd_bus_process(m_bus.get(), nullptr);
            if (processed < 0)
                return;
            if (processed == 0)
                sd_bus_wait(m_bus.get(), 50'000);
        }
    }

    static int showItems(sd_bus_message* call, void* data, sd_bus_error*)
    {
        auto& self = *static_cast<FakeFileManager*>(data);
        char** uris = nullptr;
        const char* startupId = nullptr;
        // The list and its strings are allocated for the caller to free; the startup id belongs to
        // the message and is not freed.
        int r = sd_bus_message_read_strv(call, &uris);
        if (r >= 0)
            r = sd_bus_message_read(call, "s", &startupId);
        {
            std::lock_guard lock(self.m_mutex);
            for (char** uri = uris; uri && *uri; ++uri) {
                if (r >= 0)
                    self.m_shown.emplace_back(*uri);
                // Freed even when reading the startup id failed; in that case the addresses are
                // not recorded.
                std::free(*uri);
            }
        }
        std::free(uris);
        // The reply follows the recording, so a caller that has its answer can rely on shown()
        // holding the addresses.
        return r < 0 ? r : sd_bus_reply_method_return(call, "");
    }
    // "ass" is an array of strings followed by one string, in the order showItems reads them; the
    // empty signature means that the reply carries nothing.
    static constexpr sd_bus_vtable kInterface[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("ShowItems", "ass", "", showItems, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END,
    };

    platform::controls::sdbus::Bus m_bus;
    // Declared after the bus and so destroyed before it: the object's slot is let go while the
    // connection still exists.
    platform::controls::sdbus::Slot m_object;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::string m_problem;
    std::mutex m_mutex;
    std::vector<std::string> m_shown;
};

// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value)
        : m_name(name)
    {
        // The old value is copied because setenv may invalidate the pointer from getenv. An empty
        // optional stands for a variable that was not set, which the destructor removes again
        // instead of leaving it empty.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class DesktopLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "Scans 1902");
        // The spaces in folder and file name make the tests notice a path that gets split or is
        // not escaped in an address.
        testsupport::writeText(dir / "Scans 1902/farm 1.jpg", "jpeg");
        std::filesystem::create_directory(dir / "bin");
        std::filesystem::create_directory(dir / "bus");
        platform::controls::clearShellLog();
    }
    // These hooks belong to the whole process; left in place, they would let a later test start
    // programs.
    void TearDown() override
    {
        platform::controls::setShellLauncher(nullptr);
        platform::controls::setFileShower(nullptr);
        platform::controls::setLaunchFailureHandler(nullptr);
    }

    // An xdg-open that writes its arguments to a file and ends with `exitCode`.
    void fakeXdgOpen(int exitCode)
    {
        // Writes one argument per line and appends, so a second run or an extra argument shows up
        // as a further line in opened().
        testsupport::writeText(dir / "bin/xdg-open",
            "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + record().string() + "\"\nexit "
                + std::to_string(exitCode) + "\n");
        // Without the execute permission the script could not be started as a program.
        std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    }
    std::filesystem::path record() const { return dir / "xdg-open.txt"; }
    // No file means that the script has not run, which reads as an empty string.
    std::string opened() const
    {
        return std::filesystem::exists(record()) ? testsupport::readText(record()) : std::string();
    }
    std::string path() const { return std::getenv("PATH") ? std::getenv("PATH") : ""; }

    testsupport::TempDir dir;
};

} // namespace

// Show in folder reaches the file manager on the session bus as the file's address; a bus
// without a file manager, or no bus at all, leaves it to xdg-open on the folder.
TEST_F(DesktopLauncher, ShowInFolderAsksTheFileManagerElseOpensTheFolder)
{
    PrivateBus bus(dir / "bus");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start (the dbus package is missing)";
    fakeXdgOpen(0);
    // The test's folder comes first, so its xdg-open is found before an installed one; the rest of
    // the path stays usable.
    const ScopedEnv onPath("PATH", (dir / "bin").string() + ":" + path());
    const std::string file = (dir / "Scans 1902/farm 1.jpg").string();
    const std::string parameters = "/select," + file;
    auto show = [&] {
        return reinterpret_cast<intptr_t>(
            ShellExecuteA(nullptr, nullptr, "explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
    };
    // Installed once, before the bus address is set. The three blocks below change that address,
    // so the launcher has to look the bus up when it is called, not when it is installed.
    platform::controls::installDesktopLauncher();
    {
        const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address());
        // Destroyed at the end of the block, which takes its name off the bus; the next block uses
        // the same bus without a file manager.
        FakeFileManager fileManager(bus.address());
        ASSERT_TRUE(fileManager.ready()) << fileManager.problem();
        EXPECT_GT(show(), 32);
        // Comparing the whole list also shows that the file was asked for exactly once.
        EXPECT_EQ(fileManager.shown(), (std::vector<std::string>{platform::controls::fileUri(file)}));
        EXPECT_EQ(opened(), "") << "the file manager showed it: xdg-open is not run";
    }
    {
        const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address());
        EXPECT_GT(show(), 32);
        // The launcher falls back to the folder that holds the file: for "Scans 1902/farm 1.jpg"
        // that is "Scans 1902", passed as a single argument.
        EXPECT_EQ(opened(), (dir / "Scans 1902").string() + "\n") << "no file manager on the bus";
    }
    // The script appends, so the line from the block before has to go before the next comparison.
    std::filesystem::remove(record());
    {
        // Nothing listens at this path, so connecting fails, unlike the case above where the bus
        // answers but the name has no owner.
        const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "nobus").string());
        EXPECT_GT(show(), 32);
        EXPECT_EQ(opened(), (dir / "Scans 1902").string() + "\n") << "no session bus";
    }
}

// What nothing could open is told with the desktop's bell and a message that names it.
TEST_F(DesktopLauncher, ATargetNothingOpensBeepsAndSaysSo)
{
    platform::display::TestDriver driver;
    // Any exit code other than 0 counts as a failure here; the script still writes down what it
    // was asked to open.
    fakeXdgOpen(3);
    const ScopedEnv onPath("PATH", (dir / "bin").string() + ":" + path());
    const ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "nobus").string());
    platform::controls::installDesktopLauncher();
    std::string said;
    // Set up before the call, because ShellExecuteA returns after the message box is closed. The
    // texts of all child windows are joined, so the test does not depend on which of them names
    // the address.
    driver.display().answerModal(0, "", [&](HWND box) {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char text[1024] = {};
            GetWindowTextA(child, text, sizeof text);
            said += std::string(text) + "|";
        }
        // Closes the box through its default button; without it the call below would not come
        // back.
        driver.key(VK_RETURN);
    });
    const std::string address = "https://example.org/kavel";
    // SE_ERR_NOASSOC is 31 and so not above 32, the limit callers use for success: the launcher
    // has to wait for the script's exit code to report this.
    EXPECT_EQ(reinterpret_cast<intptr_t>(
                  ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOW)),
        SE_ERR_NOASSOC);
    EXPECT_EQ(opened(), address + "\n");
    EXPECT_EQ(driver.display().beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    // Stops the test when the count is wrong, as the next line reads the first entry.
    ASSERT_EQ(driver.display().modalLog().size(), 1u);
    EXPECT_EQ(driver.display().modalLog()[0].kind, platform::user::ModalKind::MessageBox);
    EXPECT_NE(said.find(address), std::string::npos) << said;
}
