#include "UiState.h"

// The caret is one per thread: its window, place, size and how often it was hidden. While
// shown it is drawn by inverting its rectangle in the window, so drawing it twice removes it.

namespace platform::user {

namespace {

bool caretVisible()
{
    return ui().caretWindow && ui().caretHidden == 0;
}

void invertCaret()
{
    HWND window = ui().caretWindow;
    if (!IsWindow(window))
        return;
    HDC dc = GetDC(window);
    const RECT r{ui().caretPos.x, ui().caretPos.y, ui().caretPos.x + ui().caretSize.cx,
        ui().caretPos.y + ui().caretSize.cy};
    InvertRect(dc, &r);
    ReleaseDC(window, dc);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!IsWindow(window))
        return FALSE;
    DestroyCaret();
    ui().caretWindow = window;
    ui().caretPos = POINT{};
    ui().caretSize = SIZE{width ? width : GetSystemMetrics(SM_CXBORDER), height ? height : 16};
    ui().caretHidden = 1; // a new caret starts hidden
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!ui().caretWindow)
        return FALSE;
    if (caretVisible())
        invertCaret();
    ui().caretWindow = nullptr;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!ui().caretWindow)
        return FALSE;
    const bool visible = caretVisible();
    if (visible)
        invertCaret();
    ui().caretPos = POINT{x, y};
    if (visible)
        invertCaret();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point)
{
    if (!point || !ui().caretWindow)
        return FALSE;
    *point = ui().caretPos;
    return TRUE;
}

BOOL ShowCaret(HWND window)
{
    if (!ui().caretWindow || (window && window != ui().caretWindow) || ui().caretHidden == 0)
        return FALSE;
    if (--ui().caretHidden == 0)
        invertCaret();
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    if (!ui().caretWindow || (window && window != ui().caretWindow))
        return FALSE;
    if (ui().caretHidden++ == 0)
        invertCaret();
    return TRUE;
}
