/*
 * Frames mark the rows they write, and clear refills just those while the fill byte stays the
 * same; once a valid screen is cleared, the list is empty and every flag is zero again.
 */
#include "GifWrittenRows.h"

#include <cstring>

namespace {

// The byte Clear writes for `value` at a depth: 1-bit and 4-bit rows repeat the index.
BYTE fillByte(WORD bpp, BYTE value)
{
    if (bpp == 1)
        return value != 0 ? 255 : 0;
    // Both halves of the byte get the index: 5 * 17 is 0x55.
    if (bpp == 4)
        return static_cast<BYTE>((value & 15) * 17);
    return value;
}

} // namespace

GifWrittenRows::GifWrittenRows(int height, BYTE fill)
    : m_written(static_cast<size_t>(height > 0 ? height : 0), 0)
    , m_fill(fill)
{ }

void GifWrittenRows::mark(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_written.size() || m_written[static_cast<size_t>(row)] != 0)
        return;
    m_written[static_cast<size_t>(row)] = 1;
    m_rows.push_back(row);
}

void GifWrittenRows::clear(CPicture& screen, BYTE value)
{
    if (!screen.IsValid())
        return;
    const BYTE byte = fillByte(screen.GetBpp(), value);
    // Bytes are compared, not values, as different values can fill alike: at 1 bit, 1 and 3 both
    // give 255.
    if (byte != fillByte(screen.GetBpp(), m_fill)) {
        screen.Clear(value);
        m_fill = value;
    } else {
        const DWORD height = screen.GetHeight();
        for (const int row : m_rows)
            if (static_cast<DWORD>(row) < height)
                std::memset(screen.GetBits(height - 1 - static_cast<DWORD>(row)), byte, screen.GetEffWidth());
    }
    for (const int row : m_rows)
        m_written[static_cast<size_t>(row)] = 0;
    m_rows.clear();
}
