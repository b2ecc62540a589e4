#include "UiState.h"

// The caret is one per thread: its window, place, size and how often it was hidden.

using namespace platform::user;

BOOL CreateCaret(HWND window, HBITMAP, int width, int height)
{
    if (!IsWindow(window))
        return FALSE;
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
    ui().caretWindow = nullptr;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    if (!ui().caretWindow)
        return FALSE;
    ui().caretPos = POINT{x, y};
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
    --ui().caretHidden;
    return TRUE;
}

BOOL HideCaret(HWND window)
{
    if (!ui().caretWindow || (window && window != ui().caretWindow))
        return FALSE;
    ++ui().caretHidden;
    return TRUE;
}
