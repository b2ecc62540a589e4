/*
 * Reads and writes a C FILE through the byte stream calls, keeping positions within a signed
 * 32-bit range. A stream either borrows the FILE given to its constructor or owns one it opened,
 * and m_closeFile records which. Calls made with no file return a fixed result without reaching
 * the C library. Reads and writes share the file's one position, which Seek moves and Size puts
 * back after measuring.
 */
#include "imaging/FileStream.h"

#include <cstdint>
#include <sys/types.h>

namespace {

constexpr off_t kLargestOffset = INT32_MAX;

} // namespace

// A FILE handed in stays the caller's: neither Close nor the destructor closes it. Open refuses
// while it is attached.
CFileStream::CFileStream(FILE* file)
    : m_file(file)
    , m_closeFile(file == nullptr)
{ }

CFileStream::~CFileStream()
{
    if (m_file != nullptr && m_closeFile)
        std::fclose(m_file);
}

bool CFileStream::Open(const char* name, const char* mode)
{
    if (m_file != nullptr || name == nullptr || mode == nullptr)
        return false;
    FILE* file = std::fopen(name, mode);
    if (file == nullptr)
        return false;
    // Offsets are 32-bit: a file that an int32 cannot address is refused outright rather than
    // read with wrapped positions.
    const off_t start = ftello(file);
    // Measures by going to the end, then returns to where fopen left the position. An input that
    // cannot seek, such as a pipe, fails here and is closed.
    if (fseeko(file, 0, SEEK_END) != 0 || ftello(file) > kLargestOffset
        || fseeko(file, start, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    m_file = file;
    m_closeFile = true;
    return true;
}

bool CFileStream::Close()
{
    // A borrowed file counts as closed successfully but stays attached and usable.
    if (m_file == nullptr || !m_closeFile)
        return true;
    const int result = std::fclose(m_file);
    m_file = nullptr;
    return result == 0;
}

size_t CFileStream::Read(void* buffer, size_t size, size_t count)
{
    if (m_file == nullptr || buffer == nullptr)
        return 0;
    return std::fread(buffer, size, count, m_file);
}

size_t CFileStream::Write(const void* buffer, size_t size, size_t count)
{
    if (m_file == nullptr || buffer == nullptr)
        return 0;
    return std::fwrite(buffer, size, count, m_file);
}

bool CFileStream::Seek(int32_t offset, int origin)
{
    if (m_file == nullptr)
        return false;
    // SEEK_SET needs no check, since an int32 offset cannot pass the limit; a negative target is
    // left to fseeko to refuse.
    if (origin != SEEK_SET) {
        // Refuse a move whose target an int32 position could not report.
        const off_t here = ftello(m_file);
        off_t base = here;
        if (origin == SEEK_END) {
            if (fseeko(m_file, 0, SEEK_END) != 0)
                return false;
            base = ftello(m_file);
            fseeko(m_file, here, SEEK_SET);
        } else if (origin != SEEK_CUR) {
            return false;
        }
        if (base < 0 || base + offset > kLargestOffset)
            return false;
    }
    return fseeko(m_file, offset, origin) == 0;
}

int32_t CFileStream::Tell()
{
    if (m_file == nullptr)
        return 0;
    const off_t position = ftello(m_file);
    // -1 stands for a failed or unreportable position, while a stream with no file reports 0.
    if (position < 0 || position > kLargestOffset)
        return -1;
    return static_cast<int32_t>(position);
}

int32_t CFileStream::Size()
{
    if (m_file == nullptr)
        return -1;
    const off_t position = ftello(m_file);
    if (position < 0 || fseeko(m_file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(m_file);
    fseeko(m_file, position, SEEK_SET);
    if (size < 0 || size > kLargestOffset)
        return -1;
    return static_cast<int32_t>(size);
}

bool CFileStream::Flush()
{
    return m_file != nullptr && std::fflush(m_file) == 0;
}

bool CFileStream::Eof()
{
    return m_file == nullptr || std::feof(m_file) != 0;
}

int32_t CFileStream::Error()
{
    if (m_file == nullptr)
        return -1;
    return std::ferror(m_file) != 0 ? 1 : 0;
}

bool CFileStream::PutC(uint8_t c)
{
    return m_file != nullptr && std::fputc(c, m_file) == c;
}

int32_t CFileStream::GetC()
{
    if (m_file == nullptr)
        return -1;
    const int c = std::fgetc(m_file);
    return c == EOF ? -1 : c;
}
