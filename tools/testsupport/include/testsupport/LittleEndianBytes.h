#pragma once

// Numbers appended to a test file's bytes least significant byte first, as the bitmap, icon,
// metafile and little-endian TIFF formats store them.

#include <cstdint>
#include <vector>

namespace littleendian {

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace littleendian
