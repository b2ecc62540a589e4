#include "imaging/PictureGIF.h"

#include "../CodecIo.h"
#include "GifCompressors.h"
#include "imaging/ByteStream.h"
#include "imaging/FileStream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kGifType = 2;
constexpr int kTileWidth = 17;
constexpr int kTileHeight = 15;

enum class Compressor : DWORD { Lzw = 0, None = 1, RunLength = 2 };

void writePalette(codecio::Writer& out, const CPicture& picture)
{
    uint8_t table[256 * 3];
    const DWORD count = std::min<DWORD>(picture.GetNumColors(), 256);
    for (DWORD i = 0; i < count; ++i) {
        const RGBQUAD c = picture.GetPaletteColor(static_cast<BYTE>(i));
        table[i * 3] = c.rgbRed;
        table[i * 3 + 1] = c.rgbGreen;
        table[i * 3 + 2] = c.rgbBlue;
    }
    out.bytes(table, count * 3);
}

void writeHeader(codecio::Writer& out, const CPicture& picture)
{
    out.bytes("GIF89a", 6);
    out.u16(picture.GetWidth());
    out.u16(picture.GetHeight());
    switch (picture.GetBpp()) {
    case 1:
        out.u8(0x80);
        break;
    case 4:
        out.u8(0xE3);
        break;
    case 8:
        out.u8(0xE7);
        break;
    default:
        out.u8(0x11);
        break;
    }
    out.u8(0); // background index
    out.u8(0); // aspect ratio
    writePalette(out, picture);
}

void writeGraphicControl(codecio::Writer& out, const CPicture& picture, LONG disposal)
{
    const uint8_t header[] = {0x21, 0xF9, 0x04};
    out.bytes(header, sizeof header);
    out.u8(((disposal & 7) << 2) | (picture.IsTransparent() ? 1 : 0));
    out.u16(picture.GetFrameDelay());
    out.u8(static_cast<uint32_t>(picture.GetTransIndex()));
    out.u8(0);
}

void writeComment(codecio::Writer& out, const char* comment)
{
    const size_t length = strnlen(comment, 255);
    if (length == 0)
        return;
    out.u8(0x21);
    out.u8(0xFE);
    out.u8(static_cast<uint32_t>(length));
    out.bytes(comment, length);
    out.u8(0);
}

void writeLoopExtension(codecio::Writer& out, LONG loops)
{
    const uint8_t header[]
        = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01};
    out.bytes(header, sizeof header);
    out.u16(static_cast<uint32_t>(loops));
    out.u8(0);
}

// The image descriptor, the optional local table and the code stream, pixels top row
// first and left to right. Never interlaced.
void writeBody(codecio::Writer& out, const CPicture& picture, bool localColorMap)
{
    LONG left = 0;
    LONG top = 0;
    picture.GetOffset(&left, &top);
    out.u8(0x2C);
    out.u16(static_cast<uint32_t>(left));
    out.u16(static_cast<uint32_t>(top));
    out.u16(picture.GetWidth());
    out.u16(picture.GetHeight());
    const int bits = picture.GetBpp();
    if (localColorMap) {
        out.u8(0x80 + (bits - 1));
        writePalette(out, picture);
    } else {
        out.u8(0);
    }
    const int codeSize = std::max(bits, 2);
    out.u8(static_cast<uint32_t>(codeSize));

    const LONG width = static_cast<LONG>(picture.GetWidth());
    LONG x = 0;
    LONG y = static_cast<LONG>(picture.GetHeight()) - 1;
    const GifPixelSource next = [&]() -> int {
        if (y < 0)
            return -1;
        const int index = picture.GetPixelIndex(x, y);
        if (++x == width) {
            x = 0;
            --y;
        }
        return index;
    };
    switch (static_cast<Compressor>(picture.GetCodecOption(kGifType))) {
    case Compressor::None:
        gifCompressNone(codeSize + 1, next, out);
        break;
    case Compressor::RunLength:
        gifCompressRle(codeSize + 1, next, out);
        break;
    default:
        gifCompressLzw(codeSize + 1, next, out);
        break;
    }
    out.u8(0);
}

} // namespace

bool CPictureGIF::Encode(FILE* file)
{
    CFileStream stream(file);
    return Encode(file == nullptr ? nullptr : &stream);
}

bool CPictureGIF::Encode(FILE* file, CPicture** pictures, int count, bool localColorMap)
{
    CFileStream stream(file);
    return Encode(file == nullptr ? nullptr : &stream, pictures, count, localColorMap);
}

bool CPictureGIF::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (GetBpp() > 8)
        return EncodeRGB(*stream);
    return EncodeOne(*stream);
}

bool CPictureGIF::EncodeOne(CByteStream& stream)
{
    codecio::Writer out(stream);
    writeHeader(out, *this);
    writeGraphicControl(out, *this, m_disposal);
    writeComment(out, m_comment);
    writeBody(out, *this, false);
    out.u8(';');
    if (!out.finish()) {
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}

bool CPictureGIF::EncodeRGB(CByteStream& stream)
{
    codecio::Writer out(stream);
    writeHeader(out, *this);
    writeComment(out, m_comment);

    const LONG width = static_cast<LONG>(GetWidth());
    const LONG height = static_cast<LONG>(GetHeight());
    const bool transparent = IsTransparent();
    for (LONG top = 0; top < height; top += kTileHeight) {
        const LONG tileHeight = std::min<LONG>(kTileHeight, height - top);
        for (LONG left = 0; left < width; left += kTileWidth) {
            const LONG tileWidth = std::min<LONG>(kTileWidth, width - left);
            CPictureGIF tile;
            tile.CopyInfo(*this);
            if (!tile.Create(static_cast<DWORD>(tileWidth), static_cast<DWORD>(tileHeight), 8, kGifType)) {
                SetLastError(tile.GetLastError());
                return false;
            }
            if (transparent)
                tile.SetPaletteColor(0, GetTransColor());
            // Palette entry 1 + row * 17 + column holds that pixel's colour (rows from the
            // tile's bottom); equal colours then share the first such entry.
            for (LONG r = 0; r < tileHeight; ++r) {
                const LONG sourceY = height - 1 - (top + tileHeight - 1 - r);
                for (LONG c = 0; c < tileWidth; ++c) {
                    RGBQUAD color = GetPixelColor(left + c, sourceY, false);
                    color.rgbReserved = 0;
                    tile.SetPaletteColor(static_cast<BYTE>(1 + r * kTileWidth + c), color);
                }
            }
            for (LONG r = 0; r < tileHeight; ++r) {
                const LONG sourceY = height - 1 - (top + tileHeight - 1 - r);
                for (LONG c = 0; c < tileWidth; ++c) {
                    RGBQUAD color = GetPixelColor(left + c, sourceY, false);
                    color.rgbReserved = 0;
                    tile.SetPixelIndex(c, r, tile.GetNearestIndex(color));
                }
            }
            tile.SetTransIndex(transparent ? 0 : -1);
            tile.SetOffset(left, top);
            writeGraphicControl(out, tile, m_disposal);
            writeBody(out, tile, true);
        }
    }
    out.u8(';');
    if (!out.finish()) {
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}

bool CPictureGIF::Encode(CByteStream* stream, CPicture** pictures, int count, bool localColorMap)
{
    if (stream == nullptr) {
        SetLastError("invalid file pointer");
        return false;
    }
    if (pictures == nullptr || count <= 0 || pictures[0] == nullptr) {
        SetLastError("multipage GIF, no images!");
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (pictures[i] == nullptr) {
            SetLastError("Bad image pointer");
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!pictures[i]->IsValid() || pictures[i]->GetBpp() > 8) {
            SetLastError("multipage GIF needs pictures of up to 8 bits per pixel");
            return false;
        }
    }
    codecio::Writer out(*stream);
    CPictureGIF first;
    first.Ghost(pictures[0]);
    writeHeader(out, first);
    if (m_loops != 1)
        writeLoopExtension(out, std::max<LONG>(m_loops - 1, 0));
    writeGraphicControl(out, first, m_disposal);
    writeComment(out, m_comment);
    writeBody(out, first, false);
    for (int i = 1; i < count; ++i) {
        CPictureGIF frame;
        frame.Ghost(pictures[i]);
        writeGraphicControl(out, frame, m_disposal);
        writeBody(out, frame, localColorMap);
    }
    out.u8(';');
    if (!out.finish()) {
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}
