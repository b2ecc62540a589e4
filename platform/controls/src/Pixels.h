#pragma once

// Bitmaps as rows of 32-bit pixels (0x00RRGGBB, top row first), read from and made into
// drawing-layer bitmaps.

#include "platform/gdi.h"

#include <cstdint>
#include <vector>

namespace platform::controls {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;

    uint32_t at(int x, int y) const
    {
        return data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    uint32_t& at(int x, int y)
    {
        return data[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The pixels of any bitmap (monochrome ones come as black and white), or none.
bool readPixels(HBITMAP bitmap, Pixels& out);
// A 32-bit DIB section holding the pixels; the caller deletes it.
HBITMAP makeBitmap(const Pixels& pixels);
// A monochrome bitmap: 1 (white) where `set` holds.
HBITMAP makeMask(int width, int height, const std::vector<bool>& set);

constexpr uint32_t toPixel(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8)
        | GetBValue(c);
}

} // namespace platform::controls
