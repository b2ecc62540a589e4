/*
 * Decodes raw header bytes into structs for the metafile readers. The placeable and standard
 * readers only extract fields and leave judgement to their callers, while the enhanced one also
 * validates.
 */
#include "MetafileFormat.h"

#include "../CodecIo.h"

namespace metafile {

CPictureWMF::PlaceableHeader ReadPlaceableHeader(const uint8_t (&bytes)[kPlaceableHeaderSize])
{
    CPictureWMF::PlaceableHeader header;
    header.key = codecio::get32(bytes);
    header.handle = codecio::get16(bytes + 4);
    // Box coordinates are signed: the bytes FF FF mean -1, not 65535.
    header.left = static_cast<SHORT>(codecio::get16(bytes + 6));
    header.top = static_cast<SHORT>(codecio::get16(bytes + 8));
    header.right = static_cast<SHORT>(codecio::get16(bytes + 10));
    header.bottom = static_cast<SHORT>(codecio::get16(bytes + 12));
    header.unitsPerInch = codecio::get16(bytes + 14);
    header.reserved = codecio::get32(bytes + 16);
    header.checksum = codecio::get16(bytes + 20);
    return header;
}

StandardHeader ReadStandardHeader(const uint8_t (&bytes)[kStandardHeaderSize])
{
    StandardHeader header;
    header.type = codecio::get16(bytes);
    header.headerWords = codecio::get16(bytes + 2);
    header.version = codecio::get16(bytes + 4);
    header.sizeInWords = codecio::get32(bytes + 6);
    return header;
}

std::optional<EnhancedLayout> ReadEnhancedLayout(
    const uint8_t (&bytes)[kEnhancedHeaderSize], uint64_t available)
{
    if (codecio::get32(bytes) != kEnhancedHeaderRecord || codecio::get32(bytes + 40) != kEnhancedSignature)
        return std::nullopt;
    EnhancedLayout layout;
    layout.headerSize = codecio::get32(bytes + 4);
    layout.totalBytes = codecio::get32(bytes + 48);
    // Callers rely on these bounds: the total is at least the 88 bytes already read, so
    // subtracting them cannot wrap, and at most what the stream holds. With 1000 bytes available,
    // a header claiming 1200 is refused.
    if (layout.headerSize < kEnhancedHeaderSize || layout.headerSize % 4 != 0
        || layout.totalBytes < layout.headerSize || layout.totalBytes > available)
        return std::nullopt;
    return layout;
}

} // namespace metafile
