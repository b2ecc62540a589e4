// The scrolling view's position.

#include "platform/afx/ScrollView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CWnd)

void CScrollView::ScrollToPosition(POINT point)
{
    const CPoint next(std::max<LONG>(point.x, 0), std::max<LONG>(point.y, 0));
    // ScrollWindow wants the distance the contents move: from 10 to 30 that is -20, up or to the
    // left.
    if (m_hWnd && (next.x != m_scroll.x || next.y != m_scroll.y))
        ::ScrollWindow(m_hWnd, m_scroll.x - next.x, m_scroll.y - next.y, nullptr, nullptr);
    m_scroll = next;
}
