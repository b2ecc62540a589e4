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
    do
        m_fd = ::open(path.c_str(), flags);
    while (m_fd < 0 && errno == EINTR);
    m_opened = facts();
    return m_fd >= 0;
}

PosixFile::Facts PosixFile::facts() const
{
    struct stat facts { };
    if (m_fd < 0 || ::fstat(m_fd, &facts) != 0)
        return {};
    return {static_cast<uint64_t>(facts.st_dev), static_cast<uint64_t>(facts.st_ino),
        static_cast<int64_t>(facts.st_size), static_cast<int64_t>(facts.st_mtim.tv_sec),
        static_cast<int64_t>(facts.st_mtim.tv_nsec)};
}

bool PosixFile::holdUnchanged(const std::string& path)
{
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat named { };
    if (::stat(path.c_str(), &named) != 0)
        return false;
    const Facts now = facts();
    return now.size >= 0 && now == m_opened && static_cast<uint64_t>(named.st_dev) == now.device
        && static_cast<uint64_t>(named.st_ino) == now.inode;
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

bool PosixFile::readAt(uint64_t offset, uint8_t* data, size_t length)
{
    return ReadWholeAt(m_fd, offset, data, length);
}

bool PosixFile::writeAt(uint64_t offset, const uint8_t* data, size_t length)
{
    return WriteWholeAt(m_fd, offset, data, length);
}

bool PosixFile::truncate(uint64_t length)
{
    return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

bool PosixFile::sync()
{
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
}
