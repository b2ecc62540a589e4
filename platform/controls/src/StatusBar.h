#pragma once

// The "msctls_statusbar32" class: a bar of parts with texts along the bottom of its parent,
// a simple mode with one text, and a size grip.

#include "platform/commoncontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class StatusBar {
public:
    StatusBar(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    struct Part {
        int right = -1; // -1: to the right edge
        std::string text;
        WORD flags = 0;
        LPARAM ownerData = 0;
        std::string tip;
    };
    Part& partFor(WPARAM which);
    RECT partRect(int index) const;
    RECT gripRect() const;
    int partAt(POINT point) const;
    void fitToParent();
    void paintPart(HDC dc, const Part& part, RECT r, int index);

    HWND m_window;
    std::vector<Part> m_parts{Part{}};
    Part m_simple;
    bool m_simpleMode = false;
    int m_minHeight = 0;
};

} // namespace platform::controls
