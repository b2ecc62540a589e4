#pragma once

// The fixed numbers of the two metafile layouts and the readers of their headers. Fields are
// read byte by byte, little-endian.

#include "imaging/PictureWMF.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace metafile {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
constexpr uint16_t kLargestUnitsPerInch = 2540;

// The standard header of a Windows metafile, after the placeable header.
constexpr size_t kStandardHeaderSize = 18;
enum class MetafileType : uint16_t {
    Memory = 1,
    Disk = 2,
};

// The header record that starts an enhanced metafile.
constexpr uint32_t kEnhancedHeaderRecord = 1;
constexpr uint32_t kEnhancedSignature = 0x464D4520; // " EMF"
constexpr size_t kEnhancedHeaderSize = 88;

CPictureWMF::PlaceableHeader ReadPlaceableHeader(const uint8_t (&bytes)[kPlaceableHeaderSize]);

struct StandardHeader {
    uint16_t type = 0;
    uint16_t headerWords = 0;
    uint16_t version = 0;
    uint32_t sizeInWords = 0;
};
StandardHeader ReadStandardHeader(const uint8_t (&bytes)[kStandardHeaderSize]);

// What decides whether bytes start an enhanced metafile: its size as the header gives it.
struct EnhancedLayout {
    uint32_t headerSize = 0;
    uint32_t totalBytes = 0;
};
// Nothing unless the record type, the signature and the sizes are those of an enhanced
// metafile that the available bytes hold whole.
std::optional<EnhancedLayout> ReadEnhancedLayout(
    const uint8_t (&bytes)[kEnhancedHeaderSize], uint64_t available);

} // namespace metafile
