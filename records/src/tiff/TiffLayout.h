#pragma once

// The structure of one TIFF file as read from its header and directory chain.

#include "records/TiffEntry.h"
#include "tiff/TiffByteOrder.h"

#include <cstdint>
#include <vector>

namespace TiffHeader {
constexpr uint8_t LittleEndianMark = 'I'; // "II"
constexpr uint8_t BigEndianMark = 'M'; // "MM"
constexpr uint16_t ClassicVersion = 42;
constexpr uint16_t BigTiffVersion = 43;
constexpr uint64_t Size = 8;
constexpr uint64_t FirstDirectoryField = 4; // where the header keeps the first directory's offset
} // namespace TiffHeader

struct TiffLayout {
    TiffByteOrder order = TiffByteOrder::Little;
    uint64_t base = 0; // file position of the header; every offset in the file counts from it
    uint32_t firstDirectory = 0;
    std::vector<TiffDirectory> directories; // in chain order, the header's own first

    // First match in chain order (type 0: any type); null when none.
    const TiffEntry* find(uint16_t tag, uint16_t type = 0) const;

    // The entry of the first directory that holds the XMP packet (tag 700 of type BYTE or
    // UNDEFINED), its index there, or -1.
    int xmpEntryIndex() const;
};
