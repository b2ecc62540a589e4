#pragma once

// The window procedure of a control class written as a C++ class: one object per window,
// made at WM_NCCREATE and let go after WM_NCDESTROY. The object lives in a table keyed by
// the window's handle; a handler that destroys its own window keeps the object alive until
// it returns. A control with a public paint(HDC) draws its whole client area there: the class
// answers its painting messages (no separate erase, WM_PAINT, WM_PRINTCLIENT) in one place.

#include "ControlSupport.h"
#include "platform/user.h"

#include <memory>
#include <unordered_map>

namespace platform::controls {

template <class Control> class ControlClass {
public:
    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto& table = windows();
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            table[window] = std::make_shared<Control>(window, *create);
        }
        auto found = table.find(window);
        if (found == table.end())
            return DefWindowProcA(window, message, wParam, lParam);
        std::shared_ptr<Control> control = found->second;
        if (message == WM_NCDESTROY)
            table.erase(found);
        if constexpr (requires(Control & c, HDC dc) { c.paint(dc); }) {
            switch (message) {
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                PaintScope paintScope(window);
                control->paint(paintScope.dc());
                return 0;
            }
            case WM_PRINTCLIENT:
                control->paint(reinterpret_cast<HDC>(wParam));
                return 0;
            default:
                break;
            }
        }
        return control->handle(message, wParam, lParam);
    }

    // The object of a window of this class, or null.
    static Control* find(HWND window)
    {
        auto found = windows().find(window);
        return found == windows().end() ? nullptr : found->second.get();
    }

private:
    static std::unordered_map<HWND, std::shared_ptr<Control>>& windows()
    {
        static std::unordered_map<HWND, std::shared_ptr<Control>> table;
        return table;
    }
};

} // namespace platform::controls
