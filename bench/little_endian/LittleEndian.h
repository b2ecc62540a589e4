#pragma once

// Numbers appended to a byte buffer low byte first, as a little-endian TIFF stores them.

#include <cstdint>
#include <vector>

namespace LittleEndian {

inline void put16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    put16(bytes, static_cast<uint16_t>(value));
    put16(bytes, static_cast<uint16_t>(value >> 16));
}

} // namespace LittleEndian
