#pragma once

// The "Static" class: labels, icons, bitmaps, frames and etched lines. Without SS_NOTIFY it
// is transparent to the mouse.

#include "platform/standardcontrols.h"

namespace platform::controls {

class Static {
public:
    Static(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    DWORD type() const;
    LRESULT setImage(UINT imageType, HANDLE image);
    void paintText(HDC dc, const RECT& client, HBRUSH background);
    void redraw();

    HWND m_window;
    HANDLE m_image = nullptr;
    UINT m_imageType = IMAGE_BITMAP;
};

} // namespace platform::controls
