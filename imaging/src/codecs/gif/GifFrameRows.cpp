#include "GifFrameRows.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs one pixel index per byte into the picture's row layout, in place.
size_t packLine(uint8_t* line, int width, int bits)
{
    if (bits == 4) {
        for (int x = 0; x < width; x += 2) {
            const uint8_t high = static_cast<uint8_t>(line[x] << 4);
            const uint8_t low = x + 1 < width ? static_cast<uint8_t>(line[x + 1] & 0x0F) : 0;
            line[x / 2] = static_cast<uint8_t>(high | low);
        }
        return static_cast<size_t>(width + 1) / 2;
    }
    if (bits == 1) {
        for (int x = 0; x < width; x += 8) {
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

} // namespace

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

int GifFrameRows::put(uint8_t* line, int length)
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
    if (m_picture == nullptr)
        return 0;
    BYTE* bits = m_picture->GetBits(static_cast<DWORD>(m_height - 1 - row));
    if (bits == nullptr)
        return -1;
    const int pixels = std::min(length, m_width);
    const size_t bytes = packLine(line, pixels, m_picture->GetBpp());
    std::memcpy(bits, line, std::min<size_t>(bytes, m_picture->GetEffWidth()));
    return 0;
}
