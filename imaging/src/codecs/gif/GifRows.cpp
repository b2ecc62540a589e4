/*
 * Moves GIF pixels between one index a byte and packed rows of 1, 4 or 8 bits, where the leftmost
 * pixel sits in the highest bits. gifMixRow picks one mixRow for the depths of frame and screen,
 * so the pixel loop tests no depth at run time; mixRow handles whole bytes at once where it can
 * and leaves the rest to that loop. The rows belong to the caller: their length is not checked
 * here, and no state is kept between calls.
 */
#include "GifRows.h"

#include <cstring>

namespace {

// The colour index at column x of a row of 1, 4 or 8-bit pixels, high bits first.
template <int Depth> BYTE packedIndex(const BYTE* row, LONG x)
{
    if constexpr (Depth == 8)
        return row[x];
    else if constexpr (Depth == 4)
        return (x & 1) != 0 ? (row[x >> 1] & 0x0F) : static_cast<BYTE>(row[x >> 1] >> 4);
    else
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Writes one pixel and keeps its neighbours in the same byte. The index is cut to the depth: 18
// stored in a 4-bit row becomes 2.
template <int Depth> void setPackedIndex(BYTE* row, LONG x, BYTE index)
{
    if constexpr (Depth == 8) {
        row[x] = index;
    } else if constexpr (Depth == 4) {
        BYTE& b = row[x >> 1];
        b = (x & 1) != 0 ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F))
                         : static_cast<BYTE>((b & 0x0F) | ((index & 0x0F) << 4));
    } else {
        BYTE& b = row[x >> 3];
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        b = (index & 1) != 0 ? static_cast<BYTE>(b | mask) : static_cast<BYTE>(b & ~mask);
    }
}

template <int FrameDepth, int ScreenDepth>
void mixRow(const BYTE* from, BYTE* to, LONG left, LONG count, LONG transIndex)
{
    LONG x = 0;
    if constexpr (FrameDepth == ScreenDepth) {
        // Rows of one depth that start on a byte of the screen go over a byte at a time: a frame
        // may be tens of thousands of pixels wide.
        if ((left * ScreenDepth) % 8 == 0) {
            BYTE* out = to + left * ScreenDepth / 8;
            // Only whole bytes are taken here; the loop below does the rest. For 13 one-bit pixels
            // this is 1 and x becomes 8, which leaves five.
            const LONG bytes = count * FrameDepth / 8;
            // A transparent index the depth cannot hold, such as 16 at 4 bits or a negative one,
            // matches no pixel, so plain copying gives the same result.
            if (transIndex < 0 || transIndex >= (1 << FrameDepth)) {
                std::memcpy(out, from, static_cast<size_t>(bytes));
                x = bytes * 8 / FrameDepth;
            } else if constexpr (FrameDepth == 1) {
                // A set bit over a transparent 1 keeps the screen's bit, a clear one over a
                // transparent 0 does too.
                for (LONG i = 0; i < bytes; ++i)
                    out[i] = transIndex == 1 ? static_cast<BYTE>(out[i] & from[i])
                                             : static_cast<BYTE>(out[i] | from[i]);
                x = bytes * 8;
            }
        }
    }
    for (; x < count; ++x) {
        const BYTE index = packedIndex<FrameDepth>(from, x);
        if (index != transIndex)
            setPackedIndex<ScreenDepth>(to, left + x, index);
    }
}

template <int FrameDepth>
void mixRowInto(WORD screenDepth, const BYTE* from, BYTE* to, LONG left, LONG count, LONG transIndex)
{
    switch (screenDepth) {
    case 8:
        return mixRow<FrameDepth, 8>(from, to, left, count, transIndex);
    case 4:
        return mixRow<FrameDepth, 4>(from, to, left, count, transIndex);
    case 1:
        return mixRow<FrameDepth, 1>(from, to, left, count, transIndex);
    default:
        return;
    }
}

} // namespace

size_t gifPackLine(uint8_t* line, int width, int bits)
{
    if (bits == 4) {
        // Packing in place works because the byte written, x / 2, is never ahead of the pixels
        // still to be read. An odd width leaves the last low half zero: 5 pixels give 3 bytes.
        for (int x = 0; x < width; x += 2) {
            const uint8_t high = static_cast<uint8_t>(line[x] << 4);
            const uint8_t low = x + 1 < width ? static_cast<uint8_t>(line[x + 1] & 0x0F) : 0;
            line[x / 2] = static_cast<uint8_t>(high | low);
        }
        return static_cast<size_t>(width + 1) / 2;
    }
    if (bits == 1) {
        for (int x = 0; x < width; x += 8) {
            // Built up apart from the line, since at x = 0 the target byte is also the first pixel
            // read.
            uint8_t byte = 0;
            for (int k = 0; k < 8 && x + k < width; ++k)
                if (line[x + k] & 1)
                    byte |= static_cast<uint8_t>(0x80 >> k);
            line[x / 8] = byte;
        }
        return static_cast<size_t>(width + 7) / 8;
    }
    return static_cast<size_t>(width);
}

void gifUnpackLine(const BYTE* row, int width, int bits, uint8_t* indices)
{
    if (bits == 4) {
        for (int x = 0; x < width; ++x)
            indices[x] = (x & 1) != 0 ? (row[x >> 1] & 0x0F) : static_cast<uint8_t>(row[x >> 1] >> 4);
        return;
    }
    if (bits == 1) {
        for (int x = 0; x < width; ++x)
            indices[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        return;
    }
    std::memcpy(indices, row, static_cast<size_t>(width));
}

void gifMixRow(
    WORD frameDepth, WORD screenDepth, const BYTE* from, BYTE* to, LONG left, LONG count, LONG transIndex)
{
    switch (frameDepth) {
    case 8:
        return mixRowInto<8>(screenDepth, from, to, left, count, transIndex);
    case 4:
        return mixRowInto<4>(screenDepth, from, to, left, count, transIndex);
    case 1:
        return mixRowInto<1>(screenDepth, from, to, left, count, transIndex);
    default:
        return;
    }
}

void gifColourRow(const uint8_t* line, int width, int bits, const RGBQUAD* palette, BYTE* to)
{
    // Keeps each index below 1 << bits, so the palette must hold that many colours.
    const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
    for (int x = 0; x < width; ++x) {
        const RGBQUAD& c = palette[line[x] & mask];
        to[0] = c.rgbBlue;
        to[1] = c.rgbGreen;
        to[2] = c.rgbRed;
        to += 3;
    }
}
