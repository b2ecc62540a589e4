/*
 * Starts the save driver as a child process and turns what it says into values the tests can
 * compare. Run and RunTraced let it finish and hand its output to Parse, while RunAndKill follows
 * only the "@@" marks on its standard error to time a kill or measure a save. RunTraced finds the
 * same marks in the strace log, as writes to descriptor 2, and uses them to give each call its
 * phase. The log is read in order, because what a descriptor stands for depends on the openings
 * and closings before it.
 */
#include "SaveDriverRuns.h"

#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this; RunAndKill passes it on to the driver.
extern char** environ;

namespace savedriver {

// RunTraced needs openat and close to know what a descriptor stands for, and write to see the
// phase marks, whatever calls a test is after.
const char* const kTracedCalls
    = "read,pread64,lseek,openat,write,pwrite64,fsync,fdatasync,ftruncate,rename,renameat,renameat2,close,"
      "fcntl,flock";

std::filesystem::path DriverPath()
{
    // The driver is looked for beside the running test program, so the working directory does not
    // matter.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "save_driver";
}

std::vector<std::string> MergeDriverArguments(int type, const std::filesystem::path& path,
    const std::string& headline, const std::filesystem::path& basePath)
{
    return {DriverPath().string(), "merge", std::to_string(type), path.string(), headline, basePath.string()};
}

int Kills()
{
    // atoi gives 0 for text that is no number, and max lifts it to 1, so "0" and "abc" both mean
    // one kill.
    const char* text = std::getenv("KAVEL_SAVE_KILLS");
    return text ? std::max(1, std::atoi(text)) : 25;
}

bool RunAndKill(const std::vector<std::string>& arguments, std::optional<std::chrono::microseconds> delay,
    std::chrono::microseconds* span)
{
    int errors[2];
    if (::pipe(errors) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The marks come through the pipe, as the driver writes them to its standard error.
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed before the first read; while it stayed open, the reads
    // below would wait forever on a driver that ended without its mark.
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    // posix_spawn answers the error number itself, not -1, and there is then no child to wait for.
    if (spawned != 0) {
        ::close(errors[0]);
        return false;
    }
    std::string said;
    char buffer[256];
    // A mark may arrive split over two reads, so the search runs over all the text so far.
    while (said.find("@@save\n") == std::string::npos) {
        const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, static_cast<size_t>(got));
    }
    bool killed = false;
    if (delay) {
        std::this_thread::sleep_for(*delay);
        // The child has not been waited for yet, so pid still names it even if it has already
        // ended.
        killed = ::kill(pid, SIGKILL) == 0;
    } else {
        const auto start = std::chrono::steady_clock::now();
        // The read that brought "@@save" may have brought "@@saved" too; then the loop ends
        // without another read, which could block.
        while (said.find("@@saved\n") == std::string::npos) {
            const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            said.append(buffer, static_cast<size_t>(got));
        }
        if (span)
            *span = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
    }
    int status = 0;
    // The read end stays open until the driver has ended, since a late write to a closed pipe
    // would end it with SIGPIPE.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    ::close(errors[0]);
    // kill() succeeds also on a child that has ended but was not yet waited for, so the status
    // decides whether the signal ended it.
    return killed && WIFSIGNALED(status);
}

std::vector<std::string> DriverArguments(
    int type, const std::filesystem::path& path, const std::string& headline)
{
    return {DriverPath().string(), std::to_string(type), path.string(), headline};
}

// Reads pairs of a key and its value: "took 12" sets saveMilliseconds to 12. Unknown words are
// skipped, and a key that never comes leaves its field at the default.
Outcome Parse(int exitCode, const std::string& output, const std::string& errors)
{
    Outcome outcome;
    outcome.exitCode = exitCode;
    outcome.errors = errors;
    std::istringstream words(output);
    std::string word;
    int readOnly = 0;
    // The driver writes each answer as its number.
    const auto readResult = [&](std::optional<HandlerResult>& result) {
        // If no number follows, the result stays empty and the failed stream ends the loop below.
        if (int number = 0; words >> number)
            result = static_cast<HandlerResult>(number);
    };
    while (words >> word) {
        if (word == "open")
            readResult(outcome.openResult);
        else if (word == "openerror")
            words >> outcome.openError;
        else if (word == "readonly")
            words >> readOnly;
        else if (word == "headline")
            std::getline(words >> std::ws, outcome.loadedHeadline);
        else if (word == "save")
            readResult(outcome.saveResult);
        else if (word == "error")
            words >> outcome.saveError;
        else if (word == "took")
            words >> outcome.saveMilliseconds;
    }
    outcome.readOnly = readOnly != 0;
    return outcome;
}

namespace {

// The driver reads no settings of the user's, and its leak check cannot run under a tracer.
class DriverEnvironment {
public:
    // The driver inherits these from this process, so the object has to live while the driver is
    // started.
    DriverEnvironment()
    {
        setenv("KAVEL_REGISTRY_FILE", "/nonexistent/kavel-registry", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    ~DriverEnvironment()
    {
        unsetenv("KAVEL_REGISTRY_FILE");
        unsetenv("ASAN_OPTIONS");
    }
};

} // namespace

Outcome Run(int type, const std::filesystem::path& path, const std::string& headline)
{
    DriverEnvironment environment;
    const auto result = testsupport::run(DriverArguments(type, path, headline));
    return Parse(result.exitCode, result.output, result.errors);
}

Outcome RunTraced(int type, const std::filesystem::path& path, const std::string& headline,
    const std::filesystem::path& file, const std::string& inject, std::vector<TracedCall>& calls)
{
    const std::filesystem::path folder = file.parent_path();
    DriverEnvironment environment;
    const std::filesystem::path log = folder.parent_path() / ("trace-" + std::to_string(::getpid()) + ".txt");
    // strace cuts strings at 32 characters by default; a path cut short would not equal the
    // file's, hence the 512.
    std::vector<std::string> argv
        = {"strace", "-o", log.string(), "-s", "512", "-e", std::string("trace=") + kTracedCalls};
    if (!inject.empty())
        argv.insert(argv.end(), {"-e", "inject=" + inject});
    const auto driver = DriverArguments(type, path, headline);
    argv.insert(argv.end(), driver.begin(), driver.end());
    const auto result = testsupport::run(argv);

    calls.clear();
    std::ifstream lines(log);
    std::map<std::string, int> counts;
    std::map<int, bool> inFolder; // open descriptors and whether they name something in the folder
    std::map<int, bool> onFile; // the same for the file itself
    std::map<int, bool> onFolder; // the same for the folder itself
    std::string phase;
    const std::string prefix = folder.string();
    for (std::string line; std::getline(lines, line);) {
        // name(arguments) = result [note]
        const size_t open = line.find('(');
        // The last " = " is taken because a quoted argument may hold one too. `openat(AT_FDCWD,
        // "/d/a", O_RDONLY) = 3` gives the name openat, the text between the brackets and the
        // result "3".
        const size_t equals = line.rfind(" = ");
        if (open == std::string::npos || equals == std::string::npos || equals < open)
            continue;
        // strace may pad the result with blanks, so the closing bracket is sought backwards over
        // them.
        const size_t close = line.find_last_not_of(' ', equals);
        if (line[close] != ')' || close <= open)
            continue;
        TracedCall traced;
        traced.name = line.substr(0, open);
        // Calls outside the folder and the phases count too, as strace's `when` counts them.
        traced.index = ++counts[traced.name];
        const std::string arguments = line.substr(open + 1, close - open - 1);
        const std::string returned = line.substr(equals + 3);
        traced.injected = returned.find("(INJECTED)") != std::string::npos;
        int fd = -1;
        if (!arguments.empty() && std::isdigit(static_cast<unsigned char>(arguments[0])))
            fd = std::atoi(arguments.c_str());
        if (traced.name == "write" && fd == 2) {
            // strace writes the newline as a backslash and an n, and with the closing quote it
            // keeps "@@save" apart from "@@saved". The first of each pair opens a phase, the
            // second sets it back to "".
            for (const char* step : {"load", "loaded", "save", "saved"})
                if (arguments.find(std::string("\"@@") + step + "\\n\"") != std::string::npos)
                    phase = (std::string(step) == "load" || std::string(step) == "save") ? step : "";
        }
        bool namesFolder = false;
        bool namesFile = false;
        bool namesFolderItself = false;
        for (size_t at = 0; at < arguments.size(); ++at) {
            if (arguments[at] != '"')
                continue;
            const size_t start = ++at;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. `at` stops on the closing quote, which the outer loop then steps over.
            while (at < arguments.size() && arguments[at] != '"')
                at += arguments[at] == '\\' ? 2 : 1;
            if (arguments.compare(start, prefix.size(), prefix) == 0)
                namesFolder = true;
            if (arguments.compare(start, at - start, file.string()) == 0)
                namesFile = true;
            if (arguments.compare(start, at - start, prefix) == 0)
                namesFolderItself = true;
        }
        if (traced.name == "openat") {
            traced.touchesFolder = namesFolder;
            traced.touchesFile = namesFile;
            traced.onFolderItself = namesFolderItself;
            // A failed opening returns -1 and gives no descriptor to remember, but the call keeps
            // its own marks.
            if (!returned.empty() && returned[0] != '?' && std::atoi(returned.c_str()) >= 0) {
                // Set also when false, so that a reused number loses what it stood for before.
                inFolder[std::atoi(returned.c_str())] = namesFolder;
                onFile[std::atoi(returned.c_str())] = namesFile;
                onFolder[std::atoi(returned.c_str())] = namesFolderItself;
            }
        } else if (traced.name.rfind("rename", 0) == 0) {
            traced.touchesFolder = namesFolder;
        } else if (fd >= 0) {
            // count() comes first because [] alone would add an entry for a descriptor whose
            // opening was not seen.
            traced.touchesFolder = inFolder.count(fd) && inFolder[fd];
            traced.touchesFile = onFile.count(fd) && onFile[fd];
            traced.onFolderItself = onFolder.count(fd) && onFolder[fd];
            // Forgotten only after the marks were read, so the close itself still counts as a call
            // on the file or folder.
            if (traced.name == "close") {
                inFolder.erase(fd);
                onFile.erase(fd);
                onFolder.erase(fd);
            }
        }
        traced.phase = phase;
        calls.push_back(traced);
    }
    std::filesystem::remove(log);
    // strace ends with the exit code of the program it ran, so this is the driver's.
    return Parse(result.exitCode, result.output, result.errors);
}

} // namespace savedriver
