#include "FolderHold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{5};

} // namespace

FolderHold::FolderHold(const std::filesystem::path& folder, int operation, std::chrono::milliseconds patience)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (!m_fd.valid())
        return;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(m_fd.get(), operation | LOCK_NB) == 0) {
            m_state = State::Held;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

FolderHold::~FolderHold()
{
    if (held())
        ::flock(m_fd.get(), LOCK_UN);
}
