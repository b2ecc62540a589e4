/*
 * One loop repeats a system call until the whole length has moved, and the three functions differ
 * only in the call they hand it. A length of zero succeeds without any call.
 */
#include "WholeTransfers.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Calls `transfer(done)`, which moves some of the bytes from `done` on, until all have moved.
template <class Transfer> bool transferAll(size_t length, Transfer transfer)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t moved = transfer(done);
        // An interrupted call moved nothing, so it is repeated from the same place.
        if (moved < 0 && errno == EINTR)
            continue;
        // Zero means the file has ended; going on would loop forever. Bytes moved before a failure
        // stay moved.
        if (moved <= 0)
            return false;
        done += static_cast<size_t>(moved);
    }
    return true;
}

} // namespace

bool ReadWholeAt(int fd, uint64_t offset, void* data, size_t length)
{
    auto* bytes = static_cast<char*>(data);
    return transferAll(length, [&](size_t done) {
        return ::pread(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
    });
}

bool WriteWholeAt(int fd, uint64_t offset, const void* data, size_t length)
{
    const auto* bytes = static_cast<const char*>(data);
    return transferAll(length, [&](size_t done) {
        return ::pwrite(fd, bytes + done, length - done, static_cast<off_t>(offset + done));
    });
}

bool WriteWhole(int fd, const void* data, size_t length)
{
    const auto* bytes = static_cast<const char*>(data);
    // The descriptor's position advances by itself, so only the pointer and the remaining length
    // follow the count.
    return transferAll(length, [&](size_t done) { return ::write(fd, bytes + done, length - done); });
}
