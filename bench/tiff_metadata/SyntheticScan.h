#pragma once

// Uncompressed RGB scans of a chosen size written straight to disk, laid out as libtiff
// writes them (pixels first, the directory at the end) or as exiftool rewrites them (the
// directory at offset 8, the pixels last), with an XMP packet and an IPTC block when asked.
// The pixels are a hole in the file: the metadata code never reads them, and the disk needs
// no room for them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SyntheticScan {
    uint64_t pixelBytes = 0;
    bool directoryFirst = false;
    size_t packetLength = 0; // 0: no XMP packet
    size_t iptcLength = 0; // 0: no IPTC block
};

// The bytes that are not pixels, by file position, and the file's length: writing them over a
// file cut to that length restores it.
struct ScanBytes {
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> pieces;
    uint64_t length = 0;
};

ScanBytes LayOutScan(const SyntheticScan& scan);
// Writes the scan to the path (made or replaced); false on failure.
bool WriteScan(const std::string& path, const ScanBytes& bytes);
