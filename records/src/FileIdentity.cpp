/*
 * Describes a file by device, inode, size and modification time, so that two looks at it can be
 * compared. Lookups by path and by descriptor both go through identityOf, which makes their
 * results comparable with each other. A failed system call gives nullopt. Birth time and the
 * current time come as nanoseconds since 1970.
 */
#include "records/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

FileIdentity identityOf(const struct stat& facts)
{
    return {static_cast<uint64_t>(facts.st_dev), static_cast<uint64_t>(facts.st_ino),
        static_cast<int64_t>(facts.st_size), static_cast<int64_t>(facts.st_mtim.tv_sec),
        static_cast<int64_t>(facts.st_mtim.tv_nsec)};
}

} // namespace

std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path)
{
    uint32_t mode = 0;
    return IdentityOfPath(path, mode);
}

// Follows symbolic links, as stat does; on failure the caller's mode is left as it was.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path, uint32_t& mode)
{
    struct stat facts { };
    if (::stat(path.c_str(), &facts) != 0)
        return std::nullopt;
    mode = static_cast<uint32_t>(facts.st_mode);
    return identityOf(facts);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd)
{
    struct stat facts { };
    if (fd < 0 || ::fstat(fd, &facts) != 0)
        return std::nullopt;
    return identityOf(facts);
}

std::optional<int64_t> BirthNanoseconds(const std::filesystem::path& path)
{
    struct statx facts { };
    // The call can succeed on a file system that keeps no birth time, so the returned mask is
    // checked too.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &facts) != 0 || !(facts.stx_mask & STATX_BTIME))
        return std::nullopt;
    // Widened before multiplying: 2 s and 5 ns give 2,000,000,005.
    return static_cast<int64_t>(facts.stx_btime.tv_sec) * 1'000'000'000 + facts.stx_btime.tv_nsec;
}

int64_t NowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
