#pragma once

// Builds EXIF blocks by hand, in either byte order, for the EXIF and JPEG tests: directories
// of entries whose long values go into a data area after the directory, links between
// directories, and the APP1 segment around the block.

#include <cstdint>
#include <string>
#include <vector>

namespace codectest {

class ExifBuilder {
public:
    struct Entry {
        uint16_t tag = 0;
        uint16_t format = 0;
        uint32_t count = 0;
        std::vector<uint8_t> value; // bytes in the block's order; up to 4 stay in the entry
        bool rawOffset = false; // value holds the 4 bytes of the entry as they are
    };

    explicit ExifBuilder(bool bigEndian)
        : m_bigEndian(bigEndian)
    { }

    std::vector<uint8_t> u16(uint32_t v) const;
    std::vector<uint8_t> u32(uint32_t v) const;
    std::vector<uint8_t> rational(uint32_t numerator, uint32_t denominator) const;
    static std::vector<uint8_t> text(const std::string& s, bool terminate = true);

    Entry shortEntry(uint16_t tag, uint16_t v) const { return {tag, 3, 1, u16(v)}; }
    Entry longEntry(uint16_t tag, uint32_t v) const { return {tag, 4, 1, u32(v)}; }
    Entry rationalEntry(uint16_t tag, uint32_t n, uint32_t d) const { return {tag, 5, 1, rational(n, d)}; }
    Entry textEntry(uint16_t tag, const std::string& s) const
    {
        const auto bytes = text(s);
        return {tag, 2, static_cast<uint32_t>(bytes.size()), bytes};
    }
    // An entry whose count and value-or-offset field are given as they are.
    Entry rawEntry(uint16_t tag, uint16_t format, uint32_t count, uint32_t field) const
    {
        return {tag, format, count, u32(field), true};
    }

    // Lays out a directory at the given offset of the TIFF block (its entries, then the next
    // directory offset, then the long values) and returns the offset just past it.
    uint32_t addDirectory(uint32_t offset, const std::vector<Entry>& entries, uint32_t next = 0);

    // The TIFF block: header with the first directory offset, then what was laid out.
    std::vector<uint8_t> tiffBlock(uint32_t firstOffset = 8) const;
    // "Exif\0\0" and the TIFF block inside an APP1 segment (marker and length included).
    std::vector<uint8_t> app1(uint32_t firstOffset = 8) const;

private:
    void put(uint32_t offset, const std::vector<uint8_t>& bytes);

    bool m_bigEndian;
    std::vector<uint8_t> m_body = std::vector<uint8_t>(8); // the header's 8 bytes, filled last
};

// A JPEG stream with the given segments (each with its marker) inserted after the start of
// image; the rest is a small picture encoded by the codec.
std::vector<uint8_t> jpegWithSegments(const std::vector<std::vector<uint8_t>>& segments);

// A segment with a marker and a body (the length bytes are added).
std::vector<uint8_t> segment(uint8_t marker, const std::vector<uint8_t>& body);

} // namespace codectest
