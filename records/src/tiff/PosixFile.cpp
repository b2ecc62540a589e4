/*
 * Reads and writes at given positions of one descriptor, and keeps snapshots of the file's
 * identity that tell outside changes from its own. Opening takes the first snapshot, holdUnchanged
 * locks the file and compares with it, and each write or truncation renews the one
 * untouchedSinceOwnWrites checks. markChanged belongs after the last write, while the file is
 * still held.
 */
#include "tiff/PosixFile.h"

#include "WholeTransfers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PosixFile::~PosixFile()
{
    close();
}

bool PosixFile::open(const std::string& path, Mode mode)
{
    close();
    const int flags = (mode == Mode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    // A signal can interrupt the opening before it is done; that is no failure, so it is tried
    // again.
    do
        m_fd = ::open(path.c_str(), flags);
    while (m_fd < 0 && errno == EINTR);
    m_lastError = m_fd < 0 ? errno : 0;
    m_lastFailureWasRead = false;
    m_opened = identity();
    m_afterOwnWrites = m_opened;
    return m_fd >= 0;
}

FileIdentity PosixFile::identity() const
{
    return IdentityOfDescriptor(m_fd).value_or(FileIdentity{});
}

bool PosixFile::holdUnchanged(const std::string& path, const std::optional<FileIdentity>& expected)
{
    // LOCK_NB makes a file held elsewhere fail at once instead of waiting. The identity is read
    // after the lock because flock stops only programs that ask for it too.
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const auto named = IdentityOfPath(path);
    const FileIdentity now = identity();
    m_afterOwnWrites = now;
    m_held = now;
    return named && now.size >= 0 && now == expected.value_or(m_opened) && named->sameFile(now);
}

void PosixFile::markChanged()
{
    // An identity that already differs from the held one shows the change by itself.
    if (m_fd < 0 || identity() != m_held)
        return;
    constexpr int64_t kSecond = 1000000000;
    // One nanosecond more may carry: 999999999 becomes 0 and adds one second.
    const int64_t nanoseconds = m_held.modifiedNanoseconds + 1;
    const timespec times[2] = {{0, UTIME_OMIT},
        {static_cast<time_t>(m_held.modifiedSeconds + nanoseconds / kSecond),
            static_cast<long>(nanoseconds % kSecond)}};
    ::futimens(m_fd, times);
    m_afterOwnWrites = identity();
}

bool PosixFile::untouchedSinceOwnWrites(const std::string& path) const
{
    const auto named = IdentityOfPath(path);
    const FileIdentity now = identity();
    return named && now.size >= 0 && now == m_afterOwnWrites && named->sameFile(now);
}

void PosixFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<uint64_t> PosixFile::size()
{
    struct stat facts { };
    if (m_fd < 0 || ::fstat(m_fd, &facts) != 0 || facts.st_size < 0)
        return std::nullopt;
    return static_cast<uint64_t>(facts.st_size);
}

bool PosixFile::noted(bool done, bool reading)
{
    if (!done) {
        m_lastError = errno;
        m_lastFailureWasRead = reading;
    }
    return done;
}

bool PosixFile::readAt(uint64_t offset, uint8_t* data, size_t length)
{
    // A read that merely finds the file short sets no errno, so an older error must not linger
    // here.
    errno = 0;
    return noted(ReadWholeAt(m_fd, offset, data, length), true);
}

bool PosixFile::writeAt(uint64_t offset, const uint8_t* data, size_t length)
{
    errno = 0;
    const bool written = noted(WriteWholeAt(m_fd, offset, data, length));
    // Renewed after a failure too, since part of the bytes may have been written.
    m_afterOwnWrites = identity();
    return written;
}

bool PosixFile::truncate(uint64_t length)
{
    errno = 0;
    const bool cut = noted(m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(length)) == 0);
    m_afterOwnWrites = identity();
    return cut;
}

bool PosixFile::sync()
{
    errno = 0;
    return noted(m_fd >= 0 && ::fdatasync(m_fd) == 0);
}
