#pragma once

// Copying pixels between surfaces with raster operations, stretching and the colour rules
// between monochrome and colour bitmaps.

#include "Raster.h"

#include <initializer_list>

namespace platform::gdi {

struct BlitRequest {
    DeviceContext* dst = nullptr;
    // Destination in surface pixels; a negative width or height mirrors.
    int dx = 0, dy = 0, dw = 0, dh = 0;
    const Surface* src = nullptr; // null for operations without a source
    // Source in its surface's pixels; a negative width or height mirrors.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    uint8_t rop = 0xCC;
    Paint pattern;
    int stretchMode = COLORONCOLOR;
    // Monochrome source onto colour: 0 bits become monoZero, 1 bits monoOne.
    bool monoToColor = false;
    uint32_t monoZero = 0, monoOne = 0xFFFFFF;
    // Colour source onto monochrome: the source background colour becomes white, the rest black.
    bool colorToMono = false;
    uint32_t sourceBackground = 0xFFFFFF;
};

void runBlit(const BlitRequest& request);

// Whether coordinates and sizes a caller gives lie where sums of them cannot overflow; no
// bitmap or screen comes near this range.
inline bool withinDrawingRange(std::initializer_list<int64_t> values)
{
    constexpr int64_t kLimit = int64_t{1} << 28;
    for (int64_t v : values)
        if (v < -kLimit || v > kLimit)
            return false;
    return true;
}

// A blit between two contexts in logical units, with the colour rules of their bitmaps.
BOOL blitBetween(DeviceContext& dst, int x, int y, int w, int h, DeviceContext* src, int sx, int sy, int sw,
    int sh, DWORD rop, bool stretch);

} // namespace platform::gdi
