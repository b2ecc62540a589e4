#pragma once

// The "tooltips_class32" class: tools (rectangles of windows, or whole windows) with texts
// given or asked for with TTN_NEEDTEXT; mouse messages relayed to it start the initial
// delay on the clock, after which the tip shows under the cursor until the mouse leaves.

#include "platform/commoncontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class Tooltip {
public:
    Tooltip(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    struct Tool {
        TOOLINFOA info;
        std::string text;
        bool callback = false;
    };
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kHideTimer = 2;

    int find(const TOOLINFOA& key) const;
    int toolAt(HWND window, POINT client) const;
    void store(Tool& tool, const TOOLINFOA& info);
    std::string textOf(int index);
    void relay(const MSG& message);
    void show();
    void pop();

    HWND m_window;
    std::vector<Tool> m_tools;
    bool m_active = true;
    int m_current = -1; // the tool under the mouse
    bool m_shown = false;
    int m_maxWidth = -1;
    UINT m_initialDelay = 0; // 0: from the double-click time
    UINT m_popDelay = 0;
    std::string m_shownText;
    POINT m_cursor{};
};

} // namespace platform::controls
