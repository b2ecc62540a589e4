/*
 * Converts points and rectangles between window, client and screen coordinates. The point
 * conversions rest on the screen position of a window's client origin, and MapWindowPoints
 * combines two of them.
 */
#include "NonClient.h"
#include "Window.h"

using namespace platform::user;

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    auto w = findWindow(window);
    if (!w || !rect)
        return FALSE;
    *rect = screenRectOf(*w);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    auto w = findWindow(window);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    auto w = findWindow(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = clientOriginOf(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    auto w = findWindow(window);
    if (!w || !point)
        return FALSE;
    const POINT origin = clientOriginOf(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // A null window stands for the screen, whose origin stays at 0,0.
    POINT a{};
    POINT b{};
    if (from && !ClientToScreen(from, &a))
        return 0;
    if (to && !ClientToScreen(to, &b))
        return 0;
    // Both origins are in screen coordinates. With a at 100,50 and b at 30,20 the shift is 70,30,
    // so the point 5,5 becomes 75,35.
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The shift is packed as x low and y high. Two equal origins give 0, the same value as a
    // failure.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Grows a client rectangle outwards to the window rectangle. The caption and menu extend only the
// top, and the menu counts as a single row.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    const int border = borderWidth(style, exStyle);
    InflateRect(rect, border, border);
    rect->top -= captionHeight(style, exStyle);
    if (menu)
        rect->top -= GetSystemMetrics(SM_CYMENU);
    if (exStyle & WS_EX_CLIENTEDGE)
        InflateRect(rect, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}
