#pragma once

// The window procedure of a control class written as a C++ class: one object per window,
// made at WM_NCCREATE and let go after WM_NCDESTROY. The object lives in a table keyed by
// the window's handle; a handler that destroys its own window keeps the object alive until
// it returns.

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
