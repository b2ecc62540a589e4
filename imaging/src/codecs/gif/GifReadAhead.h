#pragma once

#include "imaging/ByteStream.h"

#include <algorithm>
#include <array>
#include <cstdint>

// The image data of a GIF frame is read through this buffer rather than byte by byte. After
// a frame the stream has run ahead by unread() bytes, which the decoder seeks back over.
// Each frame starts with a small read that doubles up to the whole buffer, so that a frame of
// a few bytes reads a few hundred, not the buffer's size: a file may hold thousands of them.
class GifReadAhead {
public:
    static constexpr int kChunk = 16383;
    static constexpr int kFirstRead = 64;

    explicit GifReadAhead(CByteStream& stream)
        : m_stream(stream)
    { }

    void reset()
    {
        m_position = 0;
        m_fill = 0;
        m_nextRead = kFirstRead;
        m_atEnd = false;
    }
    // The next byte, or -1 at the end of the stream.
    int next()
    {
        if (m_position >= m_fill) {
            if (m_atEnd)
                return -1;
            m_fill = static_cast<int>(m_stream.Read(m_buffer.data(), 1, static_cast<size_t>(m_nextRead)));
            m_atEnd = m_fill < m_nextRead;
            m_position = 0;
            m_nextRead = std::min(m_nextRead * 2, kChunk);
            if (m_fill <= 0)
                return -1;
        }
        return m_buffer[m_position++];
    }
    int unread() const { return m_fill > m_position ? m_fill - m_position : 0; }

private:
    CByteStream& m_stream;
    std::array<uint8_t, kChunk + 1> m_buffer{};
    int m_position = 0;
    int m_fill = 0;
    int m_nextRead = kFirstRead;
    bool m_atEnd = false;
};
