#include "tiff/PosixFile.h"

#include "WholeTransfers.h"

#include <cerrno>
#include <fcntl.h>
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
    return m_fd >= 0;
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
