#include "Window.h"
#include "WindowManager.h"
#include "platform/desktopwindowmanager.h"
#include "platform/gdi_surface.h"
#include "platform/screenarea.h"
#include "platform/userdisplay.h"

#include <mutex>

// The screen and work area the display reports, and what follows from them when they change:
// the metrics, a new virtual screen of the new size, and maximized windows that fill the new
// work area.

namespace platform::user {

namespace {

void refitMaximized()
{
    auto desktop = findWindow(desktopHandle());
    if (!desktop)
        return;
    const std::vector<HWND> topLevel = desktop->children;
    for (HWND h : topLevel) {
        auto w = findWindow(h);
        if (!w || !w->maximized)
            continue;
        MINMAXINFO info = defaultMinMaxInfo(*w);
        SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        SetWindowPos(h, nullptr, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x,
            info.ptMaxSize.y, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

struct MoveSizeSlot {
    std::mutex mutex;
    DesktopMoveSize takeOver;
};

MoveSizeSlot& moveSizeSlot()
{
    static MoveSizeSlot slot;
    return slot;
}

} // namespace

void setDesktopMoveSize(DesktopMoveSize takeOver)
{
    std::lock_guard lock(moveSizeSlot().mutex);
    moveSizeSlot().takeOver = std::move(takeOver);
}

bool moveSizeByDesktop(HWND window, WPARAM edge)
{
    DesktopMoveSize takeOver;
    {
        std::lock_guard lock(moveSizeSlot().mutex);
        takeOver = moveSizeSlot().takeOver;
    }
    return takeOver && takeOver(window, edge);
}

void setDesktopArea(int width, int height, const RECT& workArea)
{
    if (width <= 0 || height <= 0)
        return;
    const RECT oldWork = gdi::workArea();
    const bool resized = GetSystemMetrics(SM_CXSCREEN) != width || GetSystemMetrics(SM_CYSCREEN) != height
        || gdi::screenSurface()->width() != width || gdi::screenSurface()->height() != height;
    gdi::setScreenArea(width, height, workArea);
    if (resized) {
        gdi::setScreenSize(width, height);
        if (auto desktop = findWindow(desktopHandle()))
            desktop->rect = desktop->client = RECT{0, 0, width, height};
        // The new screen starts blank: every window paints itself on it again.
        RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        display().screenChanged(RECT{0, 0, width, height});
    }
    const RECT newWork = gdi::workArea();
    if (!EqualRect(&oldWork, &newWork) || resized)
        refitMaximized();
}

} // namespace platform::user
