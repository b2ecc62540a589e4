// The off-screen paint target of the menu look.

#include "controls/BufferDC.h"

CBufferDC::CBufferDC(CDC* target, const RECT& rect)
    : m_target(target)
    , m_rect(rect)
{
    if (::IsRectEmpty(&m_rect))
        target->GetClipBox(&m_rect);
    CreateCompatibleDC(target);
    // The bitmap reaches from the origin so that the rectangle keeps its own coordinates;
    // only the rectangle itself is drawn into and copied.
    m_bitmap.CreateCompatibleBitmap(target, m_rect.right, m_rect.bottom);
    m_oldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    if (m_rect.top > 0)
        ExcludeClipRect(0, 0, m_rect.right, m_rect.top);
    if (m_rect.left > 0)
        ExcludeClipRect(0, m_rect.top, m_rect.left, m_rect.bottom);
}

CBufferDC::~CBufferDC()
{
    ::BitBlt(m_target->m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
        m_hDC, m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_oldBitmap);
    m_bitmap.DeleteObject();
}
