#pragma once

#include "GifCodeWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The indices of a frame, top row first, for the code-stream writers. A row is read whole into a
// buffer, so that a writer's loop makes no call per pixel.
class GifPixelSource {
public:
    // Writes the `width` indices of row `row` (0 the top one), one a byte.
    using RowReader = std::function<void(size_t row, uint8_t* indices)>;

    GifPixelSource(size_t width, size_t rows, RowReader readRow);

    // The next index, or -1 after the last.
    int next()
    {
        if (m_at == m_row.size() && !readNextRow())
            return -1;
        return m_row[m_at++];
    }

private:
    bool readNextRow();

    std::vector<uint8_t> m_row;
    size_t m_at = 0;
    size_t m_rowsRead = 0;
    size_t m_rows = 0;
    RowReader m_readRow;
};

// The code-stream writers of the GIF encoder. Each reads every pixel and writes a complete code
// stream (clear code first, end code last) that any LZW decoder reads back; initBits is the code
// size byte + 1.

// Ordinary LZW with a 5003-entry open-addressing hash.
void gifCompressLzw(int initBits, GifPixelSource& pixels, codecio::Writer& out);
// Every pixel as its own code: larger output, no string search.
void gifCompressNone(int initBits, GifPixelSource& pixels, codecio::Writer& out);
// Codes only for runs of one pixel value, built the way a decoder grows its table.
void gifCompressRle(int initBits, GifPixelSource& pixels, codecio::Writer& out);
