#pragma once

// Sample conversions of the TIFF decoder's direct path, and which path a page takes.

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>

// The first count samples of a packed row, one byte each: at 1, 2, 4 and 8 bits the sample
// values, at 16 bits each sample's high byte.
void unpackSamples(const uint8_t* row, size_t count, uint16_t bitsPerSample, uint8_t* out);

// A sample of bitsPerSample bits (1 to 8) stretched to 0..255.
inline uint8_t stretchSample(uint8_t value, uint16_t bitsPerSample)
{
    const unsigned top = (1u << bitsPerSample) - 1;
    return static_cast<uint8_t>(value * 255u / top);
}

// A CIELab pixel (L 0..255 for 0..100, a and b signed bytes) as an sRGB colour.
RGBQUAD labToRgb(uint8_t l, uint8_t a, uint8_t b);

// Whether a page of this photometric interpretation and depth is read through libtiff's RGBA
// reader rather than the direct path.
bool isRgbaPage(uint16_t photometric, uint16_t bitsPerSample);
