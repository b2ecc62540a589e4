#pragma once

// Builds small TIFF files field by field, in either byte order, for tests that need
// structures the usual writers never make.

#include "tiff/TiffByteOrder.h"

#include <cstdint>
#include <string>
#include <vector>

struct TiffField {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> data; // already in the file's byte order
};

class TiffBuilder {
public:
    explicit TiffBuilder(TiffByteOrder order)
        : m_order(order)
    { }

    TiffField shorts(uint16_t tag, const std::vector<uint16_t>& values) const;
    TiffField longs(uint16_t tag, const std::vector<uint32_t>& values) const;
    TiffField text(uint16_t tag, const std::string& value) const; // ASCII, with its zero byte
    static TiffField bytes(uint16_t tag, uint16_t type, const std::string& value);

    // A page with 4x1 grey pixels besides the fields given.
    void addPage(std::vector<TiffField> fields);
    void addRawPage(std::vector<TiffField> fields) { m_pages.push_back(std::move(fields)); }

    std::vector<uint8_t> build();
    // Where build() put each directory.
    const std::vector<uint32_t>& directoryOffsets() const { return m_offsets; }

    TiffByteOrder order() const { return m_order; }

private:
    TiffByteOrder m_order;
    std::vector<std::vector<TiffField>> m_pages;
    std::vector<uint32_t> m_offsets;
};
