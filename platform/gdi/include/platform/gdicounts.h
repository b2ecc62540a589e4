#pragma once

// How many drawing objects are alive, for the window system's resource counts.

#include <cstddef>

namespace platform::gdi {
// Device contexts, bitmaps, pens, brushes, fonts, regions and palettes, stock ones included.
size_t liveGdiObjectCount();
// Icons and cursors, the shared system ones included.
size_t liveIconCount();
} // namespace platform::gdi
