// Opening a folder, a file's folder or a web address with the desktop's own programs. What
// would be run is worked out here as an argument list (never a command line for a shell),
// recorded, and handed to the launcher; until a desktop backend installs one, nothing runs.

#include "platform/shell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::controls {

namespace {

constexpr intptr_t kSucceeded = 33; // any value above 32 means success to callers
// Addresses the desktop may open; other schemes in a record's text are refused.
constexpr std::array kOpenableSchemes = {"http", "https", "ftp", "mailto", "file"};

struct ShellState {
    std::mutex lock;
    ShellLauncher launcher;
    std::vector<std::vector<std::string>> log;
};

ShellState& state()
{
    static ShellState shared;
    return shared;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The scheme of an address ("https" of "https://..."); none for paths. One letter before
// the colon is a drive, not a scheme.
std::optional<std::string> schemeOf(const std::string& target)
{
    const size_t colon = target.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0])))
        return std::nullopt;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    return lowered(target.substr(0, colon));
}

bool isFileManager(const std::string& program)
{
    const size_t cut = program.find_last_of("/\\");
    const std::string name = lowered(cut == std::string::npos ? program : program.substr(cut + 1));
    return name == "explorer.exe" || name == "explorer";
}

std::string parentOf(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    return cut == 0 ? "/" : path.substr(0, cut);
}

struct Decision {
    intptr_t error = 0;
    std::string target;
};

// A local path made absolute, so that no name can pass for an option of the program run.
Decision localTarget(const std::string& path, bool showContainingFolder)
{
    char absolute[_MAX_PATH * 4];
    if (path.empty() || !_fullpath(absolute, path.c_str(), sizeof absolute))
        return {SE_ERR_FNF, {}};
    std::string full = absolute;
    if (full.size() > 1 && full.back() == '/')
        full.pop_back();
    if (showContainingFolder) {
        if (GetFileAttributes(parentOf(full).c_str()) == INVALID_FILE_ATTRIBUTES)
            return {SE_ERR_PNF, {}};
        if (GetFileAttributes(full.c_str()) == INVALID_FILE_ATTRIBUTES)
            return {SE_ERR_FNF, {}};
        return {0, parentOf(full)};
    }
    if (GetFileAttributes(full.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {SE_ERR_FNF, {}};
    return {0, full};
}

Decision decide(const std::string& operation, const std::string& file, const std::string& parameters)
{
    const std::string verb = lowered(operation);
    if (!verb.empty() && verb != "open" && verb != "explore" && verb != "new")
        return {SE_ERR_NOASSOC, {}};
    if (isFileManager(file)) {
        // "/select,<path>" shows the folder holding <path>; a bare path opens that folder.
        const std::string select = "/select,";
        if (lowered(parameters.substr(0, select.size())) == select)
            return localTarget(parameters.substr(select.size()), true);
        return localTarget(parameters, false);
    }
    if (const auto scheme = schemeOf(file)) {
        if (std::find(kOpenableSchemes.begin(), kOpenableSchemes.end(), *scheme) == kOpenableSchemes.end())
            return {SE_ERR_NOASSOC, {}};
        return {0, file};
    }
    return localTarget(file, false);
}

} // namespace

void setShellLauncher(ShellLauncher launcher)
{
    std::lock_guard guard(state().lock);
    state().launcher = std::move(launcher);
}

ShellLauncher xdgOpenLauncher()
{
    return [](const std::vector<std::string>& arguments) {
        std::vector<std::string> words = {"xdg-open"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        // The program is not waited for; a watcher reaps it so that it leaves no zombie.
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        }).detach();
        return true;
    };
}

const std::vector<std::vector<std::string>>& shellLog()
{
    return state().log;
}

void clearShellLog()
{
    std::lock_guard guard(state().lock);
    state().log.clear();
}

} // namespace platform::controls

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    using namespace platform::controls;
    const Decision decision
        = decide(operation ? operation : "", file ? file : "", parameters ? parameters : "");
    if (decision.error != 0)
        return reinterpret_cast<HINSTANCE>(decision.error);
    const std::vector<std::string> arguments = {decision.target};
    ShellLauncher launcher;
    {
        std::lock_guard guard(state().lock);
        state().log.push_back(arguments);
        launcher = state().launcher;
    }
    if (launcher && !launcher(arguments))
        return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
    return reinterpret_cast<HINSTANCE>(kSucceeded);
}
