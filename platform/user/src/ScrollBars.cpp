/*
 * Keeps the state of a window's own two scroll bars and turns presses on them into WM_HSCROLL and
 * WM_VSCROLL messages. Calls naming SB_CTL go on to the control as SBM_ messages instead. The
 * position and range setters for window bars go through SetScrollInfo, which holds the limits on
 * page and position. Dragging the thumb runs a nested message loop, so window procedures run
 * before the press handler returns.
 */
#include "ScrollBars.h"
#include "MessageQueue.h"
#include "NonClient.h"
#include "UiState.h"
#include "Window.h"
#include "platform/userdisplay.h"

#include <algorithm>

namespace platform::user {

namespace {

// Gives null for anything but SB_HORZ and SB_VERT, so SB_CTL and SB_BOTH must be handled before or
// rejected after the call.
ScrollBarState* barOf(Window& w, int bar)
{
    if (bar == SB_HORZ)
        return &w.hScroll;
    if (bar == SB_VERT)
        return &w.vScroll;
    return nullptr;
}

// The highest position the thumb can reach.
int maxPosition(const SCROLLINFO& info)
{
    // With a range of 0 to 99 and a page of 10 this gives 99 - 9 = 90, where the last page is in
    // full view. A page of 0 gives 99, and the result is never below nMin.
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

void redrawFrame(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Here bar must be SB_HORZ or SB_VERT, since the looked-up state is used without a null check.
void setShown(HWND window, Window& w, int bar, bool show)
{
    ScrollBarState* s = barOf(w, bar);
    const DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    if (s->shown == show)
        return;
    s->shown = show;
    if (show)
        w.style |= flag;
    else
        w.style &= ~flag;
    // A bar takes room from the client area, so the frame has to be worked out again while size,
    // place and order stay the same.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Follows the mouse with a scroll bar's thumb, telling the window SB_THUMBTRACK as it goes and
// SB_THUMBPOSITION where it is let go; Escape lets go without a position.
void trackThumb(HWND window, bool vertical, int grab, int trackStart, int trackLength, int thumbLength)
{
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The window is looked up afresh on each call, because a handler run by the loop may have
    // moved or destroyed it.
    auto positionAt = [&](POINT screen) {
        auto w = findWindow(window);
        if (!w)
            return 0;
        const RECT wr = screenRectOf(*w);
        const FrameLayout f = frameLayout(*w, wr.right - wr.left, wr.bottom - wr.top);
        const RECT bar = vertical ? f.vScroll : f.hScroll;
        const int along = vertical ? screen.y - wr.top - bar.top : screen.x - wr.left - bar.left;
        // At least 1, so that a thumb filling the whole track does not cause a division by zero.
        const int room = std::max(trackLength - thumbLength, 1);
        const int offset = std::clamp(along - grab - trackStart, 0, room);
        SCROLLINFO& info = vertical ? w->vScroll.info : w->hScroll.info;
        // With 100 pixels of room, an offset of 50 and positions from 0 to 90, this gives 90 * 50
        // / 100 = 45. The product is taken in 64 bits because a large range times the offset can
        // overflow an int.
        const int position
            = info.nMin + static_cast<int>(int64_t{maxPosition(info) - info.nMin} * offset / room);
        // The message carries only the low 16 bits of the position; the full value is kept here
        // for GetScrollInfo with SIF_TRACKPOS.
        info.nTrackPos = position;
        return position;
    };
    SetCapture(window);
    ++ui().modalDepth;
    display().modalLoopStarted(ModalKind::Drag, window, 0, "");
    // The drag also ends when the window is destroyed or something else takes the capture.
    for (bool done = false; !done && IsWindow(window) && GetCapture() == window;) {
        MSG m;
        if (!takeMessage(m, nullptr, 0, 0, true)) {
            if (!waitForMessage())
                break;
            continue;
        }
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            SendMessageA(window, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(positionAt(m.pt))), 0);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            SendMessageA(
                window, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(positionAt(m.pt))), 0);
            done = true;
            break;
        case WM_KEYDOWN:
            // Other keys are swallowed during the drag, as they are not dispatched.
            done = m.wParam == VK_ESCAPE;
            break;
        case WM_QUIT:
            // The quit message has been taken off the queue here, so it is posted again for the
            // outer message loop to find.
            PostQuitMessage(static_cast<int>(m.wParam));
            done = true;
            break;
        default:
            DispatchMessageA(&m);
            break;
        }
    }
    --ui().modalDepth;
    // The capture may already belong to another window, which must keep it.
    if (GetCapture() == window)
        ReleaseCapture();
    SendMessageA(window, message, SB_ENDSCROLL, 0);
}

} // namespace

LRESULT onNonClientButtonDown(HWND window, WPARAM hit, LPARAM screenPoint)
{
    auto w = findWindow(window);
    if (!w || (hit != HTVSCROLL && hit != HTHSCROLL))
        return 0;
    const bool vertical = hit == HTVSCROLL;
    const RECT wr = screenRectOf(*w);
    const FrameLayout f = frameLayout(*w, wr.right - wr.left, wr.bottom - wr.top);
    const RECT bar = vertical ? f.vScroll : f.hScroll;
    // Position along the bar, counted from the bar's own start; the layout rectangles are relative
    // to the window, so its screen origin is taken off too.
    const int along = vertical ? GET_Y_LPARAM(screenPoint) - wr.top - bar.top
                               : GET_X_LPARAM(screenPoint) - wr.left - bar.left;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int arrow = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    const SCROLLINFO& info = vertical ? w->vScroll.info : w->hScroll.info;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The track is the bar less one arrow at each end.
    const RECT track = vertical ? RECT{0, arrow, 1, length - arrow} : RECT{arrow, 0, length - arrow, 1};
    const RECT thumb = scrollThumbRect(info, track, vertical);
    const int thumbStart = vertical ? thumb.top : thumb.left;
    const int thumbEnd = vertical ? thumb.bottom : thumb.right;
    UINT code = SB_LINEDOWN;
    // On a bar 200 long with arrows of 16, 0 to 15 is a line up and 184 to 199 a line down.
    // Between them a press either drags the thumb or moves by a page towards the pointer.
    if (along < arrow) {
        code = SB_LINEUP;
    } else if (along >= length - arrow) {
        code = SB_LINEDOWN;
    } else if (!IsRectEmpty(&thumb) && along >= thumbStart && along < thumbEnd) {
        // Passing the distance into the thumb keeps the grabbed point under the pointer, so the
        // thumb does not jump when the drag starts.
        trackThumb(window, vertical, along - thumbStart, arrow, length - 2 * arrow, thumbEnd - thumbStart);
        return 0;
    } else {
        code = along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
    }
    SendMessageA(window, message, code, 0);
    SendMessageA(window, message, SB_ENDSCROLL, 0);
    return 0;
}

} // namespace platform::user

using namespace platform::user;

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (bar == SB_CTL)
        return IsWindow(window) && info ? static_cast<int>(
                   SendMessageA(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)))
                                        : 0;
    auto w = findWindow(window);
    ScrollBarState* s = w ? barOf(*w, bar) : nullptr;
    if (!s || !info)
        return 0;
    SCROLLINFO& cur = s->info;
    // Fields not named in the mask keep their earlier values, but the limits below are applied to
    // all of them together.
    if (info->fMask & SIF_RANGE) {
        cur.nMin = info->nMin;
        cur.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        cur.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        cur.nPos = info->nPos;
    if (info->fMask & SIF_TRACKPOS)
        cur.nTrackPos = info->nTrackPos;
    // The page never exceeds the range and the position stays within what it allows.
    const UINT range = static_cast<UINT>(std::max(cur.nMax - cur.nMin + 1, 0));
    cur.nPage = std::min(cur.nPage, range);
    // The page must be limited first, since maxPosition depends on it. With a range of 0 to 99 and
    // a page of 10, a requested position of 95 becomes 90.
    cur.nPos = std::clamp(cur.nPos, cur.nMin, maxPosition(cur));
    // A bar with nothing to scroll hides itself unless told to stay disabled.
    const bool needed = cur.nMax > cur.nMin && (cur.nPage == 0 || cur.nPage < range);
    // Setting only the position never shows or hides the bar. A range of 0 to 9 with a page of 10
    // fits entirely, so that bar is hidden unless SIF_DISABLENOSCROLL is given.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        if (needed || (info->fMask & SIF_DISABLENOSCROLL))
            setShown(window, *w, bar, true);
        else
            setShown(window, *w, bar, false);
    }
    if (redraw)
        redrawFrame(window);
    return cur.nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info)
{
    if (bar == SB_CTL)
        return IsWindow(window) && info
            ? static_cast<BOOL>(SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)))
            : FALSE;
    auto w = findWindow(window);
    ScrollBarState* s = w ? barOf(*w, bar) : nullptr;
    if (!s || !info)
        return FALSE;
    const UINT mask = info->fMask;
    if (mask & SIF_RANGE) {
        info->nMin = s->info.nMin;
        info->nMax = s->info.nMax;
    }
    if (mask & SIF_PAGE)
        info->nPage = s->info.nPage;
    if (mask & SIF_POS)
        info->nPos = s->info.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = s->info.nTrackPos;
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw)
{
    if (bar == SB_CTL)
        return IsWindow(window)
            ? static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(pos), redraw))
            : 0;
    // Read before the change, because SetScrollInfo returns the new position and not the previous
    // one.
    const int old = GetScrollPos(window, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(window, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND window, int bar)
{
    if (bar == SB_CTL)
        return IsWindow(window) ? static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0)) : 0;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    // A result of 0 can mean failure as well as a real position.
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    return SetScrollInfo(window, bar, &info, redraw) >= 0 && IsWindow(window);
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show)
{
    auto w = findWindow(window);
    // SB_CTL lies between SB_HORZ and SB_BOTH in value, so the range test alone would let it
    // through.
    if (!w || bar < SB_HORZ || bar > SB_BOTH || bar == SB_CTL)
        return FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH)
        setShown(window, *w, SB_HORZ, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH)
        setShown(window, *w, SB_VERT, show != FALSE);
    return TRUE;
}
