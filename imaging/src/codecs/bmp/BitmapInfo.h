#pragma once

// The 40-byte bitmap information header in file byte order, shared by the BMP and icon
// codecs.

#include "../CodecIo.h"
#include "platform/wintypes.h"

#include <cstdint>

namespace bitmapinfo {

constexpr size_t kSize = 40;

inline BITMAPINFOHEADER parse(const uint8_t* b)
{
    BITMAPINFOHEADER h;
    h.biSize = codecio::get32(b);
    h.biWidth = static_cast<LONG>(codecio::get32(b + 4));
    h.biHeight = static_cast<LONG>(codecio::get32(b + 8));
    h.biPlanes = codecio::get16(b + 12);
    h.biBitCount = codecio::get16(b + 14);
    h.biCompression = codecio::get32(b + 16);
    h.biSizeImage = codecio::get32(b + 20);
    h.biXPelsPerMeter = static_cast<LONG>(codecio::get32(b + 24));
    h.biYPelsPerMeter = static_cast<LONG>(codecio::get32(b + 28));
    h.biClrUsed = codecio::get32(b + 32);
    h.biClrImportant = codecio::get32(b + 36);
    return h;
}

inline void write(codecio::Writer& out, const BITMAPINFOHEADER& h)
{
    out.u32(h.biSize);
    out.u32(static_cast<uint32_t>(h.biWidth));
    out.u32(static_cast<uint32_t>(h.biHeight));
    out.u16(h.biPlanes);
    out.u16(h.biBitCount);
    out.u32(h.biCompression);
    out.u32(h.biSizeImage);
    out.u32(static_cast<uint32_t>(h.biXPelsPerMeter));
    out.u32(static_cast<uint32_t>(h.biYPelsPerMeter));
    out.u32(h.biClrUsed);
    out.u32(h.biClrImportant);
}

// Bytes of one row of the given width and depth, padded to 4 bytes.
inline uint64_t rowBytes(uint64_t width, uint64_t bits)
{
    return ((width * bits + 31) / 32) * 4;
}

} // namespace bitmapinfo
