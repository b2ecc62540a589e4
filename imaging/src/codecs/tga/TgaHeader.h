/*
 * Converts the TGA header between its file bytes and a struct, and names the image types and
 * descriptor bits. Fields are moved one by one because 16-bit values sit at odd offsets such as 3
 * and 5, where the struct's own layout would not match.
 */
#pragma once

// The 18-byte TGA file header, in file byte order.

#include "../CodecIo.h"

#include <cstdint>

namespace tga {

constexpr size_t kHeaderSize = 18;

// Each run-length type is its plain counterpart plus 8.
enum class ImageType : uint8_t {
    ColorMapped = 1,
    TrueColor = 2,
    Gray = 3,
    RleColorMapped = 9,
    RleTrueColor = 10,
    RleGray = 11,
};

// Descriptor bits.
constexpr uint8_t kRightToLeft = 0x10;
// When clear, the first stored row is the bottom one; when set, file row 0 of a 10-row picture is
// picture row 9.
constexpr uint8_t kTopToBottom = 0x20;

struct Header {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};

inline Header parse(const uint8_t* b)
{
    Header h;
    h.idLength = b[0];
    h.colorMapType = b[1];
    h.imageType = b[2];
    h.colorMapFirst = codecio::get16(b + 3);
    h.colorMapLength = codecio::get16(b + 5);
    h.colorMapEntrySize = b[7];
    h.xOrigin = codecio::get16(b + 8);
    h.yOrigin = codecio::get16(b + 10);
    h.width = codecio::get16(b + 12);
    h.height = codecio::get16(b + 14);
    h.pixelDepth = b[16];
    h.descriptor = b[17];
    return h;
}

// The order of these calls is the file layout, so it must match the offsets in parse. Failures
// surface only when the caller finishes the writer.
inline void write(codecio::Writer& out, const Header& h)
{
    out.u8(h.idLength);
    out.u8(h.colorMapType);
    out.u8(h.imageType);
    out.u16(h.colorMapFirst);
    out.u16(h.colorMapLength);
    out.u8(h.colorMapEntrySize);
    out.u16(h.xOrigin);
    out.u16(h.yOrigin);
    out.u16(h.width);
    out.u16(h.height);
    out.u8(h.pixelDepth);
    out.u8(h.descriptor);
}

} // namespace tga
