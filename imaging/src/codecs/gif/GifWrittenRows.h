#pragma once

#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

// The rows of a composed GIF screen that frames have written since it was last filled, so that
// restoring the screen to its background touches those rows only: an animation may name
// thousands of frames over a screen of a hundred megapixels, and each restore would otherwise
// fill all of it again.
class GifWrittenRows {
public:
    // A screen of `height` rows, all holding what Clear(`fill`) leaves (a new picture: 0).
    GifWrittenRows(int height, BYTE fill);

    // Row counted from the top.
    void mark(int row);

    // Leaves the screen as Clear(`value`) would: the written rows alone when the others hold
    // that value already, else the whole picture once.
    void clear(CPicture& screen, BYTE value);

private:
    std::vector<uint8_t> m_written; // a flag a row
    std::vector<int> m_rows; // the flagged rows, each once
    BYTE m_fill;
};
