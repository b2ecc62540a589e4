#pragma once

// Painting pixels of a device context: what pens and brushes put down, the raster operations
// that mix it with the destination, and clipping to the context's visible pixels.

#include "Objects.h"

namespace platform::gdi {

// What a pen or brush paints at each surface pixel.
struct Paint {
    enum class Kind { None, Solid, Pattern, Hatch } kind = Kind::None;
    uint32_t color = 0; // Solid and Hatch lines, as a surface pixel
    uint32_t background = 0; // Hatch gaps when opaque
    bool opaqueGaps = false;
    int hatch = 0;
    std::shared_ptr<Surface> pattern;
    uint32_t monoZero = 0; // colours of a monochrome pattern's 0 and 1 bits
    uint32_t monoOne = 0;
    POINT origin; // surface position of the pattern's top-left corner

    // false where nothing is painted (hatch gaps in transparent mode, null brushes).
    bool sample(int x, int y, uint32_t& out) const;
};

Paint brushPaint(const DeviceContext& dc, const Brush* brush);
Paint solidPaint(uint32_t pixel);
Paint penPaint(const DeviceContext& dc, const Pen* pen);

uint32_t applyRop2(int mode, uint32_t pen, uint32_t dst);
uint32_t applyRop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t dst);
inline bool ropUsesSource(uint8_t code)
{
    return ((code >> 2) ^ code) & 0x33;
}
inline bool ropUsesPattern(uint8_t code)
{
    return ((code >> 4) ^ code) & 0x0F;
}
inline bool ropUsesDestination(uint8_t code)
{
    return ((code >> 1) ^ code) & 0x55;
}

// Paints a region given in surface pixels, clipped to the context, with a binary raster
// operation (pens and brushes) or with a ternary one (pattern against destination).
void paintRegion(DeviceContext& dc, const Region& region, const Paint& paint, int rop2);
void paintRegionRop3(DeviceContext& dc, const Region& region, const Paint& paint, uint8_t rop3);
// The same for a normalised rectangle of surface pixels, without building a region for it.
void paintRectRop3(DeviceContext& dc, const RECT& rect, const Paint& paint, uint8_t rop3);

// A logical rectangle in surface pixels, normalised.
RECT surfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom);

} // namespace platform::gdi
