#pragma once

// The "SysTreeView32" class, as far as choosing a folder needs it: items under items with
// texts and data, expanding and collapsing with TVN_ITEMEXPANDING, one selected item with
// TVN_SELCHANGING and TVN_SELCHANGED, by mouse and keys. Item handles are numbers that are
// never handed out twice, so a deleted item's handle is refused.

#include "platform/commoncontrols.h"

#include <map>
#include <string>
#include <vector>

namespace platform::controls {

class TreeView {
public:
    TreeView(HWND window, const CREATESTRUCTA& create);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Draws the whole client area; the control class calls it for every painting message.
    void paint(HDC dc);

private:
    using Id = uintptr_t;
    struct Item {
        Id parent = 0;
        std::vector<Id> children;
        std::string text;
        LPARAM data = 0;
        int image = 0;
        int selectedImage = 0;
        int childCount = 0; // as told by TVIF_CHILDREN, for items not yet filled
        bool expanded = false;
        bool expandedOnce = false;
    };

    Item* find(HTREEITEM handle);
    static HTREEITEM handleOf(Id id) { return reinterpret_cast<HTREEITEM>(id); }
    HTREEITEM insert(const TVINSERTSTRUCTA& insert);
    void remove(Id id);
    bool hasButton(Id id) const;
    int depthOf(Id id) const;
    // The items shown, top to bottom.
    std::vector<Id> visibleItems() const;
    void collectVisible(const std::vector<Id>& ids, std::vector<Id>& out) const;
    HTREEITEM next(HTREEITEM from, WPARAM relation);
    bool expand(Id id, WPARAM how);
    bool select(Id id, UINT action);
    void fillItem(Id id, TVITEMA& out);
    int rowHeight() const;
    RECT rowRect(int row) const;
    void ensureVisible(Id id);

    HWND m_window;
    std::map<Id, Item> m_items;
    std::vector<Id> m_roots;
    Id m_nextId = 1;
    Id m_selected = 0;
    int m_top = 0;
    int m_indent = 19;
    bool m_focused = false;
};

} // namespace platform::controls
