#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// Orders the decoded lines of one GIF frame into its rows, top row first or in the four
// interlace passes, and hands each row to a sink. Lines beyond the frame's last row end the
// frame. Only what the data gives reaches the sink: a short last line is handed on with its
// own length, and rows no line reached are never named, so a frame costs what its data holds.
class GifFrameRows {
public:
    // Receives a row counted from the top and its first `length` indices (the frame's width
    // but for a short last line), one a byte. The line is the decoder's buffer, with room for
    // the frame's width: the sink may rewrite it in place.
    using RowSink = std::function<void(int row, uint8_t* line, int length)>;

    GifFrameRows(int width, int height, bool interlaced, RowSink sink)
        : m_sink(std::move(sink))
        , m_width(width)
        , m_height(height)
        , m_interlaced(interlaced)
    { }

    // Takes the next line of `length` indices, with room for the frame's width; a negative
    // result ends the frame.
    int put(uint8_t* line, int length);

private:
    // The row the next line goes to, or -1 when the frame is full.
    int nextRow();
    int nextInterlacedRow();

    RowSink m_sink;
    int m_width;
    int m_height;
    bool m_interlaced;
    int m_written = 0; // lines placed, in file order
    int m_nextRow = 0; // interlaced: the next row counted from the top
    int m_step = 8;
    int m_pass = 0;
};
