#pragma once

// Shrinks a 24-bit picture by averaging the source area under each result pixel, in thousandths
// of a source pixel. The rows come one at a time, in the order named when the shrink begins, so
// a decoder can shrink a page a band at a time without ever holding it whole; each result row
// is written as soon as no later row can add to it, so the sums held are two result rows'
// worth, whatever the picture's size.

#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

class CAreaShrinker {
public:
    // The order rows are given in, by their number counted from the bottom.
    enum class RowOrder {
        Rising, // 0, 1, 2 ...: bottom row first, as the picture stores its rows
        Falling, // height - 1 down to 0: top row first, as a file stores them
    };

    // Shrinks width x height into `result`, a 24-bit picture of the new size already made.
    CAreaShrinker(LONG width, LONG height, CPicture& result, RowOrder order);

    // False when the new size is larger or empty, the result is not 24-bit, or the accumulators
    // could not be had.
    bool IsValid() const { return m_valid; }
    // Adds row y (counted from the bottom) of width blue, green, red pixels. A row that comes
    // against the order, after rows it should have come before, is left out.
    void AddRow(LONG y, const BYTE* bgr);
    // Writes the rows not written yet; a row no source row reached is black.
    void Finish();

private:
    // Where a source column or row falls: wholly in result cell `cell`, or split at `split`
    // thousandths between it and the next (split < 0: not split).
    struct Slot {
        LONG cell = 0;
        int64_t split = -1;
    };

    // Moves the two rows held to `cell` and the one after it, writing what leaves.
    void holdFrom(LONG cell);
    void writeRow(LONG cell, const int64_t* sums);

    CPicture* m_result = nullptr;
    RowOrder m_order = RowOrder::Rising;
    LONG m_width = 0;
    LONG m_newWidth = 0;
    LONG m_newHeight = 0;
    int64_t m_area = 1;
    bool m_valid = false;
    std::vector<Slot> m_columns;
    std::vector<Slot> m_rows;
    // Two result rows' sums, (newWidth + 1) cells of 3 each: row m_held and the one after it.
    std::vector<int64_t> m_sums;
    LONG m_held = 0;
    std::vector<int64_t> m_whole; // one row's sums over its unsplit columns, per cell
};
