/*
 * Polls a non-blocking flock until it is granted, fails outright or the patience runs out, with a
 * short pause between tries.
 */
#include "PatientLock.h"

#include <cerrno>
#include <sys/file.h>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{5};

} // namespace

LockState TakeLockPatiently(int fd, int operation, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return LockState::Held;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return LockState::Unavailable;
        // Checked after a try, so a patience of zero still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            return LockState::Busy;
        std::this_thread::sleep_for(kRetryPause);
    }
}
