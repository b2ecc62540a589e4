#pragma once

// The structure of one TIFF file as read from its header and directory chain.

#include "records/TiffEntry.h"
#include "tiff/TiffByteOrder.h"
#include "tiff/TiffRangeSet.h"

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
    // The directories the chain's entries point to, and theirs in turn: SubIFDs (previews),
    // EXIF, GPS and Interoperability directories, each with the chain it starts.
    std::vector<TiffDirectory> subDirectories;
    // False when a sub-directory, a strip or tile of one, or a thumbnail could not be read:
    // then not every byte the file uses is known.
    bool allUsesKnown = true;
    // Every strip and tile of every directory, and every JPEG thumbnail, merged.
    TiffRangeSet imageData;

    // First match in chain order (type 0: any type); null when none.
    const TiffEntry* find(uint16_t tag, uint16_t type = 0) const;

    // The entry of the first directory that holds the XMP packet (tag 700 of type BYTE or
    // UNDEFINED), its index there, or -1.
    int xmpEntryIndex() const;
    // The entry of the first directory that holds a packet of any type (some writers type it
    // as text, with or without its closing zero byte), its index there, or -1.
    int packetEntryIndex() const;

    // Everything the file's structure points to (header, directories and sub-directories,
    // entry data, strips, tiles and thumbnails), merged.
    TiffRangeSet usedRanges() const;
    // Whether anything of it lies in the stretch.
    bool inUse(uint64_t at, uint64_t size) const;
};
