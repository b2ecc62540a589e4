#pragma once

#include "imaging/ByteStream.h"

#include <array>
#include <cstdint>

// The image data of a GIF frame is read through this buffer rather than byte by byte. After
// a frame the stream has run ahead by unread() bytes, which the decoder seeks back over.
class GifReadAhead {
public:
    static constexpr int kChunk = 16383;

    explicit GifReadAhead(CByteStream& stream)
        : m_stream(stream)
    { }

    void reset()
    {
        m_position = kChunk;
        m_fill = kChunk;
    }
    // The next byte, or -1 at the end of the stream.
    int next()
    {
        if (m_position >= kChunk) {
            m_fill = static_cast<int>(m_stream.Read(m_buffer.data(), 1, kChunk));
            m_position = 0;
        }
        if (m_position >= m_fill)
            return -1;
        return m_buffer[m_position++];
    }
    int unread() const { return m_fill > m_position ? m_fill - m_position : 0; }

private:
    CByteStream& m_stream;
    std::array<uint8_t, kChunk + 1> m_buffer{};
    int m_position = kChunk;
    int m_fill = kChunk;
};
