#pragma once

// Taking a lock (flock) that another process may hold for a while, without waiting for it
// longer than the caller allows.

#include <chrono>

enum class LockState {
    Held,
    Busy, // another process kept it longer than the patience given
    Unavailable, // the system cannot give it (no such locks there, an error of the disk)
};

// `operation` is LOCK_SH or LOCK_EX. Sets errno when the answer is Unavailable.
LockState TakeLockPatiently(int fd, int operation, std::chrono::milliseconds patience);
