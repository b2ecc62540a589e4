/*
 * Writes a picture as an uncompressed TGA: header, then a 256-entry colour map for 8-bit pictures,
 * then the rows. Everything passes through one writer, whose outcome is asked for once at the end.
 * Rows go out in the picture's own bottom-up order, which the descriptor's default of zero
 * declares.
 */
#include "imaging/PictureTGA.h"

#include "../CodecIo.h"
#include "TgaHeader.h"
#include "imaging/ByteStream.h"

#include <vector>

bool CPictureTGA::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    // Turned away before anything is written, so the stream is left untouched.
    if (GetBpp() < 8) {
        SetLastError("Bit depth must be 8 or 24");
        return false;
    }
    const bool indexed = GetBpp() == 8;
    const bool alpha = !indexed && AlphaIsValid();
    tga::Header header;
    header.colorMapType = IsIndexed() ? 1 : 0;
    header.imageType
        = static_cast<uint8_t>(indexed ? tga::ImageType::ColorMapped : tga::ImageType::TrueColor);
    header.colorMapLength = indexed ? 256 : 0;
    header.colorMapEntrySize = indexed ? 24 : 0;
    header.width = static_cast<uint16_t>(GetWidth());
    header.height = static_cast<uint16_t>(GetHeight());
    header.pixelDepth = indexed ? 8 : (alpha ? 32 : 24);

    codecio::Writer out(*stream);
    tga::write(out, header);
    if (indexed) {
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            out.u8(c.rgbBlue);
            out.u8(c.rgbGreen);
            out.u8(c.rgbRed);
        }
    }
    const LONG width = static_cast<LONG>(GetWidth());
    // Counts pixel bytes alone, so any padding at the end of a picture row stays out of the file.
    const size_t plainBytes = static_cast<size_t>(width) * (GetBpp() / 8);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (DWORD y = 0; y < GetHeight(); ++y) {
        const BYTE* source = GetBits(y);
        if (!alpha) {
            out.bytes(source, plainBytes);
            continue;
        }
        for (LONG x = 0; x < width; ++x) {
            row[x * 4] = source[x * 3];
            row[x * 4 + 1] = source[x * 3 + 1];
            row[x * 4 + 2] = source[x * 3 + 2];
            // The picture's overall opacity is folded into each pixel: alpha 200 under a maximum
            // of 128 is stored as 200 * 128 / 255 = 100.
            row[x * 4 + 3] = static_cast<uint8_t>(AlphaGet(x, static_cast<LONG>(y)) * AlphaGetMax() / 255);
        }
        out.bytes(row.data(), row.size());
    }
    if (!out.finish()) {
        SetLastError("Can't write TGA file");
        return false;
    }
    return true;
}
