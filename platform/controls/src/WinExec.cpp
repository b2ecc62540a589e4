// Running a program from a command line. The line is split into the program and its
// arguments by the desktop's own rules, and the list goes to the shell launcher; no shell
// ever sees the line. Without a launcher (tests) the call is only recorded.

#include "platform/shell.h"

#include <mutex>

namespace platform::controls {

namespace {

struct WinExecState {
    std::mutex lock;
    std::vector<WinExecRecord> log;
};

WinExecState& state()
{
    static WinExecState s;
    return s;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && isBlank(line[i]))
        ++i;
    if (i == n)
        return arguments;
    // The program: up to the next quote when it starts with one, else up to a blank; no
    // backslash takes part here.
    std::string program;
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !isBlank(line[i]))
            program += line[i++];
    }
    arguments.push_back(program);

    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i == n)
            break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && line[i] == '"') {
                    // 2k backslashes and a quote: k backslashes, and the quote opens or
                    // closes; 2k+1: k backslashes and a quote of the argument.
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    argument += '"'; // two quotes inside quotes stand for one
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += line[i++];
        }
        arguments.push_back(argument);
    }
    return arguments;
}

const std::vector<WinExecRecord>& winExecLog()
{
    return state().log;
}

void clearWinExecLog()
{
    std::lock_guard lock(state().lock);
    state().log.clear();
}

} // namespace platform::controls

UINT WinExec(LPCSTR commandLine, UINT show)
{
    using namespace platform::controls;
    const std::string line = commandLine ? commandLine : "";
    std::vector<std::string> arguments = SplitCommandLine(line);
    if (arguments.empty() || arguments.front().empty())
        return ERROR_FILE_NOT_FOUND;
    {
        std::lock_guard lock(state().lock);
        state().log.push_back({line, arguments, show});
    }
    const ShellLauncher launcher = currentShellLauncher();
    if (!launcher)
        return 33; // recorded only
    return launcher(arguments) ? 33 : ERROR_FILE_NOT_FOUND;
}
