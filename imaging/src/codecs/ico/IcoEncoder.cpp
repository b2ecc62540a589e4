/*
 * Writes a picture to a stream as an icon file holding one image. The directory and its entry go
 * first, then a bitmap header, the palette if there is one, the colour rows and a 1-bit
 * transparency mask. The sizes are worked out before anything is written, because the entry states
 * the image's length ahead of its data. Colour rows and mask rows share the same y order, so they
 * line up.
 */
#include "imaging/PictureICO.h"

#include "../CodecIo.h"
#include "../bmp/BitmapInfo.h"
#include "IconFile.h"
#include "imaging/ByteStream.h"

#include <vector>

namespace {

// The entry keeps each side in one byte, so 255 is the largest that survives the cast.
constexpr DWORD kMaxSide = 255;

bool sameColor(const RGBQUAD& a, const RGBQUAD& b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed
        && a.rgbReserved == b.rgbReserved;
}

} // namespace

bool CPictureICO::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (GetWidth() > kMaxSide || GetHeight() > kMaxSide) {
        SetLastError("Can't save this image as icon");
        return false;
    }
    // An indexed depth without a palette can't be written.
    if (GetBpp() <= 8 && GetNumColors() == 0)
        return false;

    const LONG width = static_cast<LONG>(GetWidth());
    const LONG height = static_cast<LONG>(GetHeight());
    // A true-colour picture with an alpha channel is written with 32 bits.
    const WORD bits = (AlphaIsValid() && !IsIndexed()) ? 32 : GetBpp();
    // With 32 bits a row is a whole number of 4-byte units, so it needs no padding; other depths
    // take the stored row width.
    const uint32_t pixelBytes
        = bits == 32 ? static_cast<uint32_t>(width * height * 4) : GetEffWidth() * GetHeight();
    const size_t maskRow = iconfile::maskRowBytes(GetWidth());
    const uint32_t maskBytes = static_cast<uint32_t>(maskRow * GetHeight());

    codecio::Writer out(*stream);
    out.u16(0);
    out.u16(static_cast<uint32_t>(iconfile::ResourceType::Icon));
    out.u16(1);
    iconfile::Entry entry;
    entry.width = static_cast<uint8_t>(width);
    entry.height = static_cast<uint8_t>(height);
    // 256 colours wrap to 0 in this byte.
    entry.colorCount = static_cast<uint8_t>(GetNumColors());
    entry.bitCount = bits;
    // Must equal what is written below: header, 4 bytes a palette colour, pixels and mask.
    entry.bytesInImage
        = static_cast<uint32_t>(bitmapinfo::kSize) + 4 * GetNumColors() + pixelBytes + maskBytes;
    entry.imageOffset = iconfile::kFirstImageOffset;
    iconfile::writeEntry(out, entry);

    BITMAPINFOHEADER header;
    header.biSize = bitmapinfo::kSize;
    header.biWidth = width;
    header.biHeight = height * 2; // colour rows and mask rows
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biSizeImage = pixelBytes;
    bitmapinfo::write(out, header);

    if (IsIndexed())
        out.bytes(GetPalette(), GetPaletteSize());
    if (bits == 32) {
        std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
        for (LONG y = 0; y < height; ++y) {
            const BYTE* source = GetBits(static_cast<DWORD>(y));
            for (LONG x = 0; x < width; ++x) {
                // The stored pixels have 3 bytes each and alpha is kept apart, so the two are
                // interleaved here.
                row[x * 4] = source[x * 3];
                row[x * 4 + 1] = source[x * 3 + 1];
                row[x * 4 + 2] = source[x * 3 + 2];
                row[x * 4 + 3] = AlphaGet(x, y);
            }
            out.bytes(row.data(), row.size());
        }
    } else {
        out.bytes(GetBits(0), pixelBytes);
    }

    std::vector<uint8_t> mask;
    try {
        mask.assign(maskBytes, 0);
    } catch (...) {
        return false;
    }
    const bool alpha = AlphaIsValid();
    const bool paletteAlpha = AlphaPaletteIsValid();
    const bool transparent = GetTransIndex() != -1;
    const RGBQUAD transColor = GetTransColor();
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            // Any one source of transparency is enough. Only alpha 0 counts, and the transparent
            // colour is matched by value, not by palette index.
            const bool clear = (alpha && AlphaGet(x, y) == 0)
                || (paletteAlpha && GetPixelColor(x, y, true).rgbReserved == 0)
                || (transparent && sameColor(GetPixelColor(x, y, false), transColor));
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's byte 1.
            if (clear)
                mask[static_cast<size_t>(y) * maskRow + static_cast<size_t>(x) / 8]
                    |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    out.bytes(mask.data(), mask.size());
    if (!out.finish()) {
        SetLastError("Can't write icon file");
        return false;
    }
    return true;
}
