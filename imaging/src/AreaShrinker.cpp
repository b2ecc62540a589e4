#include "AreaShrinker.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// The cell boundaries run at multiples of the scale, accumulated in float as the picture's own
// area shrink always has, so that both give the same pixels.
template <class Slot> bool placeSlots(std::vector<Slot>& slots, LONG count, LONG cells, float scale)
{
    try {
        slots.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    float end = scale - 1;
    LONG cell = 0;
    for (LONG i = 0; i < count; ++i) {
        Slot& slot = slots[static_cast<size_t>(i)];
        slot.cell = cell;
        if (static_cast<float>(i) < end || cell >= cells)
            continue;
        // A split at 0 gives the next cell nothing: the slot is whole, by the same sums, and
        // takes the quicker road (a shrink by a whole factor splits nothing).
        const auto split = static_cast<int64_t>((static_cast<float>(i) - end) * 1000);
        slot.split = split == 0 ? -1 : split;
        end += scale;
        ++cell;
    }
    return true;
}

} // namespace

CAreaShrinker::CAreaShrinker(LONG width, LONG height, CPicture& result, RowOrder order)
    : m_result(&result)
    , m_order(order)
    , m_width(width)
    , m_newWidth(static_cast<LONG>(result.GetWidth()))
    , m_newHeight(static_cast<LONG>(result.GetHeight()))
{
    const LONG newWidth = m_newWidth;
    const LONG newHeight = m_newHeight;
    if (!result.IsValid() || result.GetBpp() != 24 || newWidth <= 0 || newHeight <= 0 || newWidth > width
        || newHeight > height)
        return;
    const float xScale = static_cast<float>(width) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(height) / static_cast<float>(newHeight);
    m_area = std::max<int64_t>(1, static_cast<int64_t>(xScale * yScale * 1000));
    // Rows split on past the last cell; only columns stop at it.
    if (!placeSlots(m_columns, width, newWidth, xScale)
        || !placeSlots(m_rows, height, std::numeric_limits<LONG>::max(), yScale))
        return;
    try {
        m_sums.assign(2 * static_cast<size_t>(newWidth + 1) * 3, 0);
        m_whole.assign(static_cast<size_t>(newWidth + 1) * 3, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    // The first rows given fall in the first result row of the order.
    m_held = order == RowOrder::Rising ? 0 : newHeight - 1;
    m_valid = true;
}

void CAreaShrinker::writeRow(LONG cell, const int64_t* sums)
{
    if (cell < 0 || cell >= m_newHeight)
        return;
    BYTE* out = m_result->GetBits(static_cast<DWORD>(cell));
    for (size_t i = 0; i < 3 * static_cast<size_t>(m_newWidth); ++i)
        out[i] = static_cast<BYTE>(std::min<int64_t>(255, sums[i] / m_area));
}

void CAreaShrinker::holdFrom(LONG cell)
{
    const auto stride = static_cast<std::ptrdiff_t>(m_newWidth + 1) * 3;
    const auto first = m_sums.begin();
    const auto second = first + stride;
    // A source row adds to its cell and the one after it: every row outside those two is done.
    while (m_order == RowOrder::Rising && m_held < cell) {
        writeRow(m_held, &*first);
        std::copy(second, m_sums.end(), first);
        std::fill(second, m_sums.end(), 0);
        ++m_held;
    }
    while (m_order == RowOrder::Falling && m_held > cell) {
        writeRow(m_held + 1, &*second);
        std::copy(first, second, second);
        std::fill(first, second, 0);
        --m_held;
    }
}

void CAreaShrinker::AddRow(LONG y, const BYTE* bgr)
{
    if (!m_valid || y < 0 || static_cast<size_t>(y) >= m_rows.size())
        return;
    const Slot row = m_rows[static_cast<size_t>(y)];
    if (row.cell >= m_newHeight)
        return; // past the last result row
    if (m_order == RowOrder::Rising ? row.cell < m_held : row.cell > m_held)
        return; // against the order: its result row may be written already
    holdFrom(row.cell);
    const size_t stride = static_cast<size_t>(m_newWidth + 1) * 3;
    int64_t* upper = m_sums.data();
    int64_t* lower = upper + stride;
    const int64_t l = row.split < 0 ? 0 : row.split;
    const int64_t u = row.split < 0 ? 1000 : 1000 - l;

    // The unsplit columns of each cell are summed first and weighted once; a split column
    // gives each of the cells beside it its share, as in a corner of four cells below.
    std::fill(m_whole.begin(), m_whole.end(), 0);
    const Slot* column = m_columns.data();
    for (LONG x = 0; x < m_width; ++x, bgr += 3, ++column) {
        const size_t c = 3 * static_cast<size_t>(column->cell);
        if (column->split < 0) {
            m_whole[c] += bgr[0];
            m_whole[c + 1] += bgr[1];
            m_whole[c + 2] += bgr[2];
            continue;
        }
        const int64_t o = column->split;
        for (size_t ch = 0; ch < 3; ++ch) {
            const int64_t v = bgr[ch];
            if (row.split < 0) {
                upper[c + ch] += (1000 - o) * v;
                upper[c + 3 + ch] += o * v;
            } else {
                upper[c + ch] += (v * u * (1000 - o)) / 1000;
                lower[c + ch] += (v * (1000 - o) * l) / 1000;
                upper[c + 3 + ch] += (v * u * o) / 1000;
                lower[c + 3 + ch] += (v * l * o) / 1000;
            }
        }
    }
    for (size_t i = 0; i < stride; ++i) {
        upper[i] += u * m_whole[i];
        if (l != 0)
            lower[i] += l * m_whole[i];
    }
}

void CAreaShrinker::Finish()
{
    if (m_valid)
        holdFrom(m_order == RowOrder::Rising ? m_newHeight + 1 : -2);
}
