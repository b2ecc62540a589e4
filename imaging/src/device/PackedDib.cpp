/*
 * Turns the leading bytes of a packed DIB into sizes and offsets. One running offset steps past
 * the header, any masks stored after it and the colour table, and what it reaches is where the
 * rows start. Depth, dimensions and the length of the rows are not judged here, so the caller has
 * to check them.
 */
#include "PackedDib.h"

#include "../codecs/CodecIo.h"

namespace packeddib {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kLargestPaletteEntries = 256;

using codecio::get16;
using codecio::get32;

} // namespace

std::optional<Layout> ReadLayout(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < 4)
        return std::nullopt;
    Layout layout;
    layout.headerSize = get32(block);
    if (layout.headerSize == kCoreHeaderSize) {
        if (size < kCoreHeaderSize)
            return std::nullopt;
        // Core sizes are unsigned 16-bit, and compression keeps its default 0, so the mask step is
        // skipped.
        layout.width = get16(block + 4);
        layout.height = get16(block + 6);
        layout.bitCount = get16(block + 10);
        layout.paletteEntrySize = 3;
    } else if (layout.headerSize >= kInfoHeaderSize && layout.headerSize <= size) {
        layout.width = static_cast<int32_t>(get32(block + 4));
        layout.height = static_cast<int32_t>(get32(block + 8));
        layout.bitCount = get16(block + 14);
        layout.compression = get32(block + 16);
        layout.sizeImage = get32(block + 20);
        layout.xPelsPerMeter = static_cast<int32_t>(get32(block + 24));
        layout.yPelsPerMeter = static_cast<int32_t>(get32(block + 28));
        layout.colorsUsed = get32(block + 32);
    } else {
        return std::nullopt;
    }

    size_t offset = layout.headerSize;
    if (layout.compression == static_cast<uint32_t>(Compression::Bitfields)) {
        // A plain 40-byte header is followed by the masks; longer headers hold them.
        const size_t masksAt = kInfoHeaderSize;
        if (masksAt + kMaskBytes > size)
            return std::nullopt;
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = get32(block + masksAt + 4 * i);
        if (layout.headerSize == kInfoHeaderSize)
            offset += kMaskBytes;
    }

    layout.paletteOffset = offset;
    if (layout.bitCount <= 8) {
        if (layout.colorsUsed == 0)
            layout.colorsUsed = 1u << layout.bitCount;
        // Capping the count before multiplying keeps the offset small: 256 quads after a 40-byte
        // header put the rows at 40 + 4 * 256 = 1064.
        if (layout.colorsUsed > kLargestPaletteEntries)
            return std::nullopt;
        offset += layout.paletteEntrySize * layout.colorsUsed;
    } else {
        layout.colorsUsed = 0;
    }
    // An offset equal to the size passes, so size minus pixelOffset may be 0 but cannot wrap.
    if (offset > size)
        return std::nullopt;
    layout.pixelOffset = offset;
    return layout;
}

} // namespace packeddib
