/*
 * Changes where windows are, how they stack, whether they show, and what shape they have.
 * MoveWindow, BringWindowToTop and ShowWindow all end in SetWindowPos, which asks the window
 * through messages, updates its rectangles, place and visibility, and repaints what changed. The
 * repainting compares the covered area before and after, so the old area must be taken before any
 * field is touched. Any message may destroy the window or move it again, so the code looks the
 * handle up again before it goes on using the window.
 */
#include "Dialog.h"
#include "Painting.h"
#include "Rgn.h"
#include "SavedBits.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/gdi_surface.h"
#include "platform/screenarea.h"
#include "platform/userdisplay.h"

#include <algorithm>

namespace platform::user {

namespace {

bool isTopmostBand(HWND h)
{
    auto w = findWindow(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
}

// Moves a window within its parent's z-order; answers whether its place changed.
bool restack(Window& window, HWND after)
{
    auto parent = findWindow(window.parent);
    if (!parent)
        return false;
    auto& list = parent->children;
    // The old order is copied so that a move back to the same place counts as no change and causes
    // no repainting.
    const auto before = list;
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
    const bool topLevel = isTopLevel(window);
    // The topmost flag changes before the insertion point is sought, because firstOfBand depends
    // on it. Only top-level windows take part in the topmost band.
    if (after == HWND_TOPMOST && topLevel)
        window.exStyle |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST && topLevel)
        window.exStyle &= ~WS_EX_TOPMOST;

    // Topmost windows come first in the list. An ordinary top-level window may go no higher than
    // just behind them: with T1, T2, A, B, raising B to HWND_TOP gives T1, T2, B, A. Children and
    // topmost windows go to the very front.
    auto firstOfBand = [&] {
        auto it = list.begin();
        if (topLevel && !(window.exStyle & WS_EX_TOPMOST))
            while (it != list.end() && isTopmostBand(*it))
                ++it;
        return it;
    };
    if (after == HWND_BOTTOM) {
        list.push_back(window.handle);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list.insert(firstOfBand(), window.handle);
    } else {
        auto it = std::find(list.begin(), list.end(), after);
        // A window that is no sibling cannot be a reference point, so the top of the band is used
        // instead. The same happens when a window is told to go behind itself, since it has
        // already left the list.
        if (it == list.end())
            list.insert(firstOfBand(), window.handle);
        else
            list.insert(it + 1, window.handle);
    }
    return list != before;
}

// Children are invalidated one by one because each window keeps an update region of its own; those
// hidden are passed over.
void invalidateTree(HWND root)
{
    for (HWND h : windowsBelow(root))
        if (auto w = findWindow(h); w && reallyVisible(*w))
            invalidateWholeWindow(*w);
}

} // namespace

MINMAXINFO defaultMinMaxInfo(const Window&)
{
    MINMAXINFO info;
    info.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    // The maximized size centred on the work area: the classic scheme's is a frame wider on
    // each side, a desktop's the work area itself.
    const RECT work = gdi::workArea();
    // Half of the excess goes to each side: a maximized width of 1032 on a work area from 0 to
    // 1024 gives x = 0 - 8 / 2 = -4. With equal sizes the position is the work area's own corner.
    info.ptMaxPosition = POINT{work.left - (info.ptMaxSize.x - (work.right - work.left)) / 2,
        work.top - (info.ptMaxSize.y - (work.bottom - work.top)) / 2};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

void sendSizeAndMove(HWND h)
{
    auto w = findWindow(h);
    if (!w)
        return;
    // Minimized is tested first, so it wins should both flags be set.
    const WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    const int cx = w->client.right - w->client.left;
    const int cy = w->client.bottom - w->client.top;
    deliver(h, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
    // The WM_SIZE handler may destroy or move the window, so WM_MOVE is built from a fresh lookup.
    w = findWindow(h);
    if (!w)
        return;
    // The client rectangle counts from the window's corner, so the two add up: a window at 100
    // with a 4-pixel frame reports 104. Through the WORD cast a negative position keeps its low 16
    // bits, -10 becoming 0xFFF6.
    const int x = w->rect.left + w->client.left;
    const int y = w->rect.top + w->client.top;
    deliver(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

HRGN coveredArea(const Window& window)
{
    // Not shown means an empty region rather than none, so callers can combine the result without
    // a special case. They own the region they get.
    if (!reallyVisible(window))
        return Rgn().release();
    Rgn area(screenRectOf(window));
    if (window.region) {
        // Window regions count from the window's corner, so a copy is shifted to screen
        // coordinates and the window's own region stays as it is.
        Rgn own = Rgn::copyOf(window.region);
        const RECT r = screenRectOf(window);
        own.offset(r.left, r.top);
        area.intersect(own.get());
    }
    // Each ancestor below the desktop cuts the area down to its client area and its own shape.
    // Siblings lying on top are not taken off, so this is where the window may show, not what is
    // seen of it.
    for (auto p = findWindow(window.parent); p && !isDesktop(p->handle); p = findWindow(p->parent)) {
        area.intersect(screenClientOf(*p));
        if (p->region) {
            Rgn own = Rgn::copyOf(p->region);
            const RECT r = screenRectOf(*p);
            own.offset(r.left, r.top);
            area.intersect(own.get());
        }
    }
    return area.release();
}

} // namespace platform::user

using namespace platform::user;

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return FALSE;
    WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
    // The unused fields get the present values, so the WM_WINDOWPOSCHANGING handler sees a
    // complete rectangle and the comparisons below find no change.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w = findWindow(window);
    if (!w)
        return FALSE;
    // The handler may have edited position, size and flags, so from here on the structure counts
    // and not the arguments. Negative sizes become 0.
    flags = pos.flags;
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);

    const bool wasVisible = reallyVisible(*w);
    // Taken while the window still has its old rectangle, place and visibility; later there would
    // be no way to tell what it uncovers.
    Rgn before(coveredArea(*w));
    const RECT oldRect = w->rect;
    const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    const bool sized = (oldRect.right - oldRect.left) != pos.cx || (oldRect.bottom - oldRect.top) != pos.cy;
    const bool moved = oldRect.left != pos.x || oldRect.top != pos.y;

    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params;
        // On the way in the first rectangle is the new window rectangle, and on the way out the
        // new client area, both in the parent's coordinates. The other two are the old window and
        // old client rectangles, the latter shifted from window to parent coordinates.
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = w->client;
        OffsetRect(&params.rgrc[2], oldRect.left, oldRect.top);
        params.lppos = &pos;
        deliver(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        w = findWindow(window);
        if (!w)
            return FALSE;
        const RECT c = params.rgrc[0];
        // Back to window coordinates: a window at 100 whose client area starts at 104 stores 4.
        // Taking the larger edge keeps width and height from going below 0 when the frame is
        // bigger than the window.
        w->client = RECT{c.left - newRect.left, c.top - newRect.top, std::max(c.left, c.right) - newRect.left,
            std::max(c.top, c.bottom) - newRect.top};
    }
    w->rect = newRect;
    if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOREDRAW) && !(w->style & WS_VISIBLE) && isTopLevel(*w)
        && (w->cls->style & CS_SAVEBITS) && w->savedBits.empty()) {
        // A pop-up that keeps the screen under it keeps it finished: what waits to be painted
        // there is painted now, while the pop-up does not yet hide it.
        finishPaintingIn(newRect, window);
        // Painting runs other windows' procedures, which may destroy this one.
        w = findWindow(window);
        if (!w)
            return FALSE;
    }
    // HWND_TOP is the null handle, so a null insertAfter without SWP_NOZORDER raises the window.
    const bool restacked = !(flags & SWP_NOZORDER) && restack(*w, pos.hwndInsertAfter);
    bool shown = false;
    bool hidden = false;
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        shown = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        hidden = true;
    }
    const bool nowVisible = reallyVisible(*w);
    // Only now are rectangle, z-order and visibility all in their new state, which the comparison
    // with the old area needs.
    Rgn after(coveredArea(*w));

    if (!(flags & SWP_NOREDRAW)
        && (sized || moved || restacked || shown || hidden || (flags & SWP_FRAMECHANGED))) {
        // The pixels are saved before anything is invalidated, while the screen still shows what
        // lies under the pop-up. Bits already held are kept.
        if (shown && (w->cls->style & CS_SAVEBITS) && isTopLevel(*w) && w->savedBits.empty())
            saveBitsUnder(*w);
        // What the window left is shown again by whatever lies under it.
        Rgn exposed = Rgn::copyOf(before.get());
        // After a change of order the overlap needs repainting too, as other windows may now lie
        // above or below there. Otherwise only the part left behind counts: a window moved from
        // 0..100 to 30..130 exposes 0..30.
        if (restacked)
            exposed.unite(after.get());
        else
            exposed.subtract(after.get());
        bool restored = false;
        // The saved pixels fit only where they were taken, so they are put back just for a plain
        // hide. If that works, the windows underneath need not paint.
        if (hidden && !sized && !moved)
            restored = restoreBitsUnder(*w);
        else if (!shown)
            w->savedBits.clear(); // the pixels under a moved window are not the saved ones
        if (!restored && !exposed.empty())
            exposeScreenArea(exposed.get());
        if (nowVisible && (shown || sized || moved || restacked || (flags & SWP_FRAMECHANGED)))
            invalidateTree(window);
        else if (nowVisible && wasVisible)
            invalidateWholeWindow(*w);
    }

    // The display hears of the change even with SWP_NOREDRAW, which holds back only the painting.
    if (isTopLevel(*w) && (sized || moved || shown || hidden))
        display().topLevelChanged(window, screenRectOf(*w), reallyVisible(*w));
    deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));

    // Activation comes last, once the window is in its final state and has heard of it. If the
    // WM_WINDOWPOSCHANGED handler destroyed the window, this step is left out and the result is
    // still TRUE.
    w = findWindow(window);
    if (w && isTopLevel(*w)) {
        if (shown && !(flags & SWP_NOACTIVATE) && !(w->exStyle & WS_EX_NOACTIVATE))
            activateWindow(window, WA_ACTIVE);
        else if (hidden && ui().active == window)
            activateAnotherThan(window);
    }
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // With SWP_NOZORDER set, the null insertAfter passed below is not taken as HWND_TOP.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!repaint)
        flags |= SWP_NOREDRAW;
    return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

BOOL BringWindowToTop(HWND window)
{
    // The zeros are ignored because of the two flags. The window is raised but not activated, as
    // SetWindowPos activates only a window it has just shown.
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Works out the flags and the target rectangle for a show command and leaves the change itself to
// SetWindowPos. The result tells whether the window was visible before, not whether the call
// succeeded.
BOOL ShowWindow(HWND window, int command)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool child = (w->style & WS_CHILD) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        deliver(window, WM_SHOWWINDOW, FALSE, 0);
        UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        if (ui().active != window)
            flags |= SWP_NOACTIVATE;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
        // Focus may not stay on a control inside a hidden window. It goes to the window's parent,
        // or to no window when the parent is the desktop.
        if (auto again = findWindow(window); again && IsChild(window, ui().focus))
            SetFocus(again->parent && !isDesktop(again->parent) ? again->parent : nullptr);
        return TRUE;
    }

    UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    const bool noActivate
        = child || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE;
    if (noActivate)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    RECT target = w->rect;
    const bool minimise
        = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;
    // Remembered only on leaving the normal state. A window that is maximized, then minimized,
    // then restored therefore returns to its first rectangle, not to the maximized one.
    if (!child && !w->minimized && !w->maximized && (minimise || command == SW_SHOWMAXIMIZED))
        w->normalRect = w->rect;
    if (!child && restore && (w->minimized || w->maximized)) {
        w->minimized = w->maximized = false;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->normalRect;
        // Clearing these two flags makes the target rectangle count; the other branches do the
        // same, and the early return further down relies on it.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    } else if (!child && minimise && !w->minimized) {
        // A minimised window lies off the screen as a small caption, as the desktop keeps it.
        w->minimized = true;
        w->maximized = false;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        target
            = RECT{-32000, -32000, -32000 + GetSystemMetrics(SM_CXMIN), -32000 + GetSystemMetrics(SM_CYMIN)};
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        // A window being minimized must not become active; if it was active, another window takes
        // over at the end.
        flags |= SWP_NOACTIVATE;
    } else if (command == SW_SHOWMAXIMIZED && !w->maximized && !child) {
        // The defaults are filled in first, so a window that ignores the message still gets a
        // usable size and position, and its handler may change either.
        MINMAXINFO info = defaultMinMaxInfo(*w);
        deliver(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        w = findWindow(window);
        if (!w)
            return FALSE;
        w->maximized = true;
        w->minimized = false;
        w->style &= ~WS_MINIMIZE;
        target = RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
            info.ptMaxPosition.y + info.ptMaxSize.y};
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        w->style |= WS_MAXIMIZE;
    }
    if (!wasVisible)
        deliver(window, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(window))
        return FALSE;
    // SWP_NOMOVE still being set means that no branch above chose a new rectangle, so a window
    // already shown is left as it is.
    if (wasVisible && (flags & SWP_NOMOVE))
        return TRUE;
    SetWindowPos(window, HWND_TOP, target.left, target.top, target.right - target.left,
        target.bottom - target.top, flags);
    // SetWindowPos passes activation on only when a window is hidden, and a minimized one still
    // counts as shown, so it is done here.
    if (minimise && ui().active == window)
        activateAnotherThan(window);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    auto w = findWindow(window);
    return w && reallyVisible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window)
{
    auto w = findWindow(window);
    return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    auto w = findWindow(window);
    return w && w->maximized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    // The result is the earlier state, TRUE for disabled, so a caller can put it back later. It
    // does not report success, and a call that changes nothing sends no message.
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        deliver(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A disabled window gives up the focus and the capture.
        if (window == ui().focus || IsChild(window, ui().focus)) {
            // A dialog disabled while its modal dialog runs takes the focus back to the same
            // control when it is active again.
            if (auto dialog = dialogStateOf(window))
                dialog->savedFocus = ui().focus;
            SetFocus(nullptr);
        }
        // A window that holds the mouse is told to stop what it was doing with it.
        if (window == ui().capture) {
            deliver(window, WM_CANCELMODE, 0, 0);
            // The WM_CANCELMODE handler may have released the capture itself or let it pass to
            // another window, so it is released only if still held here.
            if (ui().capture == window)
                ReleaseCapture();
        }
        deliver(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    auto w = findWindow(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    // Measured with the old shape, which is deleted just below.
    Rgn before(coveredArea(*w));
    if (w->region)
        DeleteObject(w->region);
    w->region = region; // the window owns the region from now on
    if (redraw && reallyVisible(*w)) {
        Rgn after(coveredArea(*w));
        // Only the parts the new shape no longer covers are exposed to the windows underneath; the
        // window repaints the rest itself. A null region removes the shape and gives back the full
        // rectangle.
        before.subtract(after.get());
        exposeScreenArea(before.get());
        invalidateWholeWindow(*w);
    }
    return 1;
}

int GetWindowRgn(HWND window, HRGN region)
{
    auto w = findWindow(window);
    if (!w || !w->region || !region)
        return ERROR;
    // The caller gets a copy in a region it created beforehand, so the window's own region never
    // leaves its hands. A window without one answers ERROR.
    return CombineRgn(region, w->region, nullptr, RGN_COPY);
}
