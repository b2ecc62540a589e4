/*
 * Gives controls their dealings with the parent window and small readers of their own window
 * state, and keeps no state between calls. Notifications and colour requests go out through
 * SendMessageA, so the parent has handled them by the time the call returns. Without a parent no
 * notification is sent.
 */
#include "ControlSupport.h"

namespace platform::controls {

void notifyCommand(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
            reinterpret_cast<LPARAM>(control));
}

LRESULT notifyParent(HWND control, NMHDR& header, UINT code)
{
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    return parent ? SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

HBRUSH askColors(HWND control, HDC dc, UINT message)
{
    HWND parent = GetParent(control);
    LRESULT brush = parent
        ? SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
        : 0;
    // This covers both a parent that answered null and a control that has no parent.
    if (!brush)
        brush = DefWindowProcA(
            control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

HFONT controlFont(HWND control)
{
    auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string windowText(HWND window)
{
    // One byte more than the length leaves room for the terminating zero. The resize below cuts it
    // off again: 5 bytes of text get a buffer of 6 and end up as 5.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

RECT clientRect(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

DWORD styleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

bool hasStyle(HWND window, DWORD bits)
{
    // Every bit of the mask must be set, so a mask of two styles fails on a window with just one.
    return (styleOf(window) & bits) == bits;
}

void fillRect(HDC dc, const RECT& rect, COLORREF color)
{
    const gdiscope::Object<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.get());
}

} // namespace platform::controls
