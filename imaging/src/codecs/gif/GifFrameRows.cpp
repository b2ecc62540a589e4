#include "GifFrameRows.h"

#include <algorithm>
#include <cstring>

int GifFrameRows::nextInterlacedRow()
{
    const int row = m_nextRow;
    m_nextRow += m_step;
    // Passes start at rows 0, 4, 2, 1 with steps 8, 8, 4, 2; there is no fifth pass.
    while (m_nextRow >= m_height && m_pass < 4) {
        ++m_pass;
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
    if (length < m_width)
        std::memset(line + std::max(length, 0), 0, static_cast<size_t>(m_width - std::max(length, 0)));
    m_sink(row, line);
    return 0;
}

void GifFrameRows::forEachMissingRow(const std::function<void(int row)>& row)
{
    for (int next = nextRow(); next >= 0; next = nextRow())
        row(next);
}
