/*
 * Keeps a byte stream in one memory block that grows as it is written. Writes go through
 * PrepareWrite, which checks the size limit, has Alloc enlarge the block and zeroes any gap before
 * bytes are stored. A null m_block means the stream is closed, and m_freeBlock says whether Close
 * and the destructor release the block. Growth can move the block, so a pointer from GetBuffer
 * holds only until the next write.
 */
#include "imaging/MemoryStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kGrowthStep = 4096;
// Positions and sizes are int32: the stream never grows past what they can address.
constexpr uint64_t kLargestSize = INT32_MAX;

} // namespace

CMemoryStream::CMemoryStream(uint8_t* block, uint32_t size)
    : m_block(block)
    , m_size(static_cast<int32_t>(size > kLargestSize ? kLargestSize : size))
    , m_freeBlock(block == nullptr)
    , m_capacity(size)
{ }

CMemoryStream::~CMemoryStream()
{
    if (m_block != nullptr && m_freeBlock)
        std::free(m_block);
}

bool CMemoryStream::Open()
{
    if (m_block != nullptr)
        return false;
    m_size = 0;
    m_capacity = 0;
    m_position = 0;
    // One byte is enough to make m_block non-null, which marks the stream as open; the capacity
    // stays 0, so the first write allocates a proper block.
    m_block = static_cast<uint8_t*>(std::malloc(1));
    m_freeBlock = true;
    return m_block != nullptr;
}

uint8_t* CMemoryStream::GetBuffer(bool detach)
{
    // With detach, the caller takes over freeing the block, and Close then leaves it in place.
    m_freeBlock = !detach;
    return m_block;
}

bool CMemoryStream::Close()
{
    if (m_block != nullptr && m_freeBlock) {
        std::free(m_block);
        m_block = nullptr;
        m_size = 0;
    }
    return true;
}

size_t CMemoryStream::Read(void* buffer, size_t size, size_t count)
{
    if (buffer == nullptr || m_block == nullptr || m_position >= m_size)
        return 0;
    if (size == 0 || count == 0)
        return 0;
    const uint64_t left = static_cast<uint64_t>(m_size - m_position);
    // size × count may exceed 64 bits; only whether it passes what is left matters.
    const uint64_t bytes = count > left / size ? left : size * count;
    if (bytes == 0)
        return 0;
    std::memcpy(buffer, m_block + m_position, bytes);
    m_position += static_cast<int32_t>(bytes);
    // Only whole elements are counted: with 10 bytes left, size 4 and count 3 copy all 10 bytes
    // and move the position by 10, yet return 2.
    return bytes / size;
}

bool CMemoryStream::PrepareWrite(uint64_t count)
{
    const uint64_t end = static_cast<uint64_t>(m_position) + count;
    if (end > kLargestSize)
        return false;
    if (end > m_capacity && !Alloc(end))
        return false;
    // A seek past the end leaves a gap: with size 10 and position 15, bytes 10 to 14 are zeroed so
    // that they do not show old heap content.
    if (m_position > m_size)
        std::memset(m_block + m_size, 0, static_cast<size_t>(m_position - m_size));
    return true;
}

size_t CMemoryStream::Write(const void* buffer, size_t size, size_t count)
{
    if (m_block == nullptr || buffer == nullptr || size == 0 || count == 0)
        return 0;
    // Checked by division so that size * count cannot wrap; a write is all or nothing.
    if (count > kLargestSize / size)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(size) * count;
    if (!PrepareWrite(bytes))
        return 0;
    std::memcpy(m_block + m_position, buffer, bytes);
    m_position += static_cast<int32_t>(bytes);
    if (m_position > m_size)
        m_size = m_position;
    return count;
}

bool CMemoryStream::Seek(int32_t offset, int origin)
{
    if (m_block == nullptr)
        return false;
    int64_t position = 0;
    switch (origin) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = static_cast<int64_t>(m_position) + offset;
        break;
    case SEEK_END:
        position = static_cast<int64_t>(m_size) + offset;
        break;
    default:
        return false;
    }
    // A target before the start lands on 0, while one past the end is kept, and reads find nothing
    // there.
    if (position < 0)
        position = 0;
    if (position > static_cast<int64_t>(kLargestSize))
        return false;
    m_position = static_cast<int32_t>(position);
    return true;
}

int32_t CMemoryStream::Tell()
{
    return m_block == nullptr ? -1 : m_position;
}

int32_t CMemoryStream::Size()
{
    return m_block == nullptr ? -1 : m_size;
}

bool CMemoryStream::Flush()
{
    return m_block != nullptr;
}

bool CMemoryStream::Eof()
{
    return m_block == nullptr || m_position >= m_size;
}

int32_t CMemoryStream::Error()
{
    if (m_block == nullptr)
        return -1;
    return m_position > m_size ? 1 : 0;
}

bool CMemoryStream::PutC(uint8_t c)
{
    if (m_block == nullptr || !PrepareWrite(1))
        return false;
    m_block[m_position++] = c;
    if (m_position > m_size)
        m_size = m_position;
    return true;
}

int32_t CMemoryStream::GetC()
{
    if (Eof())
        return -1;
    return m_block[m_position++];
}

bool CMemoryStream::Alloc(uint64_t need)
{
    if (need <= m_capacity)
        return true;
    // Half as much again each time, so that writing a stream a few bytes at a time copies
    // it a few times over in all, not once per step.
    const uint64_t wanted = std::max<uint64_t>(need, uint64_t{m_capacity} + m_capacity / 2);
    // Example: capacity 4096 and need 5000 make wanted 6144, which becomes 8192; a first write of
    // 1 byte gets 4096.
    const uint64_t capacity
        = std::max(need, std::min(kLargestSize, (wanted & ~(kGrowthStep - 1)) + kGrowthStep));
    void* grown = m_block != nullptr ? std::realloc(m_block, capacity) : std::malloc(capacity);
    // A failed realloc leaves the old block and its contents valid, so the stream goes on as it
    // was.
    if (grown == nullptr)
        return false;
    m_block = static_cast<uint8_t*>(grown);
    m_capacity = static_cast<uint32_t>(capacity);
    m_freeBlock = true;
    return true;
}

void CMemoryStream::Free()
{
    Close();
}
