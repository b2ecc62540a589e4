#pragma once

// The desktop windows that show the layer's top-level windows: one borderless desktop window
// per shown top-level window, placed where that window lies on the virtual screen, showing
// the virtual screen's pixels under it. Only the parts that changed are copied and sent.

#include "ChangedAreas.h"
#include "platform/usertypes.h"

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::display {

class DesktopWindows {
public:
    // `origin`: where the virtual screen's top-left corner lies on the desktop; `created` is
    // told of each desktop window made, before it is first shown.
    explicit DesktopWindows(POINT origin, std::function<void(SDL_Window*)> created = {});

    // A top-level window was shown, moved, sized or hidden.
    void update(HWND window, const RECT& rect, bool shown);
    // Pixels of the virtual screen changed in `area`.
    void invalidate(const RECT& area);
    // The whole of a desktop window must be sent again (the desktop lost its pixels).
    void invalidateWindow(HWND window);
    // Copies what changed to the desktop windows and sends it; answers the pixels copied.
    size_t present();
    // Desktop windows of layer windows that are gone are closed; a window whose desktop window
    // another program destroyed, and that is still shown, gets a new one.
    void forgetDestroyed();
    // Another program destroyed the X window `xid`: its desktop window is let go, and the layer
    // window it showed (null when none) is answered.
    HWND lostFromOutside(unsigned long xid);

    HWND windowOf(uint32_t desktopId) const;
    SDL_Window* desktopWindowOf(HWND window) const;
    // The desktop window shown as the X window `xid`; null when none is.
    SDL_Window* desktopWindowOfX(unsigned long xid) const;
    // Menus, drop-down lists and tooltips: shown without ever taking the keyboard.
    bool isPopup(HWND window) const;
    // The desktop point of a point relative to a desktop window, in virtual screen coordinates.
    POINT toScreen(uint32_t desktopId, int x, int y) const;
    POINT origin() const { return m_origin; }

private:
    struct SdlWindowClose {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    struct Shown {
        std::unique_ptr<SDL_Window, SdlWindowClose> desktop;
        RECT rect{};
        bool visible = false;
        bool popup = false;
        ChangedAreas changed; // relative to the window
        unsigned long xid = 0; // the X window, where the desktop is X11
    };

    std::unique_ptr<SDL_Window, SdlWindowClose> create(HWND window, const RECT& rect);
    static size_t copyToDesktop(Shown& shown);

    POINT m_origin{};
    std::function<void(SDL_Window*)> m_created;
    std::map<HWND, Shown> m_windows;
    std::vector<HWND> m_lost; // shown windows whose desktop window was destroyed from outside
};

} // namespace platform::display
