/*
 * Keeps rectangles on the usable part of the screen: the work area is asked for anew on each call,
 * a rectangle is shifted into it with its size kept, and centring ends with the same shift.
 */
#include "platform/placement.h"

#include "platform/systemparameters.h"

#include <algorithm>

namespace platform::user {

RECT workArea()
{
    RECT area{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) || IsRectEmpty(&area))
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

RECT insideWorkArea(RECT rect)
{
    const RECT area = workArea();
    // In a work area from 0 to 800, a rectangle from 700 to 900 is 200 wide, so its left edge
    // moves to 600.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Right and bottom edges first, so that the left and top win where both cannot be in.
    const int left = std::max<int>(area.left, std::min<int>(rect.left, area.right - width));
    const int top = std::max<int>(area.top, std::min<int>(rect.top, area.bottom - height));
    return RECT{left, top, left + width, top + height};
}

RECT centredOnWorkArea(SIZE size, HWND over)
{
    // A window that is null, gone, hidden or minimised leaves the work area as the place to centre
    // on.
    RECT around = workArea();
    if (over && IsWindow(over) && IsWindowVisible(over) && !IsIconic(over))
        GetWindowRect(over, &around);
    const int left = around.left + (around.right - around.left - size.cx) / 2;
    const int top = around.top + (around.bottom - around.top - size.cy) / 2;
    return insideWorkArea(RECT{left, top, left + size.cx, top + size.cy});
}

} // namespace platform::user
