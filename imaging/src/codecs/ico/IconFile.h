#pragma once

// The icon file's directory and entries, in file byte order.

#include "../CodecIo.h"

#include <cstdint>

namespace iconfile {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kFirstImageOffset = kDirectorySize + kEntrySize;

enum class ResourceType : uint16_t { Icon = 1, Cursor = 2 };

struct Entry {
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t colorCount = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t bytesInImage = 0;
    uint32_t imageOffset = 0;
};

inline Entry parseEntry(const uint8_t* b)
{
    Entry e;
    e.width = b[0];
    e.height = b[1];
    e.colorCount = b[2];
    e.reserved = b[3];
    e.planes = codecio::get16(b + 4);
    e.bitCount = codecio::get16(b + 6);
    e.bytesInImage = codecio::get32(b + 8);
    e.imageOffset = codecio::get32(b + 12);
    return e;
}

inline void writeEntry(codecio::Writer& out, const Entry& e)
{
    out.u8(e.width);
    out.u8(e.height);
    out.u8(e.colorCount);
    out.u8(e.reserved);
    out.u16(e.planes);
    out.u16(e.bitCount);
    out.u32(e.bytesInImage);
    out.u32(e.imageOffset);
}

// Bytes of one row of the AND mask: 1 bit per pixel, padded to 4 bytes.
inline size_t maskRowBytes(uint32_t width)
{
    return ((static_cast<size_t>(width) + 31) / 32) * 4;
}

} // namespace iconfile
