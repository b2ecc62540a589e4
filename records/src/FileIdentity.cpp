#include "records/FileIdentity.h"

#include <sys/stat.h>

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
