#pragma once

// The "msctls_trackbar32" class: a thumb on a channel over a range, moved by mouse and keys,
// reporting to its parent with WM_HSCROLL or WM_VSCROLL.

#include "platform/commoncontrols.h"

namespace platform::controls {

class Trackbar {
public:
    Trackbar(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    bool vertical() const;
    RECT channel() const;
    RECT thumb() const;
    int positionAt(POINT point) const;
    // Moves the position (clamped) and tells the parent with the scroll code.
    void move(int position, WORD code);
    void tell(WORD code);

    HWND m_window;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_line = 1;
    int m_page = 20;
    int m_ticFrequency = 1;
    int m_thumbLength = 21;
    bool m_dragging = false;
    bool m_paging = false;
    bool m_keyMoved = false;
    int m_dragOffset = 0;
};

} // namespace platform::controls
