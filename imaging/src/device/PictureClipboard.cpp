// Pictures from packed device-independent bitmaps in global memory blocks, the form the
// clipboard hands them over in.

#include "../codecs/bmp/BmpRle.h"
#include "PackedDib.h"
#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kMessageBadBlock[] = "DIB block shorter than its header claims";
constexpr char kMessageCompressionNotSupported[] = "compression type not supported";
constexpr char kMessageUnknownCompression[] = "unknown compression";

constexpr DWORD kDefaultDpi = 96;

LONG DpiOf(int32_t pelsPerMeter)
{
    if (pelsPerMeter == 0)
        return kDefaultDpi;
    return static_cast<LONG>(std::floor(pelsPerMeter * 0.0254 + 0.5));
}

bool IsDibDepth(uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24
        || bitCount == 32;
}

} // namespace

bool CPicture::CreateFromHANDLE(HANDLE handle)
{
    if (!Destroy())
        return false;
    const size_t size = GlobalSize(handle);
    if (size == 0)
        return false;
    const auto* block = static_cast<const uint8_t*>(GlobalLock(handle));
    if (block == nullptr)
        return false;

    using packeddib::Compression;
    const auto read = [&]() -> bool {
        const auto layout = packeddib::ReadLayout(block, size);
        if (!layout || !IsDibDepth(layout->bitCount)) {
            SetLastError(kMessageBadBlock);
            return false;
        }
        const auto compression = static_cast<Compression>(layout->compression);
        const uint16_t bitCount = layout->bitCount;
        const bool widened = bitCount == 16 || bitCount == 32;
        const bool runs = (compression == Compression::Rle8 && bitCount == 8)
            || (compression == Compression::Rle4 && bitCount == 4);
        if (widened && compression != Compression::Rgb && compression != Compression::Bitfields) {
            SetLastError(kMessageUnknownCompression);
            return false;
        }
        if (!widened && !runs && compression != Compression::Rgb) {
            SetLastError(kMessageCompressionNotSupported);
            return false;
        }

        // Rows stored as they are must all be in the block before memory is taken for them.
        const uint8_t* pixels = block + layout->pixelOffset;
        const size_t available = size - layout->pixelOffset;
        if (!runs && layout->width > 0 && layout->height > 0) {
            const uint64_t width = static_cast<uint64_t>(layout->width);
            const uint64_t stride = bitCount == 16 ? (width + 1) / 2 * 4
                : bitCount == 32                   ? width * 4
                                                   : (width * bitCount + 31) / 32 * 4;
            if (available / static_cast<uint64_t>(layout->height) < stride) {
                SetLastError(kMessageBadBlock);
                return false;
            }
        }

        if (GetEscape() == -1) {
            // Header-only mode: the declared size, with no memory taken for it, so that a caller
            // can refuse a huge picture (run-length rows may declare gigabytes in a few bytes).
            if (layout->width <= 0 || layout->height <= 0) {
                SetLastError(kMessageBadBlock);
                return false;
            }
            m_header.biWidth = layout->width;
            m_header.biHeight = layout->height;
            m_header.biBitCount = widened ? 24 : bitCount;
            SetLastError("output dimensions returned");
            return true;
        }

        // Create refuses sizes of 0 and, as huge unsigned values, negative ones (top-down rows).
        if (Create(static_cast<DWORD>(layout->width), static_cast<DWORD>(layout->height), bitCount)
            == nullptr)
            return false;
        SetXDPI(DpiOf(layout->xPelsPerMeter));
        SetYDPI(DpiOf(layout->yPelsPerMeter));

        if (bitCount <= 8) {
            RGBQUAD* palette = GetPalette();
            const DWORD entries = std::min<DWORD>(layout->colorsUsed, GetNumColors());
            for (DWORD i = 0; i < entries; ++i) {
                const uint8_t* entry = block + layout->paletteOffset + layout->paletteEntrySize * i;
                palette[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
            }
        }

        if (bitCount == 32)
            return Bitfield2RGB(pixels, 0, 0, 0, 32);
        if (bitCount == 16) {
            const bool ownMasks = compression == Compression::Bitfields;
            const uint32_t red = ownMasks ? layout->masks[0] : 0x7C00;
            const uint32_t green = ownMasks ? layout->masks[1] : 0x03E0;
            const uint32_t blue = ownMasks ? layout->masks[2] : 0x001F;
            // Masks wider than a 16-bit pixel, or empty ones, describe no colour.
            const bool ok = red <= 0xFFFF && green <= 0xFFFF && blue <= 0xFFFF
                && Bitfield2RGB(
                    pixels, static_cast<WORD>(red), static_cast<WORD>(green), static_cast<WORD>(blue), 16);
            if (!ok)
                SetLastError(kMessageUnknownCompression);
            return ok;
        }
        if (!runs) {
            std::memcpy(m_info.pixels, pixels, m_header.biSizeImage);
            return true;
        }
        // The runs are read from the block in place; the decoders drop whatever would land
        // outside the rows.
        const size_t runBytes
            = layout->sizeImage != 0 ? std::min<size_t>(layout->sizeImage, available) : available;
        CMemoryStream stream(const_cast<uint8_t*>(pixels), static_cast<uint32_t>(runBytes));
        if (compression == Compression::Rle8)
            decodeBmpRle8(stream, *this);
        else
            decodeBmpRle4(stream, *this);
        return true;
    };

    const bool ok = read();
    GlobalUnlock(handle);
    // A block that could not be read leaves no half-made picture behind.
    if (!ok)
        Destroy();
    return ok;
}
