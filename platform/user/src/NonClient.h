#pragma once

// The non-client area the layer draws for every window: frame, caption with icon and close
// button, menu bar, client edge and the window's own scroll bars. One layout serves
// WM_NCCALCSIZE, AdjustWindowRectEx, WM_NCHITTEST and WM_NCPAINT.

#include "Window.h"

namespace platform::user {

struct FrameLayout {
    RECT window; // window coordinates: 0, 0, width, height
    RECT inner; // inside the borders
    RECT caption; // empty without one
    RECT closeButton;
    RECT maxButton;
    RECT minButton;
    RECT icon;
    RECT menuBar;
    RECT clientEdge; // outside of the client edge (inner rect minus caption and menu)
    RECT vScroll;
    RECT hScroll;
    RECT sizeBox; // where both scroll bars meet
    RECT client;
    int border = 0; // width of the outer border
    bool thick = false;
};

// The thickness of the border for a style (no caption, menu or scroll bars).
int borderWidth(DWORD style, DWORD exStyle);
int captionHeight(DWORD style, DWORD exStyle);
FrameLayout frameLayout(const Window& window, int width, int height);

LRESULT nonClientHitTest(const Window& window, POINT screen);
// Where a scroll bar's thumb lies in its track (between the arrows); empty with nothing to scroll.
RECT scrollThumbRect(const SCROLLINFO& info, RECT track, bool vertical);
void paintNonClient(HWND window, HDC windowDC);

} // namespace platform::user
