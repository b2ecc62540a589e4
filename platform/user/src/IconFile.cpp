/*
 * Picks one image from an icon or cursor file held in memory and unpacks it to 32-bit pixels with
 * a transparency flag for each. readIconFile checks the directory, ranks its entries by how well
 * they fit the wanted size and passes them to decode in that order. An entry that decode rejects
 * gives way to the next best. The image keeps its stored size, so callers must be ready for one
 * that differs from what they asked for.
 */
#include "IconFile.h"

#include <algorithm>
#include <cstdlib>

namespace platform::user {

namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr int kLargestIcon = 256;

// Built from single bytes, so neither the alignment of the data nor the byte order of the machine
// matters.
uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Entry {
    int width = 0;
    int height = 0;
    int bits = 0;
    POINT hotspot;
    uint32_t size = 0;
    uint32_t offset = 0;
};

std::optional<IconImage> decode(const uint8_t* data, size_t size, const Entry& e, bool cursor)
{
    // Subtracting avoids a 32-bit sum that could wrap: offset 0xFFFFFFF0 plus size 0x20 would give
    // 0x10 and seem to fit. The 40 bytes cover the header fields read below.
    if (e.offset > size || e.size > size - e.offset || e.size < 40)
        return std::nullopt;
    const uint8_t* dib = data + e.offset;
    const size_t available = e.size;
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    // Images stored as PNG are not decoded, so the caller moves on to its next entry.
    if (std::equal(kPng, kPng + 4, dib))
        return std::nullopt;
    const uint32_t headerSize = u32(dib);
    const auto width = static_cast<int32_t>(u32(dib + 4));
    // The stored height counts the colour rows and the mask rows together: 64 for an icon 32
    // pixels high.
    const auto doubledHeight = static_cast<int32_t>(u32(dib + 8));
    const int bpp = u16(dib + 14);
    const uint32_t compression = u32(dib + 16);
    uint32_t colours = u32(dib + 32);
    if (headerSize < 40 || headerSize > available || width <= 0 || width > kLargestIcon || doubledHeight <= 0
        || doubledHeight > 2 * kLargestIcon || doubledHeight % 2 != 0 || compression != 0)
        return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return std::nullopt;
    const int height = doubledHeight / 2;
    // A missing or oversized count means a full palette, such as 16 colours at 4 bits.
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp)))
        colours = 1u << bpp;
    if (bpp > 8)
        colours = 0;
    const size_t paletteAt = headerSize;
    const size_t pixelsAt = paletteAt + size_t{colours} * 4;
    // Rows are padded to 4 bytes. At width 17 and 4 bits, 68 bits take 12 bytes, while the mask
    // row takes 4.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t maskAt = pixelsAt + stride * static_cast<size_t>(height);
    // The palette, pixels and mask must all end inside the entry, because the loops below index
    // them without further checks.
    if (maskAt + maskStride * static_cast<size_t>(height) > available)
        return std::nullopt;

    IconImage image;
    image.width = width;
    image.height = height;
    // An icon has no stored hotspot and gets its centre.
    image.hotspot = cursor ? e.hotspot : POINT{width / 2, height / 2};
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    image.transparent.resize(image.pixels.size());
    for (int y = 0; y < height; ++y) {
        // Rows are stored from the bottom.
        const uint8_t* row = dib + pixelsAt + stride * static_cast<size_t>(height - 1 - y);
        const uint8_t* maskRow = dib + maskAt + maskStride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bpp == 32) {
                pixel = u32(row + 4 * static_cast<size_t>(x));
                // A single pixel with nonzero alpha makes the whole image count as having alpha.
                if (pixel >> 24)
                    image.hasAlpha = true;
            } else if (bpp == 24) {
                const uint8_t* p = row + 3 * static_cast<size_t>(x);
                pixel = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8)
                    | p[0];
            } else {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12, so
                // byte 1 is shifted by 0 and its low half is the index.
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bpp);
                const unsigned index
                    = (row[bit / 8] >> (8 - bpp - static_cast<int>(bit % 8))) & ((1u << bpp) - 1);
                // An index beyond a shortened palette leaves the pixel at 0.
                if (index < colours) {
                    const uint8_t* q = dib + paletteAt + 4 * size_t{index};
                    pixel = 0xFF000000u | (static_cast<uint32_t>(q[2]) << 16)
                        | (static_cast<uint32_t>(q[1]) << 8) | q[0];
                }
            }
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            image.pixels[at] = pixel;
            image.transparent[at] = (maskRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    // Real alpha replaces the mask. A 32-bit image whose alpha is zero throughout keeps the mask
    // instead, as it would otherwise vanish entirely.
    if (image.hasAlpha)
        for (size_t i = 0; i < image.pixels.size(); ++i)
            image.transparent[i] = (image.pixels[i] >> 24) == 0 ? 1 : 0;
    return image;
}

} // namespace

std::optional<IconImage> readIconFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight)
{
    if (!data || size < kDirectoryHeader || u16(data) != 0)
        return std::nullopt;
    const uint16_t type = u16(data + 2);
    const uint16_t count = u16(data + 4);
    if ((type != 1 && type != 2) || count == 0 || kDirectoryHeader + size_t{count} * kDirectoryEntry > size)
        return std::nullopt;
    const bool cursor = type == 2;
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* p = data + kDirectoryHeader + size_t{i} * kDirectoryEntry;
        Entry e;
        // The size is a single byte, so 256 is stored as 0.
        e.width = p[0] ? p[0] : 256;
        e.height = p[1] ? p[1] : 256;
        // In an icon these bytes hold planes and colour depth, which is why decode uses the
        // hotspot only for cursors.
        e.hotspot = POINT{u16(p + 4), u16(p + 6)};
        // Cursors have no depth in the directory, so they are ranked by size alone.
        e.bits = cursor ? 0 : u16(p + 6);
        e.size = u32(p + 8);
        e.offset = u32(p + 12);
        entries.push_back(e);
    }
    // Nearest in size first, then deepest in colour.
    auto distance
        = [&](const Entry& e) { return std::abs(e.width - wantedWidth) + std::abs(e.height - wantedHeight); };
    // For a wanted 32 by 32, entries of 16 by 16 and 48 by 48 are both 32 away, and the deeper one
    // wins. Full ties keep the file's order.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return distance(a) != distance(b) ? distance(a) < distance(b) : a.bits > b.bits;
    });
    for (const Entry& e : entries)
        if (auto image = decode(data, size, e, cursor))
            return image;
    return std::nullopt;
}

} // namespace platform::user
