/*
 * Serves small reads from one block held in memory, which fill() replaces once the position lies
 * outside it. skip() and seek() move just the position, so a long segment costs no read until one
 * of its bytes is asked for.
 */
#include "JpegCursor.h"

#include "ByteOrder.h"
#include "JpegFormatError.h"

#include <algorithm>

namespace {
constexpr const char* kPrematureEnd = "Premature end of file";
}

void JpegCursor::fill()
{
    if (m_position >= m_blockStart && m_position < m_blockStart + m_blockLength)
        return;
    if (m_position >= m_size)
        throw JpegFormatError(kPrematureEnd);
    // The block starts at the position itself, not at a multiple of kBlock, and is cut at the end:
    // at position 5000 of 6000 bytes it holds 1000.
    const int64_t length = std::min(kBlock, m_size - m_position);
    if (!m_source.readAt(m_position, m_block.data(), static_cast<size_t>(length)))
        throw JpegFormatError(kPrematureEnd);
    m_blockStart = m_position;
    m_blockLength = length;
}

uint8_t JpegCursor::readByte()
{
    fill();
    return m_block[static_cast<size_t>(m_position++ - m_blockStart)];
}

uint16_t JpegCursor::readBigEndian16()
{
    uint8_t bytes[2];
    readBytes(bytes, 2);
    return ByteOrder::ReadBig16(bytes);
}

void JpegCursor::readBytes(uint8_t* buffer, int64_t count)
{
    // Checked before anything is copied, so a count that is too long leaves the buffer and the
    // position as they were.
    if (count < 0 || count > remaining())
        throw JpegFormatError(kPrematureEnd);
    while (count > 0) {
        fill();
        const int64_t available = std::min(count, m_blockStart + m_blockLength - m_position);
        std::copy_n(m_block.begin() + (m_position - m_blockStart), available, buffer);
        buffer += available;
        m_position += available;
        count -= available;
    }
}

void JpegCursor::skip(int64_t count)
{
    if (count < 0 || count > remaining())
        throw JpegFormatError(kPrematureEnd);
    m_position += count;
}

void JpegCursor::seek(int64_t position)
{
    if (position < 0 || position > m_size)
        throw JpegFormatError(kPrematureEnd);
    m_position = position;
}
