#pragma once

// A view that scrolls its content: it keeps the scroll position, the point of the content
// shown at the client area's top-left corner.

#include "platform/afx/Geometry.h"
#include "platform/afx/RuntimeClass.h"
#include "platform/afx/Wnd.h"

class CScrollView : public CWnd {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView() = default;
    CPoint GetScrollPosition() const { return m_scroll; }
    CPoint GetDeviceScrollPosition() const { return m_scroll; }
    // Moves the content so that `point` shows at the top-left corner; negative values become 0.
    void ScrollToPosition(POINT point);

private:
    CPoint m_scroll{0, 0};
};
