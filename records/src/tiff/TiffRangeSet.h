#pragma once

// Stretches of a TIFF file kept merged: however many structures point into the same bytes
// (ten thousand directories sharing one strip table, say), the set holds each byte once, so
// that its size and the work of asking it follow the file's size.

#include <cstdint>
#include <map>
#include <vector>

// A stretch of the file, counted from the start of the TIFF data.
struct TiffRange {
    uint64_t offset = 0;
    uint64_t length = 0;

    bool overlaps(uint64_t at, uint64_t size) const { return at < offset + length && offset < at + size; }
};

class TiffRangeSet {
public:
    // A stretch of no bytes holds nothing and is not kept.
    void add(uint64_t offset, uint64_t length);
    void add(const TiffRange& range) { add(range.offset, range.length); }

    bool overlaps(uint64_t at, uint64_t size) const;
    // The merged stretches in file order; none touches the next.
    std::vector<TiffRange> ranges() const;
    bool empty() const { return m_ends.empty(); }

private:
    std::map<uint64_t, uint64_t> m_ends; // the start of each merged stretch, and its end
};
