#pragma once

// The "SysHeader32" class: the column headings of a list view, clicked and resized by
// dragging a divider.

#include "platform/commoncontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class Header {
public:
    Header(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

    static int height(HWND header);

private:
    struct Item {
        std::string text;
        int width = 0;
        int format = HDF_LEFT | HDF_STRING;
        LPARAM data = 0;
        int image = 0;
    };
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    RECT itemRect(int index) const;
    // The item under a point, and whether the point is on its right divider.
    int hit(POINT point, bool& onDivider) const;
    LRESULT notify(UINT code, int index, HDITEMA* item = nullptr);
    void setWidth(int index, int width);
    void store(Item& item, const HDITEMA& from);

    HWND m_window;
    std::vector<Item> m_items;
    int m_pressed = -1;
    bool m_pressedInside = false;
    int m_tracking = -1; // the item whose divider is dragged
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
};

} // namespace platform::controls
