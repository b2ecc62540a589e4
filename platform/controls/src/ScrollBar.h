#pragma once

// The "ScrollBar" class: a scroll bar as a control of its own, worked with SBM_ messages and
// reporting to its parent with WM_HSCROLL or WM_VSCROLL (lParam the control).

#include "platform/standardcontrols.h"

namespace platform::controls {

class ScrollBar {
public:
    ScrollBar(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    bool vertical() const;
    int length() const; // along the bar
    int arrow() const; // each arrow button's length
    RECT thumb() const;
    int maxPosition() const;
    void setPosition(int position, bool redraw);
    void tell(WORD code, int position = 0);

    HWND m_window;
    SCROLLINFO m_info;
    bool m_dragging = false;
    int m_grab = 0;
    int m_trackPosition = 0;
};

} // namespace platform::controls
