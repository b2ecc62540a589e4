#pragma once

// Reading the description of a device-independent bitmap (BITMAPINFO) that a caller hands in.

#include "Objects.h"

#include <memory>
#include <vector>

namespace platform::gdi {

struct DibFormat {
    int width = 0;
    int height = 0; // rows, always positive
    int bitsPerPixel = 0;
    bool topDown = false;
    DWORD compression = BI_RGB;
    std::vector<RGBQUAD> colors;
    DWORD masks[3] = {};
    size_t stride = 0;
};

// false for a description the layer cannot draw (unknown depth, compression or size).
// DIB_PAL_COLORS colour tables are indices into the context's palette.
bool readDibFormat(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibFormat& out);

// A surface over a caller's rows described by a format (not owned).
std::shared_ptr<Surface> wrapDib(const DibFormat& format, const void* bits);

// The colour table GetDIBits fills for a depth when the bitmap has none of its own.
std::vector<RGBQUAD> defaultColorTable(int bitsPerPixel);

} // namespace platform::gdi
