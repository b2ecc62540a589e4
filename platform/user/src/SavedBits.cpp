/*
 * Copies the screen pixels under a window into its savedBits and later writes them back. A
 * non-empty savedBits is the sign that a copy is held, and savedBitsRect says where it belongs.
 * Restoring or forgetting clears the buffer, so a copy is put back at most once.
 */
#include "SavedBits.h"
#include "Painting.h"
#include "WindowManager.h"
#include "platform/gdi_surface.h"
#include "platform/userdisplay.h"

#include <algorithm>

namespace platform::user {

void saveBitsUnder(Window& window)
{
    auto screen = gdi::screenSurface();
    RECT r = screenRectOf(window);
    RECT all{0, 0, screen->width(), screen->height()};
    // Clipping to the screen keeps the row copies below within the surface.
    if (!IntersectRect(&r, &r, &all))
        return;
    window.savedBitsRect = r;
    const size_t rowBytes = static_cast<size_t>(r.right - r.left) * 4;
    // Rows are packed at 4 bytes a pixel: a 10 by 5 rectangle takes 40 bytes a row, 200 in all.
    window.savedBits.resize(rowBytes * static_cast<size_t>(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        std::copy_n(screen->row(y) + static_cast<size_t>(r.left) * 4, rowBytes,
            window.savedBits.data() + rowBytes * static_cast<size_t>(y - r.top));
}

bool restoreBitsUnder(Window& window)
{
    if (window.savedBits.empty())
        return false;
    auto screen = gdi::screenSurface();
    const RECT r = window.savedBitsRect;
    const size_t rowBytes = static_cast<size_t>(r.right - r.left) * 4;
    // If the screen is now too small for the rectangle, the copy is dropped, as writing it would
    // run past the surface.
    if (r.right > screen->width() || r.bottom > screen->height()) {
        window.savedBits.clear();
        return false;
    }
    for (int y = r.top; y < r.bottom; ++y)
        std::copy_n(window.savedBits.data() + rowBytes * static_cast<size_t>(y - r.top), rowBytes,
            screen->row(y) + static_cast<size_t>(r.left) * 4);
    window.savedBits.clear();
    display().screenChanged(r); // a desktop shows these pixels again, as after any drawing
    return true;
}

void forgetSavedBitsUnder(HWND drawer, HRGN reach)
{
    auto desktop = findWindow(desktopHandle());
    if (!desktop || !reach)
        return;
    const HWND drawerTop = topLevelOf(drawer);
    for (HWND top : desktop->children) {
        auto t = findWindow(top);
        // The drawer's own top-level window keeps its copy, because drawing inside it does not
        // change what lies beneath.
        if (!t || t->savedBits.empty() || top == drawerTop)
            continue;
        if (RectInRegion(reach, &t->savedBitsRect))
            t->savedBits.clear();
    }
}

void saveScreenUnder(Window& window)
{
    if (window.cls->style & CS_SAVEBITS)
        saveBitsUnder(window);
}

} // namespace platform::user
