#pragma once

#include "platform/wintypes.h"

class CPicture;

// A cursor over a picture's packed pixel rows for the codecs. Rows are stored bottom-up, so
// a decoder that receives rows top first starts with MoveToTop and steps down. On a picture
// without pixels every operation does nothing.
class CImageIterator {
public:
    explicit CImageIterator(CPicture* picture = nullptr);

    void MoveToTop();
    BYTE* SetRowIndex(int32_t y);
    // A count below 0 or not below the row width copies one whole row.
    void CopyIntoRow(const BYTE* src, int32_t count);
    void CopyFromRow(BYTE* dst, int32_t count) const;
    BYTE* CurrentRow() const { return m_row; }
    bool StepDown();
    int32_t GetY() const { return m_y; }

protected:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_stepX = 0;
    int32_t m_stepY = 0;
    BYTE* m_row = nullptr;
    CPicture* m_picture = nullptr;
};
