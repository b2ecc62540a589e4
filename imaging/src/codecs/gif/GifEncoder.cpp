/*
 * Writes GIF streams from one indexed picture, one true-colour picture or several frames. The
 * order is the same in each case: a header with the screen size and perhaps a global table, then
 * for each frame a graphic control block and a body holding the descriptor, an optional local
 * table and the code stream, and at the end a ';'. Pictures above 8 bits per pixel are cut into
 * small tiles, each a frame with its own palette, so that no colours are merged. Single writes are
 * not tested; the writer's finish() gives the result for the whole stream.
 */
#include "imaging/PictureGIF.h"

#include "../CodecIo.h"
#include "GifCompressors.h"
#include "GifRows.h"
#include "imaging/ByteStream.h"
#include "imaging/FileStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kGifType = 2;
// 17 by 15 is 255 pixels, so a tile whose pixels all differ still fits a palette of 256, with
// entry 0 left over for the transparent colour.
constexpr int kTileWidth = 17;
constexpr int kTileHeight = 15;

enum class Compressor : DWORD { Lzw = 0, None = 1, RunLength = 2 };

// The first entry of a palette of 256 that holds each colour, its alpha aside.
class FirstEntries {
public:
    explicit FirstEntries(const RGBQUAD* palette)
    {
        for (uint32_t i = 0; i < 256; ++i) {
            // Adding 1 keeps black, whose key is 0, apart from a free slot. A repeated colour
            // finds its slot taken and keeps the earlier entry.
            const uint32_t wanted = key(palette[i]) + 1;
            uint32_t s = slot(wanted);
            while (m_keys[s] != 0 && m_keys[s] != wanted)
                s = (s + 1) % kSlots;
            if (m_keys[s] == 0) {
                m_keys[s] = wanted;
                m_entries[s] = static_cast<BYTE>(i);
            }
        }
    }
    // A colour that is in the palette (any other gives entry 0).
    BYTE of(const RGBQUAD& color) const
    {
        const uint32_t wanted = key(color) + 1;
        // At most 256 of the 512 slots are filled, so the probe ends at a free slot even for an
        // absent colour.
        uint32_t s = slot(wanted);
        while (m_keys[s] != 0 && m_keys[s] != wanted)
            s = (s + 1) % kSlots;
        return m_entries[s];
    }

private:
    // Twice the entries, so that probes stay short; 0 marks a free slot, keys are colour + 1.
    static constexpr uint32_t kSlots = 512;

    static uint32_t key(const RGBQUAD& c)
    {
        return uint32_t{c.rgbRed} << 16 | uint32_t{c.rgbGreen} << 8 | c.rgbBlue;
    }
    static uint32_t slot(uint32_t k) { return (k * 2654435761u) >> 23; }

    std::array<uint32_t, kSlots> m_keys{};
    std::array<BYTE, kSlots> m_entries{};
};

void writePalette(codecio::Writer& out, const CPicture& picture)
{
    uint8_t table[256 * 3] = {};
    const DWORD count = std::min<DWORD>(picture.GetNumColors(), 256);
    if (const RGBQUAD* palette = picture.GetPalette()) {
        for (DWORD i = 0; i < count; ++i) {
            table[i * 3] = palette[i].rgbRed;
            table[i * 3 + 1] = palette[i].rgbGreen;
            table[i * 3 + 2] = palette[i].rgbBlue;
        }
    }
    out.bytes(table, count * 3);
}

void writeHeader(codecio::Writer& out, const CPicture& picture)
{
    out.bytes("GIF89a", 6);
    out.u16(picture.GetWidth());
    out.u16(picture.GetHeight());
    // Bit 7 announces a global table and the low three bits n its size, 2 << n: 0x80 means 2
    // entries, 0xE3 means 16 and 0xE7 means 256. The table must have that length, as a reader
    // finds the next block by it. 0x11 has bit 7 clear: no global table.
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
    // Disposal fills bits 2 to 4 and transparency bit 0, so disposal 2 with a transparent index
    // gives 9. The index byte below is written either way but counts only when bit 0 is set.
    out.u8(((disposal & 7) << 2) | (picture.IsTransparent() ? 1 : 0));
    out.u16(picture.GetFrameDelay());
    out.u8(static_cast<uint32_t>(picture.GetTransIndex()));
    out.u8(0);
}

void writeComment(codecio::Writer& out, const char* comment)
{
    // The comment goes into a single sub-block, whose size byte can hold no more than 255.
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
        // For 8 bits this is 0x87, a local table of 2 << 7 = 256 entries.
        out.u8(0x80 + (bits - 1));
        writePalette(out, picture);
    } else {
        out.u8(0);
    }
    // GIF has no code size below 2, so a 1-bit picture uses 2 and the compressor gets initBits 3.
    const int codeSize = std::max(bits, 2);
    out.u8(static_cast<uint32_t>(codeSize));

    const LONG width = static_cast<LONG>(picture.GetWidth());
    const LONG height = static_cast<LONG>(picture.GetHeight());
    // Rows are kept bottom row first.
    GifPixelSource pixels(static_cast<size_t>(width), static_cast<size_t>(height),
        [&picture, width, height, bits](size_t row, uint8_t* indices) {
            const LONG y = height - 1 - static_cast<LONG>(row);
            if (picture.IsIndexed() && (bits == 1 || bits == 4 || bits == 8)) {
                gifUnpackLine(picture.GetBits(static_cast<DWORD>(y)), width, bits, indices);
                return;
            }
            for (LONG x = 0; x < width; ++x)
                indices[x] = picture.GetPixelIndex(x, y);
        });
    // The low byte of the option selects the compressor; values not listed fall back to LZW.
    switch (static_cast<Compressor>(picture.GetCodecOption(kGifType) & 0xFF)) {
    case Compressor::None:
        gifCompressNone(codeSize + 1, pixels, out);
        break;
    case Compressor::RunLength:
        gifCompressRle(codeSize + 1, pixels, out);
        break;
    default:
        gifCompressLzw(codeSize + 1, pixels, out);
        break;
    }
    // The compressors flush their last sub-block but leave the zero byte that ends the image data
    // to this line.
    out.u8(0);
}

} // namespace

bool CPictureGIF::Encode(FILE* file)
{
    CFileStream stream(file);
    // A null file is passed on as a null stream, so the stream overload handles that case and the
    // wrapper goes unused.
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

// A picture of 20 by 16 becomes four frames: 17x15, 3x15, 17x1 and 3x1. The missing global table
// and a first frame smaller than the screen are what the decoder goes by when it joins such tiles
// into a 24-bit picture.
bool CPictureGIF::EncodeRGB(CByteStream& stream)
{
    codecio::Writer out(stream);
    writeHeader(out, *this);
    writeComment(out, m_comment);

    const LONG width = static_cast<LONG>(GetWidth());
    const LONG height = static_cast<LONG>(GetHeight());
    const bool transparent = IsTransparent();
    // One tile picture serves every tile of its size: each tile writes the same palette entries
    // and pixels, and a picture of hundreds of tiles then makes a few.
    CPictureGIF tile;
    for (LONG top = 0; top < height; top += kTileHeight) {
        const LONG tileHeight = std::min<LONG>(kTileHeight, height - top);
        for (LONG left = 0; left < width; left += kTileWidth) {
            const LONG tileWidth = std::min<LONG>(kTileWidth, width - left);
            if (!tile.IsValid() || tile.GetWidth() != static_cast<DWORD>(tileWidth)
                || tile.GetHeight() != static_cast<DWORD>(tileHeight)) {
                tile.Destroy();
                tile.CopyInfo(*this);
                if (!tile.Create(
                        static_cast<DWORD>(tileWidth), static_cast<DWORD>(tileHeight), 8, kGifType)) {
                    SetLastError(tile.GetLastError());
                    return false;
                }
            }
            RGBQUAD* palette = tile.GetPalette();
            // A pixel of the transparent colour then matches entry 0 before its own entry, and so
            // gets the index that is marked transparent below.
            if (transparent)
                palette[0] = GetTransColor();
            // Palette entry 1 + row * 17 + column holds that pixel's colour (rows from the
            // tile's bottom); equal colours then share the first such entry. The rows are read
            // directly: a picture one pixel high and thousands wide is hundreds of tiles.
            for (LONG r = 0; r < tileHeight; ++r) {
                // Tile row 0 is the tile's bottom row. In a picture 20 high, the tile at top 0
                // starts at stored row 19 - 14 = 5 and the one at top 15 at row 0.
                const BYTE* from
                    = GetBits(static_cast<DWORD>(height - 1 - (top + tileHeight - 1 - r))) + 3 * left;
                for (LONG c = 0; c < tileWidth; ++c, from += 3)
                    palette[1 + r * kTileWidth + c] = RGBQUAD{from[0], from[1], from[2], 0};
            }
            const FirstEntries first(palette);
            for (LONG r = 0; r < tileHeight; ++r) {
                BYTE* to = tile.GetBits(static_cast<DWORD>(r));
                for (LONG c = 0; c < tileWidth; ++c)
                    to[c] = first.of(palette[1 + r * kTileWidth + c]);
            }
            // The tile object is reused, so its index and offset must be set before the two
            // writers below read them.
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
    // All pictures are checked before the first write, so a rejected call puts nothing into the
    // stream.
    for (int i = 0; i < count; ++i) {
        if (!pictures[i]->IsValid() || pictures[i]->GetBpp() > 8) {
            SetLastError("multipage GIF needs pictures of up to 8 bits per pixel");
            return false;
        }
    }
    codecio::Writer out(*stream);
    CPictureGIF first;
    first.Ghost(pictures[0]);
    // The first picture gives the screen size and the global table. The decoder draws only frames
    // that lie wholly on that screen.
    writeHeader(out, first);
    // m_loops counts plays, while the block counts repeats: 3 is written as 2, 1 needs no block,
    // and 0 stays 0, which players take as endless.
    if (m_loops != 1)
        writeLoopExtension(out, std::max<LONG>(m_loops - 1, 0));
    writeGraphicControl(out, first, m_disposal);
    writeComment(out, m_comment);
    writeBody(out, first, false);
    for (int i = 1; i < count; ++i) {
        CPictureGIF frame;
        frame.Ghost(pictures[i]);
        writeGraphicControl(out, frame, m_disposal);
        // Without a local table this frame's indices are looked up in the first picture's palette,
        // so the pictures must then share their colours.
        writeBody(out, frame, localColorMap);
    }
    out.u8(';');
    if (!out.finish()) {
        SetLastError("Write Error in GIF file");
        return false;
    }
    return true;
}
