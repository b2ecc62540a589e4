#pragma once

// The pieces of a TIFF file's structure that the metadata handler reads and writes: field
// types, the tags it looks at, directory entries and directories. Numbers are held as
// values; their byte order in the file is the reader's and writer's business.

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TiffType : uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
    Ifd = 13, // the offset of a directory, as a LONG
};

namespace TiffTag {
constexpr uint16_t ImageWidth = 256;
constexpr uint16_t ImageLength = 257;
constexpr uint16_t StripOffsets = 273;
constexpr uint16_t StripByteCounts = 279;
constexpr uint16_t TileOffsets = 324;
constexpr uint16_t TileByteCounts = 325;
constexpr uint16_t SubIfds = 330;
constexpr uint16_t JpegInterchangeFormat = 513; // where a JPEG thumbnail lies
constexpr uint16_t JpegInterchangeFormatLength = 514;
constexpr uint16_t XmlPacket = 700;
constexpr uint16_t Iptc = 33723;
constexpr uint16_t Photoshop = 34377;
constexpr uint16_t ExifIfd = 34665;
constexpr uint16_t GpsIfd = 34853;
constexpr uint16_t InteropIfd = 40965;
} // namespace TiffTag

// Bytes per value of a field type; 0 for a type this program does not know.
uint32_t TiffTypeSize(uint16_t type);

struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    // The entry's last four bytes read as one number in the file's byte order: the value
    // itself when it fits there, else the offset of the data.
    uint32_t value = 0;

    // The data's length in bytes: count times the type's size (64 bits: it never wraps).
    uint64_t length() const { return uint64_t{count} * TiffTypeSize(type); }
    // The data lives inside the entry exactly when it takes at most four bytes.
    bool holdsValue() const { return length() <= 4; }
};

struct TiffDirectory {
    uint32_t offset = 0; // from the start of the TIFF data
    std::vector<TiffEntry> entries;
    uint32_t next = 0;

    // The first entry with the tag (and, when type is not 0, the type), or null.
    const TiffEntry* find(uint16_t tag, uint16_t type = 0) const;
    TiffEntry* find(uint16_t tag, uint16_t type = 0);

    // Offset of entry i's 12 bytes, from the start of the TIFF data.
    uint64_t entryOffset(size_t i) const { return uint64_t{offset} + 2 + 12 * uint64_t{i}; }
    // Bytes the directory takes: count, entries, next offset.
    uint64_t byteSize() const { return 2 + 12 * uint64_t{entries.size()} + 4; }
};
