#pragma once

// The "ListBox" class with single selection, sorting, item data and scrolling. A combo box
// uses one as its drop-down list (LBS_COMBOBOX), which tells the combo box instead of its
// parent.

#include "platform/standardcontrols.h"

#include <string>
#include <vector>

namespace platform::controls {

class ListBox {
public:
    ListBox(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    struct Item {
        std::string text;
        LPARAM data = 0;
    };

    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    int itemHeight() const;
    int visibleCount() const;
    int insert(int index, std::string text);
    int find(int after, std::string_view text, bool exact) const;
    int itemAt(POINT point) const;
    // A character typed in the list: the row that begins with all typed within a pause.
    void typeAhead(const std::string& character);
    void setSelection(int index, bool byPerson);
    void scrollTo(int top);
    void ensureVisible(int index);
    void updateScrollBar();
    void notify(WORD code);

    HWND m_window;
    HWND m_combo = nullptr; // the combo box this list drops down from
    // Made with a vertical scroll bar, which shows while there are more items than room; a
    // hidden bar clears the style bit, so that cannot tell.
    bool m_verticalBar = false;
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_top = 0;
    bool m_focused = false;
    bool m_tracking = false;
    // What was typed in the list so far, and when its last character came; a pause longer
    // than kTypeAheadPause starts it again.
    static constexpr DWORD kTypeAheadPause = 1000;
    std::string m_typed;
    DWORD m_typedAt = 0;
};

} // namespace platform::controls
