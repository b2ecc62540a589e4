/*
 * Converts the PCX header between its file bytes and a struct, and holds the constants for the
 * header and the run-length packing. parse and serialize use the same fixed offsets, so a field
 * moved in one must move in the other. Neither checks a value; that is left to the caller.
 */
#pragma once

// The 128-byte PCX file header, in file byte order.

#include "../CodecIo.h"

#include <array>
#include <cstdint>

namespace pcx {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kRunLengthEncoding = 1;
constexpr uint8_t kPaletteSignature = 12;
// A byte with both top bits set is a count whose low six bits give the run length, hence the limit
// of 63.
constexpr uint8_t kRunFlag = 0xC0;
constexpr int kMaxRun = 63;

struct Header {
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t xMin = 0;
    uint16_t yMin = 0;
    uint16_t xMax = 0;
    uint16_t yMax = 0;
    uint16_t hDpi = 0;
    uint16_t vDpi = 0;
    std::array<uint8_t, 48> colorMap{}; // 16 entries of red, green, blue
    uint8_t reserved = 0;
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0;
    uint16_t paletteInfo = 0;
};

// Reads b[0] to b[69] with no length to check against, so the caller must supply at least those 70
// bytes.
inline Header parse(const uint8_t* b)
{
    Header h;
    h.manufacturer = b[0];
    h.version = b[1];
    h.encoding = b[2];
    h.bitsPerPixel = b[3];
    h.xMin = codecio::get16(b + 4);
    h.yMin = codecio::get16(b + 6);
    h.xMax = codecio::get16(b + 8);
    h.yMax = codecio::get16(b + 10);
    h.hDpi = codecio::get16(b + 12);
    h.vDpi = codecio::get16(b + 14);
    for (size_t i = 0; i < h.colorMap.size(); ++i)
        h.colorMap[i] = b[16 + i];
    h.reserved = b[64];
    h.planes = b[65];
    h.bytesPerLine = codecio::get16(b + 66);
    h.paletteInfo = codecio::get16(b + 68);
    return h;
}

inline std::array<uint8_t, kHeaderSize> serialize(const Header& h)
{
    // Zeroed first, so that bytes 70 to 127, which no field covers, go out as zero.
    std::array<uint8_t, kHeaderSize> b{};
    b[0] = h.manufacturer;
    b[1] = h.version;
    b[2] = h.encoding;
    b[3] = h.bitsPerPixel;
    codecio::put16(&b[4], h.xMin);
    codecio::put16(&b[6], h.yMin);
    codecio::put16(&b[8], h.xMax);
    codecio::put16(&b[10], h.yMax);
    codecio::put16(&b[12], h.hDpi);
    codecio::put16(&b[14], h.vDpi);
    for (size_t i = 0; i < h.colorMap.size(); ++i)
        b[16 + i] = h.colorMap[i];
    b[64] = h.reserved;
    b[65] = h.planes;
    codecio::put16(&b[66], h.bytesPerLine);
    codecio::put16(&b[68], h.paletteInfo);
    return b;
}

} // namespace pcx
