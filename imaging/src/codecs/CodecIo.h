#pragma once

// Little-endian field access and a checked writer for the codecs of the simple raster
// formats. Byte order is spelt out here once instead of casting over buffers.

#include "imaging/ByteStream.h"

#include <cstddef>
#include <cstdint>

namespace codecio {

inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Reads exactly count bytes; false on a short read.
inline bool readExact(CByteStream& stream, void* buffer, size_t count)
{
    return count == 0 || stream.Read(buffer, 1, count) == count;
}

// Writes to a stream and remembers whether any write fell short, so that an encoder can
// report a full disk instead of success.
class Writer {
public:
    explicit Writer(CByteStream& stream)
        : m_stream(stream)
    { }

    void bytes(const void* data, size_t count)
    {
        if (count != 0 && m_stream.Write(data, 1, count) != count)
            m_failed = true;
    }
    void u8(uint32_t v)
    {
        const uint8_t b = static_cast<uint8_t>(v);
        bytes(&b, 1);
    }
    void u16(uint32_t v)
    {
        uint8_t b[2];
        put16(b, v);
        bytes(b, 2);
    }
    void u32(uint32_t v)
    {
        uint8_t b[4];
        put32(b, v);
        bytes(b, 4);
    }
    // True when every write so far went through and the stream flushed.
    bool finish()
    {
        if (!m_stream.Flush())
            m_failed = true;
        return !m_failed;
    }
    bool failed() const { return m_failed; }

private:
    CByteStream& m_stream;
    bool m_failed = false;
};

} // namespace codecio
