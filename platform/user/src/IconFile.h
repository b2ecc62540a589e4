#pragma once

// Icons and cursors as stored in .ico and .cur files: a directory of images, each a
// device-independent bitmap of twice the height (colour rows, then the transparency mask).
// Reading checks every size and offset against the data; images stored as PNG are passed over.

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::user {

struct IconImage {
    int width = 0;
    int height = 0;
    POINT hotspot; // cursors only
    std::vector<uint32_t> pixels; // top row first, 0xAARRGGBB
    std::vector<uint8_t> transparent; // 1 where the mask lets the background through
    bool hasAlpha = false;
};

// The image nearest to the wanted size (the largest colour depth among equals).
std::optional<IconImage> readIconFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight);

} // namespace platform::user
