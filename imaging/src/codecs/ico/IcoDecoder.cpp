/*
 * Reads one picture, the one GetFrame names, from an icon or cursor file: the directory and its
 * entries, then the chosen image's header, palette, colour rows and mask, which must be read in
 * that order because they follow each other in the stream. The mask then becomes transparency: a
 * transparent colour or an unused palette index where one fits, else an alpha channel. A failure
 * before the pixels returns false, while a palette, rows or mask cut short still give a picture.
 */
#include "imaging/PictureICO.h"

#include "../CodecIo.h"
#include "../bmp/BitmapInfo.h"
#include "IconFile.h"
#include "imaging/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kIcoType = 4;

bool sameColor(const RGBQUAD& a, const RGBQUAD& b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed
        && a.rgbReserved == b.rgbReserved;
}

} // namespace

CPictureICO::CPictureICO()
    : CPicture(kIcoType)
{ }

bool CPictureICO::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    // Image offsets count from the directory's first byte, which need not be the start of the
    // stream.
    const LONG start = stream->Tell();
    uint8_t directory[iconfile::kDirectorySize];
    if (!codecio::readExact(*stream, directory, sizeof directory))
        return false;
    const uint16_t reserved = codecio::get16(directory);
    const auto type = static_cast<iconfile::ResourceType>(codecio::get16(directory + 2));
    const uint16_t count = codecio::get16(directory + 4);
    if (reserved != 0 || (type != iconfile::ResourceType::Icon && type != iconfile::ResourceType::Cursor))
        return false;

    // Set before the frame number is checked, so the count is there even when that frame does not
    // exist.
    m_info.numFrames = count;
    std::vector<uint8_t> entries(static_cast<size_t>(count) * iconfile::kEntrySize);
    if (!codecio::readExact(*stream, entries.data(), entries.size()))
        return false;
    if (GetFrame() < 0 || GetFrame() >= count)
        return false;
    const iconfile::Entry entry
        = iconfile::parseEntry(&entries[static_cast<size_t>(GetFrame()) * iconfile::kEntrySize]);

    uint8_t headerBytes[bitmapinfo::kSize];
    if (!stream->Seek(static_cast<int32_t>(start + entry.imageOffset), SEEK_SET)
        || !codecio::readExact(*stream, headerBytes, sizeof headerBytes)) {
        SetLastError("Can't read icon image");
        return false;
    }
    // Only the bit count is used from here; the size comes from the directory entry, since an icon
    // header's height also counts the mask rows.
    const BITMAPINFOHEADER header = bitmapinfo::parse(headerBytes);
    if (GetEscape() == -1) {
        // Header-only mode: the size, with no memory taken for the pixels.
        m_header.biWidth = static_cast<LONG>(entry.width);
        m_header.biHeight = static_cast<LONG>(entry.height);
        m_header.biBitCount = header.biBitCount;
        SetLastError("output dimensions returned");
        return true;
    }
    if (!Create(entry.width, entry.height, header.biBitCount, kIcoType))
        return false; // Create's message is in the last-error text

    const LONG width = static_cast<LONG>(GetWidth());
    const LONG height = static_cast<LONG>(GetHeight());
    if (IsIndexed()) {
        std::vector<RGBQUAD> palette(GetNumColors());
        stream->Read(palette.data(), sizeof(RGBQUAD), palette.size());
        SetPalette(palette.data(), GetNumColors());
    }

    const size_t imageSize = static_cast<size_t>(GetEffWidth()) * GetHeight();
    if (header.biBitCount > 24) {
        // Blue, green, red and alpha per pixel.
        AlphaCreate();
        std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
        for (LONG y = 0; y < height; ++y) {
            const size_t got = stream->Read(row.data(), 1, row.size());
            // Pixels missing after a short read become black with alpha 0.
            std::memset(row.data() + got, 0, row.size() - got);
            BYTE* dest = GetBits(static_cast<DWORD>(y));
            for (LONG x = 0; x < width; ++x) {
                std::memcpy(dest + x * 3, &row[static_cast<size_t>(x) * 4], 3);
                AlphaSet(x, y, row[static_cast<size_t>(x) * 4 + 3]);
            }
        }
    } else {
        stream->Read(GetBits(0), 1, imageSize);
    }

    const size_t maskRow = iconfile::maskRowBytes(GetWidth());
    std::vector<uint8_t> mask(maskRow * GetHeight());
    // Without a complete mask the picture stays as its pixels gave it.
    if (!codecio::readExact(*stream, mask.data(), mask.size()))
        return true;
    // Mask and pixel rows share one order, so y means the same row in both. A set bit marks a
    // masked pixel: for x = 10 it is bit 0x20 of byte 1.
    auto masked = [&](LONG x, LONG y) {
        return (mask[static_cast<size_t>(y) * maskRow + static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0;
    };

    // Returning from here keeps the loops below from setting alpha to 0 everywhere.
    if (std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b == 0xFF; })) {
        SetTransIndex(0);
        Negative();
        return true;
    }

    // Asked before AlphaCreate, after which it would no longer tell whether the pixels brought
    // their own alpha. A channel made just for the mask is dropped again if nothing is masked.
    const bool hadAlpha = AlphaIsValid();
    AlphaCreate();
    bool anyMasked = false;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (masked(x, y)) {
                AlphaSet(x, y, 0);
                anyMasked = true;
            }
    if (!hadAlpha && !anyMasked)
        AlphaDelete();

    if (header.biBitCount == 24 || (header.biBitCount > 8 && header.biBitCount < 24)) {
        // One colour under every masked pixel becomes the transparent colour.
        bool first = true;
        // With nothing masked the search does not run and no transparent colour is set.
        bool uniform = anyMasked;
        RGBQUAD color{};
        for (LONG y = 0; y < height && uniform; ++y)
            for (LONG x = 0; x < width && uniform; ++x) {
                if (!masked(x, y))
                    continue;
                const RGBQUAD c = GetPixelColor(x, y, false);
                if (first)
                    color = c;
                else if (!sameColor(c, color))
                    uniform = false;
                first = false;
            }
        if (uniform) {
            SetTransColor(color);
            SetTransIndex(0);
            AlphaDelete();
        }
    } else if (IsIndexed()) {
        // The lowest index no pixel uses becomes the transparent one.
        std::vector<bool> used(GetNumColors(), false);
        // Masked pixels count as used too, since they take the new index only afterwards. If
        // indices 0, 1 and 3 occur, 2 is chosen; if none is free, the mask stays in the alpha
        // channel.
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                used[GetPixelIndex(x, y) % GetNumColors()] = true;
        const auto unused = std::find(used.begin(), used.end(), false);
        if (unused != used.end()) {
            const BYTE index = static_cast<BYTE>(unused - used.begin());
            for (LONG y = 0; y < height; ++y)
                for (LONG x = 0; x < width; ++x)
                    if (masked(x, y))
                        SetPixelIndex(x, y, index);
            if (anyMasked)
                SetTransIndex(index);
            AlphaDelete();
        }
    }
    return true;
}
