#pragma once

// The "SysTabControl32" class: one row of tabs over a panel, as property sheets show their
// pages.

#include "platform/commoncontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class TabControl {
public:
    TabControl(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    struct Item {
        std::string text;
        int image = -1;
        LPARAM data = 0;
    };
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int rowHeight() const;
    RECT tabRect(int index) const;
    int tabAt(POINT point) const;
    void choose(int index);

    HWND m_window;
    std::vector<Item> m_items;
    int m_selected = -1;
    bool m_focused = false;
    HIMAGELIST m_images = nullptr;
};

} // namespace platform::controls
