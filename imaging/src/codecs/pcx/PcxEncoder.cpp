/*
 * Writes a picture out as PCX: the header goes straight to the stream, then the packed pixels,
 * then a 256-colour palette for 8-bit pictures. Encode picks the plane layout from the bit depth
 * and lets Packer gather the packed bytes of all rows in one vector, handed to the writer after
 * the last row. Rows of 8 and 24 bits are fed value by value between reset and rowEnd; lower
 * depths are first built into bit lines, which buffer packs whole.
 */
#include "imaging/PicturePCX.h"

#include "../CodecIo.h"
#include "PcxHeader.h"
#include "imaging/ByteStream.h"

#include <algorithm>
#include <vector>

namespace {

// Run-length packing of one line of values; a count byte (0xC0 + n) precedes any run of
// more than one and any single value of 0xC0 or above.
class Packer {
public:
    // Keeps only a reference, so the vector must outlive the packer.
    explicit Packer(std::vector<uint8_t>& out)
        : m_out(out)
    { }

    // Needed before each line fed through value: rowEnd leaves its marker counted as a held value,
    // which the next line would otherwise emit.
    void reset()
    {
        m_last = 0;
        m_count = 0;
    }
    // A value, or a row end: -1 after an even number of values, -2 after an odd one (which
    // adds the pad byte).
    void value(int v)
    {
        // A run is written only when a different value arrives: 5, 5, 5, 200 puts out C3 05 at the
        // 200 and C1 C8 at the row end, as 200 is not below C0. The row-end markers are negative,
        // so they differ from any held byte and force the last run out.
        if (v != m_last && m_count != 0) {
            if (m_count == 1 && m_last < pcx::kRunFlag) {
                m_out.push_back(static_cast<uint8_t>(m_last));
            } else {
                m_out.push_back(static_cast<uint8_t>(pcx::kRunFlag + m_count));
                m_out.push_back(static_cast<uint8_t>(m_last));
            }
            m_count = 0;
        }
        // The 64th equal value lands here: the full run goes out as FF (C0 + 63) and counting
        // starts again.
        if (m_count == pcx::kMaxRun) {
            m_out.push_back(0xFF);
            m_out.push_back(static_cast<uint8_t>(m_last));
            m_count = 0;
        }
        // The held run is already out, so the pad follows the row's last pixel; zero is below the
        // run flag and stands for itself.
        if (v == -2)
            m_out.push_back(0);
        m_last = v & 0xFF;
        ++m_count;
    }
    void rowEnd(uint32_t width) { value(width % 2 ? -2 : -1); }

    // Packs one complete, already padded line without using m_last or m_count, so it needs neither
    // reset nor rowEnd, and no run crosses into the next line.
    void buffer(const uint8_t* bytes, size_t length)
    {
        for (size_t i = 0; i < length;) {
            size_t run = 1;
            while (i + run < length && run < pcx::kMaxRun && bytes[i + run] == bytes[i])
                ++run;
            if (run > 1 || bytes[i] >= pcx::kRunFlag)
                m_out.push_back(static_cast<uint8_t>(pcx::kRunFlag + run));
            m_out.push_back(bytes[i]);
            i += run;
        }
    }

private:
    std::vector<uint8_t>& m_out;
    int m_last = 0;
    int m_count = 0;
};

} // namespace

bool CPicturePCX::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    const uint32_t width = GetWidth();
    const uint32_t height = GetHeight();
    const WORD bpp = GetBpp();

    pcx::Header header;
    header.manufacturer = pcx::kManufacturer;
    header.version = pcx::kVersion;
    header.encoding = pcx::kRunLengthEncoding;
    // The header names the last column and row, not the size: a width of 640 gives 639.
    header.xMax = static_cast<uint16_t>(width - 1);
    header.yMax = static_cast<uint16_t>(height - 1);
    header.hDpi = static_cast<uint16_t>(GetXDPI());
    header.vDpi = static_cast<uint16_t>(GetYDPI());
    header.paletteInfo = IsIndexed() ? 0 : 1;
    uint32_t bytesPerLine = 0;
    if (bpp == 8 || bpp == 24) {
        header.bitsPerPixel = 8;
        bytesPerLine = width;
        header.planes = bpp == 8 ? 1 : (AlphaIsValid() ? 4 : 3);
    } else {
        header.bitsPerPixel = 1;
        bytesPerLine = (width + 7) / 8;
        header.planes = GetNumColors() == 16 ? 4 : 1;
        if (header.planes == 1) {
            // Entry 0 stays black from the zeroed map and entry 1 becomes white.
            for (int i = 3; i < 6; ++i)
                header.colorMap[i] = 255;
        } else {
            for (int i = 0; i < 16; ++i) {
                const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
                header.colorMap[i * 3] = c.rgbRed;
                header.colorMap[i * 3 + 1] = c.rgbGreen;
                header.colorMap[i * 3 + 2] = c.rgbBlue;
            }
        }
    }
    // Lines take an even number of bytes: 5 pixels at 8 bits give 6, the sixth being the pad from
    // rowEnd, and 17 pixels at 1 bit give 3, then 4.
    bytesPerLine += bytesPerLine % 2;
    header.bytesPerLine = static_cast<uint16_t>(bytesPerLine);
    const auto headerBytes = pcx::serialize(header);
    if (stream->Write(headerBytes.data(), 1, headerBytes.size()) != headerBytes.size()) {
        SetLastError("cannot write PCX header");
        return false;
    }

    std::vector<uint8_t> data;
    Packer packer(data);
    if (bpp == 8) {
        for (uint32_t m = 0; m < height; ++m) {
            // Picture rows run bottom-up, while the file starts with the top one.
            const LONG y = static_cast<LONG>(height - 1 - m);
            packer.reset();
            for (uint32_t x = 0; x < width; ++x)
                packer.value(GetPixelIndex(static_cast<LONG>(x), y));
            packer.rowEnd(width);
        }
    } else if (bpp == 24) {
        for (uint32_t m = 0; m < height; ++m) {
            const LONG y = static_cast<LONG>(height - 1 - m);
            const BYTE* row = GetBits(static_cast<DWORD>(y));
            // A row is stored as one whole line per plane. Pixels lie as blue, green, red, so 2 -
            // plane reaches red for plane 0 and blue for plane 2.
            for (int plane = 0; plane < header.planes; ++plane) {
                packer.reset();
                for (uint32_t x = 0; x < width; ++x) {
                    // Red, green, blue, then alpha.
                    const int value = plane == 3 ? AlphaGet(static_cast<LONG>(x), y) : row[x * 3 + 2 - plane];
                    packer.value(value);
                }
                packer.rowEnd(width);
            }
        }
    } else {
        // A 1-bit picture whose first colour is the brighter one is written inverted, to
        // match the file's fixed black and white.
        const RGBQUAD first = GetPaletteColor(0);
        const RGBQUAD second = GetPaletteColor(1);
        // Only a 1-bit index can be flipped by 1 - index; 16-colour pictures keep theirs, since
        // their palette is in the header.
        const bool invert = bpp == 1 && CompareColors(&first, &second) > 0;
        std::vector<uint8_t> line(bytesPerLine);
        std::vector<uint8_t> indices(width);
        for (uint32_t m = 0; m < height; ++m) {
            const LONG y = static_cast<LONG>(height - 1 - m);
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t index = GetPixelIndex(static_cast<LONG>(x), y);
                indices[x] = invert ? static_cast<uint8_t>(1 - index) : index;
            }
            for (int plane = 0; plane < header.planes; ++plane) {
                // Bits are only or-ed in, so each plane starts from zero, which also leaves the
                // padding zero. Index 5 sets its pixel in planes 0 and 2; pixel 10 is bit 0x20 of
                // byte 1.
                std::fill(line.begin(), line.end(), 0);
                for (uint32_t x = 0; x < width; ++x)
                    if (indices[x] & (1 << plane))
                        line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                packer.buffer(line.data(), line.size());
            }
        }
    }

    codecio::Writer out(*stream);
    out.bytes(data.data(), data.size());
    // Only this depth has more colours than the header's 16 entries can hold, so its palette
    // trails the pixels.
    if (bpp == 8) {
        out.u8(pcx::kPaletteSignature);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
            out.u8(c.rgbRed);
            out.u8(c.rgbGreen);
            out.u8(c.rgbBlue);
        }
    }
    if (!out.finish()) {
        SetLastError("Can't write PCX file");
        return false;
    }
    return true;
}
