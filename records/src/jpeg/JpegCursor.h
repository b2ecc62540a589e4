#pragma once

// A forward read cursor over a byte source that reads in blocks, so that a walk can take the
// header of a JPEG byte by byte without a system call for each byte, and skip a long segment
// without reading it. A read past the end raises JpegFormatError.

#include "records/ByteSource.h"

#include <array>
#include <cstdint>

class JpegCursor {
public:
    JpegCursor(ByteSource& source, int64_t size)
        : m_source(source)
        , m_size(size)
    { }

    int64_t position() const { return m_position; }
    int64_t size() const { return m_size; }
    int64_t remaining() const { return m_size - m_position; }
    bool atEnd() const { return m_position >= m_size; }

    uint8_t readByte();
    uint16_t readBigEndian16();
    void readBytes(uint8_t* buffer, int64_t count);
    void skip(int64_t count);
    void seek(int64_t position);

private:
    void fill();

    static constexpr int64_t kBlock = 4096;

    ByteSource& m_source;
    int64_t m_size;
    int64_t m_position = 0;
    std::array<uint8_t, kBlock> m_block{};
    int64_t m_blockStart = 0;
    int64_t m_blockLength = 0;
};
