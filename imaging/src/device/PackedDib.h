#pragma once

// The description at the start of a packed device-independent bitmap (a header, a colour
// table or channel masks, then the rows), as the clipboard and global memory blocks hold it.
// Every field is read byte by byte from a block of known length, never beyond it.

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace packeddib {

// The compressions a packed DIB may name, by their numbers in the header.
enum class Compression : uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    Bitfields = 3,
};

struct Layout {
    uint32_t headerSize = 0; // 12 for the old core header, 40 or more otherwise
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0; // entries of the colour table (depths up to 8)
    size_t paletteOffset = 0; // where the colour table starts
    size_t paletteEntrySize = 4; // quads after a full header, triples after a core header
    uint32_t masks[3] = {}; // red, green, blue of a bit-field picture
    size_t pixelOffset = 0; // where the rows start
};

// The layout of a block, or nothing when its header is not a DIB header or claims more
// bytes (header, masks, colour table) than the block holds.
std::optional<Layout> ReadLayout(const uint8_t* block, size_t size);

} // namespace packeddib
