/*
 * Walks a cursor over the rows of a picture and copies bytes to or from the current row. Row 0 is
 * the bottom one, so a top-down pass starts with MoveToTop and goes on with StepDown until it
 * returns false. The picture is held by pointer, so it must outlive the cursor and keep its pixel
 * block meanwhile.
 */
#include "imaging/ImageIterator.h"

#include "imaging/Picture.h"

#include <cstring>

CImageIterator::CImageIterator(CPicture* picture)
    : m_row(picture != nullptr ? picture->GetBits() : nullptr)
    , m_picture(picture)
{ }

void CImageIterator::MoveToTop()
{
    // Without pixels there is no row to move to: the cursor stays null.
    if (m_picture == nullptr || m_picture->GetBits() == nullptr)
        return;
    m_x = 0;
    m_y = static_cast<int32_t>(m_picture->GetHeight()) - 1;
    m_row = m_picture->GetBits(static_cast<DWORD>(m_y));
}

BYTE* CImageIterator::SetRowIndex(int32_t y)
{
    // An index outside the picture leaves the cursor where it was and returns that row's pointer.
    if (m_picture != nullptr && m_picture->GetBits() != nullptr && y >= 0
        && static_cast<DWORD>(y) < m_picture->GetHeight()) {
        m_y = y;
        m_row = m_picture->GetBits(static_cast<DWORD>(y));
    }
    return m_row;
}

void CImageIterator::CopyIntoRow(const BYTE* src, int32_t count)
{
    if (m_picture == nullptr || m_picture->GetBits() == nullptr || m_row == nullptr || src == nullptr)
        return;
    const int32_t rowWidth = static_cast<int32_t>(m_picture->GetEffWidth());
    // A negative count means the whole row, padding included; CopyFromRow copies nothing for one.
    if (count < 0 || count >= rowWidth)
        count = rowWidth;
    if (count > 0)
        std::memcpy(m_row, src, static_cast<size_t>(count));
}

void CImageIterator::CopyFromRow(BYTE* dst, int32_t count) const
{
    if (m_picture == nullptr || m_picture->GetBits() == nullptr || m_row == nullptr || dst == nullptr)
        return;
    // Never read past the row: on the top row that would leave the block.
    const int32_t rowWidth = static_cast<int32_t>(m_picture->GetEffWidth());
    if (count > rowWidth)
        count = rowWidth;
    if (count > 0)
        std::memcpy(dst, m_row, static_cast<size_t>(count));
}

bool CImageIterator::StepDown()
{
    if (m_picture == nullptr || m_picture->GetBits() == nullptr || m_row == nullptr)
        return false;
    // Past the bottom, m_y goes to -1 while m_row still points at row 0.
    --m_y;
    if (m_y < 0)
        return false;
    m_row -= m_picture->GetEffWidth();
    return true;
}
