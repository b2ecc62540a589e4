/*
 * Runs external programs for the tests and captures what they print. runTool looks its program up
 * with findTool, hands the arguments to run and turns a missing tool or a non-zero exit code into
 * an exception, while run itself reports the outcome in its result. One poll loop in run feeds the
 * child's input and collects both outputs, and the child is waited for once those have closed.
 * SIGPIPE stays ignored in the process after the first run.
 */
#include "testsupport/Tools.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Owns both ends of a pipe; a closed end becomes -1, so closing it again, or in the destructor,
// does nothing.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        if (::pipe(fd) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int i)
    {
        if (fd[i] >= 0)
            ::close(fd[i]);
        fd[i] = -1;
    }
};

} // namespace

CommandResult run(const std::vector<std::string>& argv, const std::string& input)
{
    // A program that stops reading early must not kill the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    // File actions run in the order added, so the originals are closed only after being duplicated
    // onto 0, 1 and 2.
    for (Pipe* p : {&in, &out, &err}) {
        posix_spawn_file_actions_addclose(&actions, p->fd[0]);
        posix_spawn_file_actions_addclose(&actions, p->fd[1]);
    }

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CommandResult result;
    if (rc != 0) {
        result.errors = "cannot start " + argv[0];
        return result;
    }
    // The parent must drop its copies of the child's ends: while it held a write end, the reads
    // below would never see end of file.
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);

    size_t written = 0;
    if (input.empty())
        in.closeEnd(1);
    // Both outputs are polled together, so a child filling one pipe is not stuck while the other
    // is read.
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        if (out.fd[0] >= 0)
            fds[n++] = {out.fd[0], POLLIN, 0};
        if (err.fd[0] >= 0)
            fds[n++] = {err.fd[0], POLLIN, 0};
        if (in.fd[1] >= 0)
            fds[n++] = {in.fd[1], POLLOUT, 0};
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == in.fd[1]) {
                const ssize_t w = ::write(in.fd[1], input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                // Closing after the last byte gives the child its end of input; a failed write, as
                // when the child stopped reading, abandons the rest.
                if (w <= 0 || written == input.size())
                    in.closeEnd(1);
                continue;
            }
            char buffer[65536];
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            std::string& sink = fds[i].fd == out.fd[0] ? result.output : result.errors;
            if (r > 0) {
                sink.append(buffer, static_cast<size_t>(r));
            } else {
                (fds[i].fd == out.fd[0] ? out : err).closeEnd(0);
            }
        }
    }
    in.closeEnd(1);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // Death by a signal follows the shell convention: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string findTool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return {};
    std::string all = path;
    size_t start = 0;
    // The <= admits an empty last entry: "/bin:" has size 5, and start reaches 5 after the colon.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        // An empty entry leaves the bare name, which is looked up in the current directory.
        const std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

std::string runTool(const std::vector<std::string>& argv)
{
    if (findTool(argv.front()).empty())
        throw std::runtime_error("the tool '" + argv.front() + "' is missing; run tools/install-deps.sh");
    const CommandResult result = run(argv);
    if (result.exitCode != 0)
        throw std::runtime_error(argv.front() + " failed: " + result.errors + result.output);
    return result.output;
}

} // namespace testsupport
