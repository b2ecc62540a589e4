#pragma once

// What every control does the same way: telling its parent, asking it for colours, and
// choosing its font.

#include "platform/commoncontrols.h"
#include "platform/gdi.h"
#include "platform/gdiscope.h"

#include <string>

namespace platform::controls {

// WM_COMMAND with the control's id and a notification code, sent to the parent.
void notifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent; fills the header's window, id and code first.
LRESULT notifyParent(HWND control, NMHDR& header, UINT code);
// WM_CTLCOLOR* to the parent: the brush to fill with, text and background colours set on
// the context. A parent that answers nothing gets the defaults.
HBRUSH askColors(HWND control, HDC dc, UINT message);
// The font the control was given, or the default one.
HFONT controlFont(HWND control);
std::string windowText(HWND window);
RECT clientRect(HWND window);
bool hasStyle(HWND window, DWORD bits);
DWORD styleOf(HWND window);

// BeginPaint and EndPaint around a scope.
class PaintScope {
public:
    explicit PaintScope(HWND window)
        : m_window(window)
    {
        BeginPaint(window, &m_paint);
    }
    ~PaintScope() { EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return m_paint.hdc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint;
};

void fillRect(HDC dc, const RECT& rect, COLORREF color);

} // namespace platform::controls
