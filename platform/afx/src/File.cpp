/*
 * Reads, writes and positions files through POSIX descriptors, with an in-memory variant that
 * keeps the same interface over a growable buffer. Open translates the class's mode bits into
 * open(2) flags and stores descriptor and name; the other calls work on that descriptor until
 * Close or the destructor gives it up. Failures of reading, writing, seeking and resizing are
 * thrown as file exceptions, while Open reports through its return value and an optional error
 * object.
 */
#include "platform/afx/File.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// Folds errno values into the coarser exception causes. The original number travels beside the
// cause in the exception, so nothing is lost when a value falls to the generic default.
int causeOf(int osError)
{
    switch (osError) {
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return CFileException::badPath;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case ENOSPC:
        return CFileException::diskFull;
    default:
        return CFileException::genericException;
    }
}

} // namespace

// Turns Open's FALSE into an exception, so a constructor that returns normally leaves an open
// file.
CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, fileName);
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    // An object can be reopened: the old descriptor is released first, even if the new open then
    // fails.
    Close();
    int flags = O_CLOEXEC;
    if (openFlags & modeReadWrite)
        flags |= O_RDWR;
    else if (openFlags & modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // modeNoTruncate matters only together with modeCreate: an existing file is emptied by
    // modeCreate alone, kept with both, and kept when modeCreate is absent.
    if (openFlags & modeCreate)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    m_fd = fileName ? ::open(fileName, flags, 0666) : -1;
    if (m_fd < 0) {
        // A null name never reaches open(2), so errno would be stale; EINVAL stands in for it.
        const int osError = fileName ? errno : EINVAL;
        if (error) {
            error->m_cause = causeOf(osError);
            error->m_lOsError = osError;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_strFileName = fileName;
    return TRUE;
}

// Gathers partial reads until count bytes have arrived, so a result below count means the end of
// the file was reached. An interrupted call is repeated, and any other error throws.
UINT CFile::Read(void* buffer, UINT count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            AfxThrowFileException(causeOf(errno), errno, m_strFileName);
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<UINT>(done);
}

// A single write(2) may accept only part of the data, so the loop goes on from where it stopped.
// If it throws, the bytes already accepted stay in the file.
void CFile::Write(const void* buffer, UINT count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            AfxThrowFileException(causeOf(errno), errno, m_strFileName);
        done += static_cast<size_t>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // Any origin other than current or end counts from the start of the file.
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    struct stat facts = {};
    return ::fstat(m_fd, &facts) == 0 ? static_cast<ULONGLONG>(facts.st_size) : 0;
}

// Changes the size only. The file offset stays where it was, unlike in the memory variant, which
// pulls its position back.
void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        AfxThrowFileException(causeOf(errno), errno, m_strFileName);
}

void CFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_strFileName.Empty();
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // A position at or past the end leaves nothing to read. With 10 bytes held, position 8 and
    // count 5, two bytes are copied and 2 is returned.
    const size_t available = m_position < m_data.size() ? m_data.size() - m_position : 0;
    const size_t n = std::min<size_t>(count, available);
    if (n > 0)
        std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    // Writing past the end grows the buffer and fills the gap with zeros: with 4 bytes held,
    // writing 2 at position 10 makes the size 12, and bytes 4 to 9 are zero.
    if (m_position + count > m_data.size())
        m_data.resize(m_position + count);
    if (count > 0)
        std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
        : from == end                     ? static_cast<LONGLONG>(m_data.size())
                                          : 0;
    // Checked before m_position changes, so a refused seek leaves the position alone. A target
    // beyond the end is allowed, and the buffer grows only at the next write.
    if (base + offset < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_position = static_cast<size_t>(base + offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length)
{
    m_data.resize(static_cast<size_t>(length));
    m_position = std::min(m_position, m_data.size());
}

void CMemFile::Close()
{
    m_data.clear();
    m_position = 0;
}
