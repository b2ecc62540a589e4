/*
 * Divides a window into its frame parts, then draws and hit-tests them from that same calculation.
 * frameLayout peels border, caption, menu bar, client edge and scroll bars off the window
 * rectangle from the outside inwards and returns the pieces in window coordinates.
 * nonClientHitTest and paintNonClient both compute the layout afresh from the window's current
 * size and styles, so what is drawn and what reacts to the mouse agree. paintNonClient also asks
 * ui() for the active window to choose colours, and its scroll bars get their thumb position from
 * scrollThumbRect.
 */
#include "NonClient.h"
#include "Menu.h"
#include "Rgn.h"
#include "UiState.h"

#include <cstdio>

#include <algorithm>

namespace platform::user {

namespace {

bool hasCaption(DWORD style)
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a plain non-zero test would take a
    // window with only a thin border for one with a title bar.
    return (style & WS_CAPTION) == WS_CAPTION;
}

void fill(HDC dc, const RECT& r, int colorIndex)
{
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

// The close button's cross, drawn as two diagonal lines two pixels wide.
void drawCross(HDC dc, const RECT& box, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // Leaves at least 4 pixels free on each side. A button 16 wide and 14 high gives size 6, x =
    // left + 5 and y = top + 4.
    const int size = std::min(box.right - box.left, box.bottom - box.top) - 8;
    const int x = box.left + (box.right - box.left - size) / 2;
    const int y = box.top + (box.bottom - box.top - size) / 2;
    for (int d = 0; d < 2; ++d) {
        MoveToEx(dc, x + d, y, nullptr);
        LineTo(dc, x + size + d, y + size);
        // LineTo leaves out its end point, so this stroke runs from size - 1 to -1 to cover the
        // same columns as the first. The pass with d = 1 repeats both strokes one pixel to the
        // right, which gives the thickness.
        MoveToEx(dc, x + size - 1 + d, y, nullptr);
        LineTo(dc, x - 1 + d, y + size);
    }
    // A pen must not be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void drawButtonBox(HDC dc, RECT box)
{
    fill(dc, box, COLOR_BTNFACE);
    DrawEdge(dc, &box, EDGE_RAISED, BF_RECT);
}

void drawArrowBox(HDC dc, RECT box, int direction)
{
    drawButtonBox(dc, box);
    // A small filled triangle pointing up (0), down (1), left (2) or right (3).
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // Brushes from GetSysColorBrush belong to the system and are not deleted, unlike the one
    // paintNonClient creates for its glyphs.
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    // Four strips, each one pixel thick, build the triangle. Up grows from 1 pixel at row cy - 2
    // to 7 pixels at row cy + 1, and down shrinks from 7 to 1. Left and right do the same with
    // columns.
    for (int i = 0; i < 4; ++i) {
        RECT line{};
        switch (direction) {
        case 0:
            line = RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i};
            break;
        case 1:
            line = RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i};
            break;
        case 2:
            line = RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1};
            break;
        default:
            line = RECT{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i};
            break;
        }
        FillRect(dc, &line, ink);
    }
}

void paintScrollBar(HDC dc, RECT bar, const SCROLLINFO& info, bool vertical)
{
    if (IsRectEmpty(&bar))
        return;
    const int arrow = vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
    RECT first = bar;
    RECT second = bar;
    RECT track = bar;
    // The arrows take the two ends and the track is what lies between. In a bar shorter than two
    // arrows the track's length is negative, which scrollThumbRect answers with an empty thumb.
    if (vertical) {
        first.bottom = first.top + arrow;
        second.top = second.bottom - arrow;
        track.top = first.bottom;
        track.bottom = second.top;
    } else {
        first.right = first.left + arrow;
        second.left = second.right - arrow;
        track.left = first.right;
        track.right = second.left;
    }
    fill(dc, track, COLOR_SCROLLBAR);
    drawArrowBox(dc, first, vertical ? 0 : 2);
    drawArrowBox(dc, second, vertical ? 1 : 3);
    const RECT thumb = scrollThumbRect(info, track, vertical);
    if (!IsRectEmpty(&thumb))
        drawButtonBox(dc, thumb);
}

} // namespace

// Thumb of a scroll bar within its track, or an empty rectangle when there is nothing to move.
RECT scrollThumbRect(const SCROLLINFO& info, RECT track, bool vertical)
{
    const int length = vertical ? track.bottom - track.top : track.right - track.left;
    // Both ends of the range count, so 0 to 99 is 100 positions. A page that covers them all
    // leaves nothing to scroll.
    const int range = info.nMax - info.nMin + 1;
    if (range <= 0 || length <= 0 || (info.nPage > 0 && static_cast<int>(info.nPage) >= range))
        return RECT{};
    const int minThumb = 8;
    // The thumb takes the same share of the track as the page does of the range, but at least 8
    // pixels, or 16 when no page is set. The product is formed in 64 bits because length times
    // page can exceed an int.
    int thumb = info.nPage ? std::max(minThumb, static_cast<int>(int64_t{length} * info.nPage / range)) : 16;
    thumb = std::min(thumb, length);
    // The last position is the one that shows the final page. With a range of 0 to 99, a page of
    // 10 and a track of 200, the thumb is 20 and maxPos is 90, so position 45 gives an offset of
    // 180 * 45 / 90 = 90.
    const int maxPos = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
    // A range of a single position without a page would otherwise divide by zero below.
    const int span = std::max(maxPos - info.nMin, 1);
    // Expects nPos between nMin and maxPos; the thumb stays inside the track on that condition.
    const int offset = static_cast<int>(int64_t{length - thumb} * (info.nPos - info.nMin) / span);
    RECT r = track;
    if (vertical) {
        r.top += offset;
        r.bottom = r.top + thumb;
    } else {
        r.left += offset;
        r.right = r.left + thumb;
    }
    return r;
}

// The first matching style decides, so a resizable frame wins over a dialog frame, and that over a
// thin line. A captioned window without WS_THICKFRAME lands in the dialog branch, because
// WS_CAPTION contains WS_DLGFRAME. A static edge is added to whichever width was chosen.
int borderWidth(DWORD style, DWORD exStyle)
{
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_STATICEDGE)
        border += GetSystemMetrics(SM_CXBORDER);
    return border;
}

int captionHeight(DWORD style, DWORD exStyle)
{
    if (!hasCaption(style))
        return 0;
    return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

FrameLayout frameLayout(const Window& window, int width, int height)
{
    FrameLayout f;
    f.window = RECT{0, 0, width, height};
    f.border = borderWidth(window.style, window.exStyle);
    f.thick = (window.style & WS_THICKFRAME) != 0;
    f.inner = f.window;
    InflateRect(&f.inner, -f.border, -f.border);
    // rest is the area not yet handed out. Each block below cuts its part off it, so the order of
    // the blocks fixes the order of the parts on screen.
    RECT rest = f.inner;
    if (const int caption = captionHeight(window.style, window.exStyle)) {
        // The caption rectangle stops one row short of the height it takes up. paintNonClient
        // gives that row the button face colour, and nonClientHitTest still counts it as caption.
        f.caption = RECT{rest.left, rest.top, rest.right, rest.top + caption - 1};
        rest.top += caption;
        // With a caption height of 18 the button is 14 high and 16 wide, reaching from 18 to 2
        // pixels before the caption's right end.
        const int button = caption - 4;
        if (window.style & WS_SYSMENU) {
            f.closeButton = RECT{f.caption.right - 2 - button - 2, f.caption.top + 2, f.caption.right - 2,
                f.caption.top + 2 + button};
            if (!(window.exStyle & WS_EX_TOOLWINDOW))
                f.icon = RECT{
                    f.caption.left + 2, f.caption.top + 1, f.caption.left + 2 + 16, f.caption.top + 17};
            // Minimise and maximise sit to the left of close, both or neither.
            if (!(window.exStyle & WS_EX_TOOLWINDOW) && (window.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
                && !(window.style & WS_CHILD)) {
                const int buttonWidth = f.closeButton.right - f.closeButton.left;
                // Maximise keeps a gap of 2 pixels to close, while minimise touches maximise. With
                // buttons 16 wide, their left sides lie 36 and 52 pixels from the caption's right
                // end.
                f.maxButton = f.closeButton;
                OffsetRect(&f.maxButton, -(buttonWidth + 2), 0);
                f.minButton = f.maxButton;
                OffsetRect(&f.minButton, -buttonWidth, 0);
            }
        }
    }
    // A child window gets no menu bar even when its menu field is set.
    if (window.menu && !(window.style & WS_CHILD)) {
        f.menuBar = RECT{rest.left, rest.top, rest.right, rest.top + GetSystemMetrics(SM_CYMENU)};
        rest.top = f.menuBar.bottom;
    }
    // Stored before the edge is taken off, since the sunken edge is drawn along this rectangle.
    // The scroll bars therefore lie inside the edge.
    f.clientEdge = rest;
    if (window.exStyle & WS_EX_CLIENTEDGE)
        InflateRect(&rest, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    if (window.vScroll.shown || (window.style & WS_VSCROLL)) {
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        // A bar that does not fit is left out entirely rather than squeezed.
        if (rest.right - rest.left >= w) {
            f.vScroll = RECT{rest.right - w, rest.top, rest.right, rest.bottom};
            rest.right -= w;
        }
    }
    if (window.hScroll.shown || (window.style & WS_HSCROLL)) {
        const int h = GetSystemMetrics(SM_CYHSCROLL);
        if (rest.bottom - rest.top >= h) {
            f.hScroll = RECT{rest.left, rest.bottom - h, rest.right, rest.bottom};
            rest.bottom -= h;
            // The horizontal bar already ends where the vertical one starts, so only the vertical
            // one must give up its foot. In an area of 100 by 80 with bars of 16, the vertical bar
            // keeps y 0 to 64, the horizontal one has x 0 to 84, and sizeBox gets the corner from
            // (84, 64) to (100, 80).
            if (!IsRectEmpty(&f.vScroll)) {
                f.vScroll.bottom -= h;
                f.sizeBox = RECT{f.vScroll.left, f.hScroll.top, f.vScroll.right, f.hScroll.bottom};
            }
        }
    }
    // A window smaller than its frame parts would leave a negative size here; the client area
    // becomes empty instead.
    rest.right = std::max(rest.left, rest.right);
    rest.bottom = std::max(rest.top, rest.bottom);
    f.client = rest;
    return f;
}

LRESULT nonClientHitTest(const Window& window, POINT screen)
{
    const RECT wr = screenRectOf(window);
    if (!PtInRect(&wr, screen))
        return HTNOWHERE;
    const POINT p{screen.x - wr.left, screen.y - wr.top};
    const FrameLayout f = frameLayout(window, wr.right - wr.left, wr.bottom - wr.top);
    if (PtInRect(&window.client, p))
        return HTCLIENT;
    // Client area of the standard layout that the window's own WM_NCCALCSIZE kept for
    // itself (a button drawn in the frame, say) belongs to no standard frame part.
    if (PtInRect(&f.client, p))
        return HTNOWHERE;
    // A point outside inner is on the border, so at least one of left, right, top and bottom is
    // true. The last return of this block relies on that.
    if (!PtInRect(&f.inner, p)) {
        if (!f.thick)
            return HTBORDER;
        // Corners reach as far along the edges as a caption is high, as the desktop has it.
        const int corner = GetSystemMetrics(SM_CYCAPTION);
        const bool left = p.x < f.inner.left, right = p.x >= f.inner.right;
        const bool top = p.y < f.inner.top, bottom = p.y >= f.inner.bottom;
        const bool nearLeft = p.x < corner, nearRight = p.x >= f.window.right - corner;
        const bool nearTop = p.y < corner, nearBottom = p.y >= f.window.bottom - corner;
        // With a caption height of 18 and a border of 4, (10, 2) is on the top edge near the left
        // and (2, 10) on the left edge near the top. Both count as the top left corner.
        if ((top && nearLeft) || (left && nearTop))
            return HTTOPLEFT;
        if ((top && nearRight) || (right && nearTop))
            return HTTOPRIGHT;
        if ((bottom && nearLeft) || (left && nearBottom))
            return HTBOTTOMLEFT;
        if ((bottom && nearRight) || (right && nearBottom))
            return HTBOTTOMRIGHT;
        if (top)
            return HTTOP;
        if (bottom)
            return HTBOTTOM;
        return left ? HTLEFT : HTRIGHT;
    }
    // Buttons and icon lie within the caption, so they are tested before it; otherwise they would
    // answer HTCAPTION.
    if (PtInRect(&f.closeButton, p))
        return HTCLOSE;
    if (PtInRect(&f.maxButton, p))
        return HTMAXBUTTON;
    if (PtInRect(&f.minButton, p))
        return HTMINBUTTON;
    if (PtInRect(&f.icon, p))
        return HTSYSMENU;
    RECT captionBand = f.caption;
    captionBand.bottom += 1;
    if (PtInRect(&captionBand, p))
        return HTCAPTION;
    if (PtInRect(&f.menuBar, p))
        return HTMENU;
    if (PtInRect(&f.vScroll, p))
        return HTVSCROLL;
    if (PtInRect(&f.hScroll, p))
        return HTHSCROLL;
    if (PtInRect(&f.sizeBox, p))
        return f.thick ? HTBOTTOMRIGHT : HTNOWHERE;
    // Non-client area that is no standard frame part (a client edge, a control's own margin).
    return HTNOWHERE;
}

// Draws in window coordinates, so the context's origin must be the window's top left corner, not
// that of its client area.
void paintNonClient(HWND hwnd, HDC dc)
{
    auto w = findWindow(hwnd);
    if (!w)
        return;
    const FrameLayout f = frameLayout(*w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    if (f.border > 0) {
        RECT outer = f.window;
        if (f.border == 1) {
            FrameRect(dc, &outer, GetSysColorBrush(COLOR_WINDOWFRAME));
        } else {
            const int colour
                = f.thick ? (ui().active == hwnd ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_BTNFACE;
            // The band is the ring between the outer and inner rectangles, so filling it does not
            // touch what lies inside the border.
            Rgn band(outer);
            band.subtract(f.inner);
            FillRgn(dc, band.get(), GetSysColorBrush(colour));
            DrawEdge(dc, &outer, EDGE_RAISED, BF_RECT);
        }
    }
    if (!IsRectEmpty(&f.caption)) {
        const bool active = ui().active == hwnd;
        // Filled one row taller first, so that the row beneath the caption keeps this colour once
        // the caption is painted over it.
        fill(dc, RECT{f.caption.left, f.caption.top, f.caption.right, f.caption.bottom + 1}, COLOR_BTNFACE);
        fill(dc, f.caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        // The window's own icons come before its class's; a big one alone is shown shrunk.
        HICON icon = w->smallIcon ? w->smallIcon
            : w->bigIcon          ? w->bigIcon
            : w->cls->smallIcon   ? w->cls->smallIcon
                                  : w->cls->icon;
        if (icon && !IsRectEmpty(&f.icon))
            DrawIconEx(dc, f.icon.left, f.icon.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
        RECT text = f.caption;
        text.left = IsRectEmpty(&f.icon) ? text.left + 3 : f.icon.right + 3;
        // The text ends 2 pixels before the leftmost button, so a long title gets an ellipsis
        // instead of running under it.
        if (!IsRectEmpty(&f.closeButton))
            text.right = (IsRectEmpty(&f.minButton) ? f.closeButton.left : f.minButton.left) - 2;
        LOGFONTA lf;
        lf.lfHeight = -11;
        lf.lfWeight = FW_BOLD;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, w->text.c_str(), -1, &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
        DeleteObject(font);
        // frameLayout sets the minimise and maximise boxes together, so testing one is enough for
        // both.
        if (!IsRectEmpty(&f.minButton)) {
            const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
            drawButtonBox(dc, f.minButton);
            drawButtonBox(dc, f.maxButton);
            const RECT& m = f.minButton;
            RECT line{m.left + 4, m.bottom - 5, m.left + 10, m.bottom - 3};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNTEXT));
            HBRUSH frame = CreateSolidBrush(ink);
            // A window in outline, its title bar thick.
            auto drawWindowGlyph = [&](RECT box) {
                FrameRect(dc, &box, frame);
                box.bottom = box.top + 2;
                FillRect(dc, &box, frame);
            };
            const RECT& x = f.maxButton;
            if (w->style & WS_MAXIMIZE) {
                // Restore: a smaller window before another, as the box now gives the window
                // back its size.
                drawWindowGlyph(RECT{x.left + 5, x.top + 2, x.right - 4, x.bottom - 6});
                const RECT front{x.left + 3, x.top + 5, x.right - 6, x.bottom - 3};
                // In a box of 16 by 14 both windows are 7 by 6, the front one 2 pixels further
                // left and 3 lower. This fill hides the part of the back window that it covers.
                fill(dc, front, COLOR_BTNFACE);
                drawWindowGlyph(front);
            } else {
                drawWindowGlyph(RECT{x.left + 3, x.top + 2, x.right - 4, x.bottom - 3});
            }
            DeleteObject(frame);
        }
        if (!IsRectEmpty(&f.closeButton)) {
            drawButtonBox(dc, f.closeButton);
            drawCross(dc, f.closeButton, GetSysColor(COLOR_BTNTEXT));
        }
    }
    if (!IsRectEmpty(&f.menuBar))
        paintMenuBar(hwnd, dc, f.menuBar);
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        RECT edge = f.clientEdge;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    }
    paintScrollBar(dc, f.vScroll, w->vScroll.info, true);
    paintScrollBar(dc, f.hScroll, w->hScroll.info, false);
    if (!IsRectEmpty(&f.sizeBox))
        fill(dc, f.sizeBox, COLOR_BTNFACE);
}

} // namespace platform::user
