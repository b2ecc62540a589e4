/*
 * Each line takes one row number from nextRow and goes to the sink under it; an empty line uses up
 * its row without a sink call.
 */
#include "GifFrameRows.h"

#include <algorithm>

int GifFrameRows::nextInterlacedRow()
{
    const int row = m_nextRow;
    m_nextRow += m_step;
    // Passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2; there is no fifth pass.
    while (m_nextRow >= m_height && m_pass < 4) {
        ++m_pass;
        // Pass 1 keeps step 8 and starts at row 4; later passes halve it, so pass 2 starts at row
        // 2.
        if (m_pass > 1)
            m_step /= 2;
        m_nextRow = m_step / 2;
    }
    return row;
}

int GifFrameRows::nextRow()
{
    if (m_written >= m_height)
        return -1;
    int row = m_written;
    if (m_interlaced) {
        if (m_pass >= 4)
            return -1;
        row = nextInterlacedRow();
    }
    ++m_written;
    return row;
}

int GifFrameRows::put(uint8_t* line, int length)
{
    const int row = nextRow();
    if (row < 0)
        return -1;
    if (length > 0)
        m_sink(row, line, std::min(length, m_width));
    return 0;
}
