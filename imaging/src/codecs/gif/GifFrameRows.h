#pragma once

#include "imaging/Picture.h"

#include <cstdint>

// Places the decoded lines of one GIF frame into its picture, top row first or in the four
// interlace passes. Without a picture the lines are only counted (the frame-counting pass).
// Lines beyond the frame's last row end the frame.
class GifFrameRows {
public:
    GifFrameRows(CPicture* picture, int width, int height, bool interlaced)
        : m_picture(picture)
        , m_width(width)
        , m_height(height)
        , m_interlaced(interlaced)
    { }

    int put(uint8_t* line, int length);

private:
    int nextInterlacedRow();

    CPicture* m_picture;
    int m_width;
    int m_height;
    bool m_interlaced;
    int m_written = 0; // lines placed, in file order
    int m_nextRow = 0; // interlaced: the next row counted from the top
    int m_step = 8;
    int m_pass = 0;
};
