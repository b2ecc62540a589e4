// Opening folders, files and web addresses in the desktop's own programs. What to open is
// worked out here; running it is the launcher's business: xdg-open with an argument list
// (never a shell command line) on a desktop, and only a record in tests. A file to show in its
// folder goes to the desktop's file manager first, where one is set.

#include "platform/desktoplauncher.h"
#include "platform/shell.h"

#include "ShellLinkReader.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform::controls {

namespace {

struct ShellState {
    std::mutex lock;
    ShellLauncher launcher;
    FileShower shower;
    LaunchFailureHandler failed;
    std::vector<std::vector<std::string>> log;
};

// How long xdg-open has to say it found nothing to open with before it counts as started.
constexpr auto kFailureWindow = std::chrono::milliseconds(1000);

ShellState& state()
{
    static ShellState s;
    return s;
}

bool isWebAddress(const std::string& target)
{
    for (const char* scheme : {"http://", "https://", "mailto:", "file://"})
        if (strncasecmp(target.c_str(), scheme, std::strlen(scheme)) == 0)
            return true;
    return false;
}

bool endsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// An existing path as given, or in its desktop form turned native; empty when neither exists.
// The path made absolute, so that no file name (such as "-n") can pass for an option of
// the program run.
std::string existing(const std::string& path)
{
    std::error_code error;
    for (const std::string& candidate : {path, nativeFromDesktopPath(path)})
        if (!candidate.empty() && std::filesystem::exists(candidate, error)) {
            const auto absolute = std::filesystem::absolute(candidate, error);
            return error ? std::string() : absolute.lexically_normal().string();
        }
    return {};
}

intptr_t launch(const std::string& target)
{
    std::vector<std::string> arguments{"xdg-open", target};
    ShellLauncher launcher;
    LaunchFailureHandler failed;
    {
        std::lock_guard lock(state().lock);
        state().log.push_back(arguments);
        launcher = state().launcher;
        failed = state().failed;
    }
    if (!launcher)
        return 33; // recorded only
    if (launcher(arguments))
        return 33;
    if (failed)
        failed(target);
    return SE_ERR_NOASSOC;
}

bool showInFileManager(const std::string& path)
{
    FileShower shower;
    {
        std::lock_guard lock(state().lock);
        shower = state().shower;
    }
    return shower && shower(path);
}

} // namespace

void setShellLauncher(ShellLauncher launcher)
{
    std::lock_guard lock(state().lock);
    state().launcher = std::move(launcher);
}

void setFileShower(FileShower shower)
{
    std::lock_guard lock(state().lock);
    state().shower = std::move(shower);
}

void setLaunchFailureHandler(LaunchFailureHandler handler)
{
    std::lock_guard lock(state().lock);
    state().failed = std::move(handler);
}

ShellLauncher xdgOpenLauncher()
{
    return [](const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        const auto until = std::chrono::steady_clock::now() + kFailureWindow;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            const pid_t ended = waitpid(child, &status, WNOHANG);
            if (ended == child)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (ended < 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Collected in the background so that it leaves no zombie.
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
        return true;
    };
}

ShellLauncher currentShellLauncher()
{
    std::lock_guard lock(state().lock);
    return state().launcher;
}

const std::vector<std::vector<std::string>>& shellLog()
{
    return state().log;
}

void clearShellLog()
{
    std::lock_guard lock(state().lock);
    state().log.clear();
}

} // namespace platform::controls

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    using namespace platform::controls;
    auto result = [](intptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
    if (operation && *operation && strcasecmp(operation, "open") != 0 && strcasecmp(operation, "explore") != 0
        && strcasecmp(operation, "new") != 0)
        return result(SE_ERR_NOASSOC);
    std::string target = file ? file : "";
    std::string params = parameters ? parameters : "";
    // The file manager asked to show a file selected opens the folder that holds it.
    if (endsWithNoCase(target, "explorer.exe") || endsWithNoCase(target, "explorer")) {
        bool select = false;
        if (strncasecmp(params.c_str(), "/select,", 8) == 0) {
            params.erase(0, 8);
            select = true;
        }
        const std::string found = existing(params);
        if (found.empty())
            return result(SE_ERR_FNF);
        if (select && showInFileManager(found))
            return result(33);
        target = select ? std::filesystem::path(found).parent_path().string() : found;
        if (target.empty())
            target = "/";
        return result(launch(target));
    }
    if (isWebAddress(target))
        return result(launch(target));
    const std::string found = existing(target);
    if (found.empty())
        return result(SE_ERR_FNF);
    return result(launch(found));
}
