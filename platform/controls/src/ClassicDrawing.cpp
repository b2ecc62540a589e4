/*
 * Paints small shared control shapes straight into the caller's device context. Nothing is kept
 * between calls, and where parts overlap the later one wins, so the order of the fills matters.
 * Edges are built from filled one-pixel strips, ticks and arrows from single pixels, and images
 * are measured first, then placed and drawn at their own size.
 */
#include "ClassicDrawing.h"

#include "ControlSupport.h"

namespace platform::controls {

namespace {

// The top and left strips stop a pixel short, so the shared corners take the bottom and right
// colour. In a 10 by 10 rectangle at 0,0 the top covers x 0 to 8 and the right strip takes x 9.
void drawBevel(HDC dc, const RECT& r, int topLeft, int bottomRight)
{
    const RECT top{r.left, r.top, r.right - 1, r.top + 1};
    const RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    const RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(topLeft));
    FillRect(dc, &left, GetSysColorBrush(topLeft));
    FillRect(dc, &bottom, GetSysColorBrush(bottomRight));
    FillRect(dc, &right, GetSysColorBrush(bottomRight));
}

} // namespace

void drawRaisedEdge(HDC dc, const RECT& rect)
{
    // The soft button edge: highlight outside and light inside at the top and left.
    drawBevel(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    drawBevel(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

namespace {

void drawTick(HDC dc, const RECT& box, COLORREF color)
{
    // A seven-pixel tick, three pixels thick, as the classic check mark.
    const int x = box.left + 3;
    const int y = box.top + 5;
    for (int i = 0; i < 7; ++i) {
        // The offsets run 0, 1, 2, 1, 0, -1, -2: a short stroke down, then a longer one up. In a
        // 13-pixel box the tick fills columns and rows 3 to 9.
        const int dy = i < 3 ? i : 4 - i;
        for (int t = 0; t < 3; ++t)
            SetPixelV(dc, x + i, y + dy + t, color);
    }
}

} // namespace

void drawCheckBox(HDC dc, const RECT& box, int check, bool grey)
{
    RECT r = box;
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    RECT inside = box;
    // The sunken edge is two pixels wide, so the fill starts just inside it.
    InflateRect(&inside, -2, -2);
    FillRect(dc, &inside, GetSysColorBrush(grey || check == 2 ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check == 1)
        drawTick(dc, box, GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    else if (check == 2)
        drawTick(dc, box, GetSysColor(COLOR_BTNSHADOW));
}

void drawRadioMark(HDC dc, const RECT& box, bool checked, bool grey)
{
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    gdiscope::Selection pen(dc, shadow);
    gdiscope::Selection brush(dc, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (checked) {
        // For a box from 0 to 13 the centre is 6 and the dot covers pixels 4 to 7, the middle of
        // the circle's 0 to 11.
        const int cx = (box.left + box.right - 1) / 2;
        const int cy = (box.top + box.bottom - 1) / 2;
        RECT dot{cx - 2, cy - 2, cx + 2, cy + 2};
        FillRect(dc, &dot, GetSysColorBrush(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
    // A pen must not be deleted while a device context holds it, so a stock pen takes its place
    // first.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(shadow);
}

namespace {

POINT placeImage(const RECT& area, int width, int height, bool centre)
{
    if (!centre)
        return POINT{area.left, area.top};
    return POINT{(area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2};
}

} // namespace

void drawImageCentred(HDC dc, const RECT& area, HANDLE image, UINT type, bool enabled, bool centre)
{
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        auto icon = static_cast<HICON>(image);
        ICONINFO info{};
        if (!GetIconInfo(icon, &info))
            return;
        BITMAP bits{};
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bits, &bits);
        const int width = bits.bmWidth;
        // An icon without a colour bitmap keeps two masks stacked in one, so a 64-row mask means a
        // 32-row icon.
        const int height = info.hbmColor ? bits.bmHeight : bits.bmHeight / 2;
        // GetIconInfo makes new bitmaps that the caller owns; left alone, they would leak at each
        // paint.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        const POINT at = placeImage(area, width, height, centre);
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, width, height,
            DST_ICON | (enabled ? DSS_NORMAL : DSS_DISABLED));
        return;
    }
    auto bitmap = static_cast<HBITMAP>(image);
    BITMAP bits{};
    if (!GetObjectA(bitmap, sizeof bits, &bits))
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    const POINT at = placeImage(area, bits.bmWidth, bits.bmHeight, centre);
    BitBlt(dc, at.x, at.y, bits.bmWidth, bits.bmHeight, source, 0, 0, SRCCOPY);
    // The caller's bitmap has to leave the memory context before that is deleted.
    SelectObject(source, old);
    DeleteDC(source);
}

void drawArrow(HDC dc, const RECT& area, bool down, COLORREF color)
{
    const int cx = (area.left + area.right) / 2;
    const int cy = (area.top + area.bottom) / 2;
    for (int row = 0; row < 4; ++row) {
        // Pointing down, the rows are 7, 5, 3 and 1 pixels wide; pointing up, the reverse.
        const int half = down ? 3 - row : row;
        for (int x = cx - half; x <= cx + half; ++x)
            SetPixelV(dc, x, cy - 2 + row, color);
    }
}

} // namespace platform::controls
