#pragma once

// Shrinks a 24-bit picture by averaging the source area under each result pixel, in thousandths
// of a source pixel. Rows may be given in any order, each once, so a decoder can shrink a page a
// band at a time without ever holding it whole; the result is the same whatever the order.

#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

class CAreaShrinker {
public:
    CAreaShrinker(LONG width, LONG height, LONG newWidth, LONG newHeight);

    // False when the new size is larger or empty, or the accumulators could not be had.
    bool IsValid() const { return m_valid; }
    // Adds row y (counted from the bottom, as the picture stores its rows) of width blue, green,
    // red pixels.
    void AddRow(LONG y, const BYTE* bgr);
    // Writes the averages into result, a 24-bit picture of the new size.
    void WriteTo(CPicture& result) const;

private:
    // Where a source column or row falls: wholly in result cell `cell`, or split at `split`
    // thousandths between it and the next (split < 0: not split).
    struct Slot {
        LONG cell = 0;
        int64_t split = -1;
    };

    LONG m_width = 0;
    LONG m_newWidth = 0;
    LONG m_newHeight = 0;
    int64_t m_area = 1;
    bool m_valid = false;
    std::vector<Slot> m_columns;
    std::vector<Slot> m_rows;
    std::vector<int64_t> m_sums; // (newHeight + 1) rows of (newWidth + 1) cells of 3
    std::vector<int64_t> m_whole; // one row's sums over its unsplit columns, per cell
};
