#include "MessageQueue.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/desktopwindowmanager.h"
#include "platform/userdisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// Moving and sizing a window with the mouse: the frame's own loop, entered from a press on
// the caption or a border, that follows the mouse until the button comes up (Escape puts the
// window back). Nothing moves until the pointer goes further than a click's wobble; then a
// desktop with a window manager may take a top-level window's drag over, and otherwise the
// window is moved as the mouse goes, telling it with WM_MOVING or WM_SIZING.

namespace platform::user {

namespace {

struct Edges {
    bool left = false, top = false, right = false, bottom = false;
};

Edges edgesOf(WPARAM edge)
{
    switch (edge) {
    case WMSZ_LEFT:
        return {true, false, false, false};
    case WMSZ_RIGHT:
        return {false, false, true, false};
    case WMSZ_TOP:
        return {false, true, false, false};
    case WMSZ_TOPLEFT:
        return {true, true, false, false};
    case WMSZ_TOPRIGHT:
        return {false, true, true, false};
    case WMSZ_BOTTOM:
        return {false, false, false, true};
    case WMSZ_BOTTOMLEFT:
        return {true, false, false, true};
    case WMSZ_BOTTOMRIGHT:
        return {false, false, true, true};
    default:
        return {};
    }
}

RECT follow(const RECT& start, POINT delta, WPARAM edge, const MINMAXINFO& limits)
{
    RECT r = start;
    if (edge == 0) {
        OffsetRect(&r, delta.x, delta.y);
        return r;
    }
    const Edges e = edgesOf(edge);
    if (e.left)
        r.left += delta.x;
    if (e.right)
        r.right += delta.x;
    if (e.top)
        r.top += delta.y;
    if (e.bottom)
        r.bottom += delta.y;
    // The window keeps within its least and greatest tracking size, the moved edge giving way.
    const LONG width = std::clamp<LONG>(r.right - r.left, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    const LONG height = std::clamp<LONG>(r.bottom - r.top, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    if (e.left)
        r.left = r.right - width;
    else
        r.right = r.left + width;
    if (e.top)
        r.top = r.bottom - height;
    else
        r.bottom = r.top + height;
    return r;
}

// Where a maximized window dragged by its caption lies at its normal size: under the pointer,
// the grabbed point keeping its place across the caption's width and its height in it.
RECT restoredUnderPointer(const RECT& maximized, const RECT& normal, POINT grabbed, POINT pointer)
{
    const LONG maxWidth = std::max<LONG>(maximized.right - maximized.left, 1);
    const LONG width = normal.right - normal.left;
    const LONG across
        = static_cast<LONG>(static_cast<int64_t>(grabbed.x - maximized.left) * width / maxWidth);
    const LONG left = pointer.x - std::clamp<LONG>(across, 0, std::max<LONG>(width - 1, 0));
    const LONG top = pointer.y - (grabbed.y - maximized.top);
    return RECT{left, top, left + width, top + (normal.bottom - normal.top)};
}

} // namespace

// `edge` 0 moves the window; WMSZ_ values size it by that edge or corner.
void runMoveSizeLoop(HWND window, WPARAM edge)
{
    auto w = findWindow(window);
    if (!w || (edge != 0 && !(w->style & WS_THICKFRAME)))
        return;
    RECT start = screenRectOf(*w);
    POINT grabbed = ui().cursorPos;
    MINMAXINFO limits = defaultMinMaxInfo(*w);
    SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(window);
    ++ui().modalDepth;
    display().modalLoopStarted(ModalKind::Drag, window, 0, w->text);
    const bool topLevel = isTopLevel(*w);
    bool dragging = false; // the pointer went further than a click's wobble
    bool desktopAsked = false;
    bool done = false;
    while (!done && IsWindow(window) && GetCapture() == window) {
        MSG m;
        if (!takeMessage(m, nullptr, 0, 0, true)) {
            if (!waitForMessage())
                break;
            continue;
        }
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: {
            const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
            dragging = dragging || std::abs(m.pt.x - grabbed.x) > GetSystemMetrics(SM_CXDRAG)
                || std::abs(m.pt.y - grabbed.y) > GetSystemMetrics(SM_CYDRAG);
            if (!dragging) {
                done = up; // a click: the window stays where it is
                break;
            }
            if (edge == 0 && topLevel && IsZoomed(window)) {
                // A maximized window cannot move as it is: it comes back to its normal size
                // under the pointer, and the drag goes on from there.
                if (auto again = findWindow(window))
                    again->normalRect = restoredUnderPointer(start, again->normalRect, grabbed, m.pt);
                ShowWindow(window, SW_RESTORE);
                if (!IsWindow(window))
                    break;
                GetWindowRect(window, &start);
                grabbed = m.pt;
            }
            if (topLevel && !up && !desktopAsked) {
                desktopAsked = true;
                done = moveSizeByDesktop(window, edge);
            }
            if (done)
                break; // the window manager follows the pointer now and tells where the window went
            RECT r = follow(start, POINT{m.pt.x - grabbed.x, m.pt.y - grabbed.y}, edge, limits);
            SendMessageA(window, edge ? WM_SIZING : WM_MOVING, edge, reinterpret_cast<LPARAM>(&r));
            // A child's rectangle is kept in its parent's client coordinates.
            if (auto parent = findWindow(GetAncestor(window, GA_PARENT));
                parent && !isDesktop(parent->handle)) {
                const POINT origin = clientOriginOf(*parent);
                OffsetRect(&r, -origin.x, -origin.y);
            }
            SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                SWP_NOZORDER | SWP_NOACTIVATE | (edge ? 0 : SWP_NOSIZE));
            done = up;
            break;
        }
        case WM_KEYDOWN:
            if (m.wParam == VK_ESCAPE) {
                RECT r = start;
                if (auto parent = findWindow(GetAncestor(window, GA_PARENT));
                    parent && !isDesktop(parent->handle)) {
                    const POINT origin = clientOriginOf(*parent);
                    OffsetRect(&r, -origin.x, -origin.y);
                }
                SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    SWP_NOZORDER | SWP_NOACTIVATE);
                done = true;
            }
            break;
        case WM_QUIT:
            PostQuitMessage(static_cast<int>(m.wParam));
            done = true;
            break;
        default:
            DispatchMessageA(&m);
            break;
        }
    }
    --ui().modalDepth;
    if (GetCapture() == window)
        ReleaseCapture();
    if (IsWindow(window))
        SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace platform::user
