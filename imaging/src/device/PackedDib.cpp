#include "PackedDib.h"

namespace packeddib {

namespace {

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaskBytes = 12;
constexpr uint32_t kLargestPaletteEntries = 256;

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

std::optional<Layout> ReadLayout(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < 4)
        return std::nullopt;
    Layout layout;
    layout.headerSize = Get32(block);
    if (layout.headerSize == kCoreHeaderSize) {
        if (size < kCoreHeaderSize)
            return std::nullopt;
        layout.width = Get16(block + 4);
        layout.height = Get16(block + 6);
        layout.bitCount = Get16(block + 10);
        layout.paletteEntrySize = 3;
    } else if (layout.headerSize >= kInfoHeaderSize && layout.headerSize <= size) {
        layout.width = static_cast<int32_t>(Get32(block + 4));
        layout.height = static_cast<int32_t>(Get32(block + 8));
        layout.bitCount = Get16(block + 14);
        layout.compression = Get32(block + 16);
        layout.sizeImage = Get32(block + 20);
        layout.xPelsPerMeter = static_cast<int32_t>(Get32(block + 24));
        layout.yPelsPerMeter = static_cast<int32_t>(Get32(block + 28));
        layout.colorsUsed = Get32(block + 32);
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
            layout.masks[i] = Get32(block + masksAt + 4 * i);
        if (layout.headerSize == kInfoHeaderSize)
            offset += kMaskBytes;
    }

    layout.paletteOffset = offset;
    if (layout.bitCount <= 8) {
        if (layout.colorsUsed == 0)
            layout.colorsUsed = 1u << layout.bitCount;
        if (layout.colorsUsed > kLargestPaletteEntries)
            return std::nullopt;
        offset += layout.paletteEntrySize * layout.colorsUsed;
    } else {
        layout.colorsUsed = 0;
    }
    if (offset > size)
        return std::nullopt;
    layout.pixelOffset = offset;
    return layout;
}

} // namespace packeddib
