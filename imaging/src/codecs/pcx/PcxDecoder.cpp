/*
 * Decodes a PCX stream into a picture of 24-bit colour, with alpha if there is a fourth plane, or
 * of palette indices. The header is checked first because its sizes set the row buffers and the
 * loop bounds. RunDecoder then expands one file row, holding all its planes, and that row is
 * turned into pixels before the next is read. The palette is settled last, since an 8-bit
 * single-plane file keeps it behind the pixel data. Format errors and cancelling are thrown as
 * Failure and end in one handler in Decode.
 */
#include "imaging/PicturePCX.h"

#include "../CodecIo.h"
#include "PcxHeader.h"
#include "imaging/ByteStream.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kPcxType = 7;

// Holds a bare pointer, so the message must outlive the throw; the ones used here are string
// literals.
struct Failure {
    const char* message;
};

// Decodes the run-length data one file row (all its planes) at a time; a run may go on
// into the next row.
class RunDecoder {
public:
    RunDecoder(CByteStream& stream, uint64_t total)
        : m_stream(stream)
        , m_remaining(total)
    { }

    void readRow(uint8_t* row, size_t length)
    {
        size_t filled = 0;
        while (filled < length) {
            // A count left from the previous call is used up before a new code is read: with rows
            // of 10 bytes, a run of 15 fills one row and leaves 5 for the next.
            if (m_count == 0) {
                uint8_t code = 0;
                if (m_stream.Read(&code, 1, 1) != 1)
                    throw Failure{"corrupted PCX"};
                if ((code & pcx::kRunFlag) == pcx::kRunFlag) {
                    // The low six bits give a length of 0 to 63. A run of 0 still consumes its
                    // value byte, and the loop then reads another code.
                    m_count = code & 0x3F;
                    // Checked before any byte is written out, so m_remaining cannot wrap below
                    // zero. A literal needs no check, as the row being filled is itself part of
                    // the total.
                    if (m_count > m_remaining)
                        throw Failure{"repeat count spans end of image"};
                    if (m_stream.Read(&m_value, 1, 1) != 1)
                        throw Failure{"corrupted PCX"};
                } else {
                    m_count = 1;
                    m_value = code;
                }
            }
            for (; m_count > 0 && filled < length; --m_count, --m_remaining)
                row[filled++] = m_value;
        }
    }

private:
    CByteStream& m_stream;
    uint64_t m_remaining;
    uint64_t m_count = 0;
    uint8_t m_value = 0;
};

// One plane of packed pixels into one index per pixel.
void unpackIndices(const uint8_t* line, size_t bytes, int bits, uint8_t* indices)
{
    // Pixels come from the high bits first: at 2 bits, 0x1B gives 0, 1, 2, 3. Padding at the end
    // of the line is unpacked as well, so the output needs room for bytes * 8 / bits entries, not
    // just the picture's width.
    size_t n = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const uint8_t b = line[i];
        switch (bits) {
        case 8:
            indices[n++] = b;
            break;
        case 4:
            indices[n++] = b >> 4;
            indices[n++] = b & 0x0F;
            break;
        case 2:
            for (int shift = 6; shift >= 0; shift -= 2)
                indices[n++] = (b >> shift) & 3;
            break;
        case 1:
            for (int shift = 7; shift >= 0; --shift)
                indices[n++] = (b >> shift) & 1;
            break;
        default:
            return;
        }
    }
}

// Planes of 1 bit each: bit p of a pixel's index comes from plane p.
void planesToIndices(const uint8_t* row, size_t bytesPerLine, int planes, uint8_t* indices)
{
    // The planes are ORed in and the buffer is reused from row to row, so old bits must go first.
    // A pixel set in planes 0 and 2 gets index 1 + 4 = 5.
    std::memset(indices, 0, bytesPerLine * 8);
    for (int p = 0; p < planes; ++p) {
        const uint8_t* plane = row + p * bytesPerLine;
        for (size_t b = 0; b < bytesPerLine * 8; ++b)
            if (plane[b / 8] & (0x80 >> (b % 8)))
                indices[b] |= static_cast<uint8_t>(1 << p);
    }
}

} // namespace

CPicturePCX::CPicturePCX()
    : CPicture(kPcxType)
{ }

bool CPicturePCX::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    try {
        uint8_t bytes[pcx::kHeaderSize];
        if (!codecio::readExact(*stream, bytes, sizeof bytes))
            throw Failure{"Can't read PCX image"};
        const pcx::Header header = pcx::parse(bytes);
        if (header.manufacturer != pcx::kManufacturer)
            throw Failure{"Error: Not a PCX file"};
        if (header.encoding != pcx::kRunLengthEncoding)
            throw Failure{"PCX file has unknown encoding scheme"};
        m_info.xDpi = header.hDpi;
        m_info.yDpi = header.vDpi;
        // As a signed byte, a count of 200 becomes -56; it passes the test for more than 4 and is
        // refused by the test for less than 1.
        const int planes = static_cast<int8_t>(header.planes);
        if (planes > 4)
            throw Failure{"Can't handle image with more than 4 planes"};
        // The buffers below hold what the header promises; it must promise enough.
        const int bits = header.bitsPerPixel;
        if (planes < 1 || header.xMax < header.xMin || header.yMax < header.yMin
            || (bits != 1 && bits != 2 && bits != 4 && bits != 8))
            throw Failure{"corrupted PCX"};
        // Both bounds are inclusive: 0 to 639 is 640 pixels. The order of the bounds was checked
        // above, so the subtraction cannot go negative.
        const uint32_t width = header.xMax - header.xMin + 1u;
        const uint32_t height = header.yMax - header.yMin + 1u;
        const size_t bytesPerLine = header.bytesPerLine;
        // A plane's line may be longer than the pixels need but not shorter: 640 pixels of 1 bit
        // need 80 bytes. The pixel loops below run to width and would otherwise read beyond the
        // plane's line.
        if (static_cast<uint64_t>(bytesPerLine) * 8 < static_cast<uint64_t>(width) * bits)
            throw Failure{"corrupted PCX"};

        const bool trueColor = bits == 8 && (planes == 3 || planes == 4);
        DWORD depth = static_cast<DWORD>(bits);
        if (trueColor)
            depth = 24;
        else if (planes == 4 && bits == 1)
            depth = 4;
        if (GetEscape() == -1) {
            // Header-only mode: the size, with no memory taken for the pixels.
            m_header.biWidth = static_cast<LONG>(width);
            m_header.biHeight = static_cast<LONG>(height);
            m_header.biBitCount = static_cast<WORD>(depth);
            SetLastError("output dimensions returned");
            return true;
        }
        if (!Create(width, height, depth, kPcxType))
            return false; // Create's message is in the last-error text
        if (trueColor && planes == 4)
            AlphaCreate();
        if (GetEscape() != 0)
            throw Failure{"Cancelled"};
        if (!trueColor && planes > 1 && bits != 1)
            throw Failure{"Can't handle more than 1 bit per pixel"};

        const size_t rowBytes = bytesPerLine * static_cast<size_t>(planes);
        std::vector<uint8_t> row(rowBytes);
        // At 1 bit a line unpacks to 8 * bytesPerLine indices, padding included, which can be more
        // than width.
        std::vector<uint8_t> indices(width + 8 * bytesPerLine);
        // The total covers padding and all planes, so a run may cross rows but not the end of the
        // last one.
        RunDecoder runs(*stream, static_cast<uint64_t>(rowBytes) * height);
        for (uint32_t m = 0; m < height; ++m) {
            if (GetEscape() != 0)
                throw Failure{"Cancelled"};
            runs.readRow(row.data(), rowBytes);
            // The file runs from the top down while row 0 of the picture is the bottom one, so the
            // first file row goes to height - 1.
            const LONG y = static_cast<LONG>(height - 1 - m);
            if (trueColor) {
                BYTE* dest = GetBits(static_cast<DWORD>(y));
                for (uint32_t x = 0; x < width; ++x) {
                    // The planes lie one after another as red, green, blue and alpha, while the
                    // picture wants blue first. With 100 bytes a line, pixel 5 takes blue from
                    // 205, green from 105 and red from 5.
                    dest[x * 3] = row[2 * bytesPerLine + x];
                    dest[x * 3 + 1] = row[bytesPerLine + x];
                    dest[x * 3 + 2] = row[x];
                    if (planes == 4)
                        AlphaSet(static_cast<LONG>(x), y, row[3 * bytesPerLine + x]);
                }
                continue;
            }
            if (planes == 1)
                unpackIndices(row.data(), bytesPerLine, bits, indices.data());
            else
                planesToIndices(row.data(), bytesPerLine, planes, indices.data());
            for (uint32_t x = 0; x < width; ++x)
                SetPixelIndex(static_cast<LONG>(x), y, indices[x]);
        }

        std::array<uint8_t, 256 * 3> table{};
        // The header's map is the palette unless a case below replaces it; entries beyond it stay
        // black.
        std::memcpy(table.data(), header.colorMap.data(), header.colorMap.size());
        if (bits == 8 && planes == 1) {
            uint8_t signature = 0;
            // The signature is expected right behind the pixel data. This relies on RunDecoder
            // reading single bytes, never ahead, and on its total, which keeps a run from going
            // past the last row.
            if (stream->Read(&signature, 1, 1) != 1 || signature != pcx::kPaletteSignature)
                throw Failure{"bad color map signature"};
            stream->Read(table.data(), 1, table.size());
        } else if (bits == 1 && planes == 1) {
            // Single-plane 1-bit pictures are black and white whatever the header's map holds.
            table[0] = table[1] = table[2] = 0;
            table[3] = table[4] = table[5] = 255;
        }
        for (DWORD i = 0; i < GetNumColors(); ++i)
            SetPaletteColor(static_cast<BYTE>(i), table[i * 3], table[i * 3 + 1], table[i * 3 + 2], 0);
        return true;
    } catch (const Failure& failure) {
        SetLastError(failure.message);
        // A failure can come after some rows are stored, so the partial picture is dropped.
        Destroy();
        return false;
    }
}
