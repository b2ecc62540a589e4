#pragma once

#include "../CodecIo.h"

#include <array>
#include <cstdint>

// Packs variable-size codes least significant bit first into bytes and the bytes into
// data sub-blocks (a size byte, then the bytes).
class GifCodeWriter {
public:
    GifCodeWriter(codecio::Writer& out, int blockSize)
        : m_out(out)
        , m_blockSize(blockSize)
    { }

    void put(int code, int bits)
    {
        m_accumulator |= static_cast<uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            byte(static_cast<uint8_t>(m_accumulator));
            m_accumulator >>= 8;
            m_count -= 8;
        }
    }
    // Writes the remaining bits and the partial sub-block.
    void finish()
    {
        if (m_count > 0)
            byte(static_cast<uint8_t>(m_accumulator));
        m_accumulator = 0;
        m_count = 0;
        flushBlock();
    }

private:
    void byte(uint8_t b)
    {
        m_block[m_fill++] = b;
        if (m_fill >= m_blockSize)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_fill == 0)
            return;
        m_out.u8(static_cast<uint32_t>(m_fill));
        m_out.bytes(m_block.data(), static_cast<size_t>(m_fill));
        m_fill = 0;
    }

    codecio::Writer& m_out;
    int m_blockSize;
    uint32_t m_accumulator = 0;
    int m_count = 0;
    std::array<uint8_t, 255> m_block{};
    int m_fill = 0;
};
