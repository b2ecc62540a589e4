#pragma once

// Numbers in a TIFF file are stored in the byte order its header names; these helpers read
// and write them from and to byte buffers in either order, whatever the host's order.

#include <cstdint>

enum class TiffByteOrder { Little, Big };

inline uint16_t ReadU16(const uint8_t* p, TiffByteOrder order)
{
    return order == TiffByteOrder::Little ? static_cast<uint16_t>(p[0] | p[1] << 8)
                                          : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t ReadU32(const uint8_t* p, TiffByteOrder order)
{
    const uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return order == TiffByteOrder::Little ? b0 | b1 << 8 | b2 << 16 | b3 << 24
                                          : b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

inline void WriteU16(uint8_t* p, uint16_t value, TiffByteOrder order)
{
    const uint8_t low = static_cast<uint8_t>(value), high = static_cast<uint8_t>(value >> 8);
    p[0] = order == TiffByteOrder::Little ? low : high;
    p[1] = order == TiffByteOrder::Little ? high : low;
}

inline void WriteU32(uint8_t* p, uint32_t value, TiffByteOrder order)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = order == TiffByteOrder::Little ? 8 * i : 8 * (3 - i);
        p[i] = static_cast<uint8_t>(value >> shift);
    }
}
