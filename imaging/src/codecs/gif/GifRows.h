#pragma once

// Row operations of the GIF decoder: packing a line of indices into a picture's row layout,
// laying a frame's row over the screen composed so far, and colouring a row for a true-colour
// screen.

#include "imaging/Picture.h"

#include <cstddef>
#include <cstdint>

// Packs one index a byte into rows of 1, 4 or 8-bit pixels, high bits first, in place; each
// index keeps the bits of the depth. Returns the bytes of the packed row.
size_t gifPackLine(uint8_t* line, int width, int bits);

// The reverse: `width` pixels of a row of 1, 4 or 8-bit pixels, high bits first, as one index a
// byte.
void gifUnpackLine(const BYTE* row, int width, int bits, uint8_t* indices);

// Copies `count` pixels of a packed frame row to a packed screen row from column `left` on,
// leaving the screen's pixel where the frame's is the transparent index.
void gifMixRow(
    WORD frameDepth, WORD screenDepth, const BYTE* from, BYTE* to, LONG left, LONG count, LONG transIndex);

// Writes the colours of `width` indices, one a byte and cut to `bits`, as blue, green, red.
void gifColourRow(const uint8_t* line, int width, int bits, const RGBQUAD* palette, BYTE* to);
