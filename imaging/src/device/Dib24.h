#pragma once

// A 24-bit DIB section for drawing a picture through a memory context.

#include "platform/gdiscope.h"

#include <cstddef>

namespace gdiscope {

// A 24-bit bottom-up DIB section, its header and its rows.
struct Dib24 {
    Object<HBITMAP> bitmap;
    BITMAPINFO info{};
    BYTE* bits = nullptr;
    size_t stride = 0;

    BYTE* row(LONG y) const { return bits + stride * static_cast<size_t>(y); }
};

// Null bitmap when the section cannot be made.
inline Dib24 MakeDib24(HDC dc, LONG width, LONG height)
{
    Dib24 dib;
    if (width <= 0 || height <= 0)
        return dib;
    dib.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dib.info.bmiHeader.biWidth = width;
    dib.info.bmiHeader.biHeight = height;
    dib.info.bmiHeader.biPlanes = 1;
    dib.info.bmiHeader.biBitCount = 24;
    dib.info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib.bitmap.reset(CreateDIBSection(dc, &dib.info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.bitmap || bits == nullptr) {
        dib.bitmap.reset();
        return dib;
    }
    dib.bits = static_cast<BYTE*>(bits);
    dib.stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    return dib;
}

} // namespace gdiscope
