/*
 * Lays out, paints and hit-tests the menu bar, and remembers which bar item is hot. Painting,
 * hit-testing and GetMenuItemRect all take their rectangles from menuBarItemRects, so what is
 * drawn and what is hit agree. Those rectangles are in window coordinates: the window's screen
 * origin is subtracted from a point on its way in and added to a rectangle on its way out. The hot
 * item is one pair of window and index, which the painter ignores while menu tracking shows a
 * selection.
 */
#include "Menu.h"
#include "NonClient.h"

namespace platform::user {

namespace {

// Space on each side of a bar item's text.
constexpr int kBarItemPadding = 6;

int textWidth(HDC dc, const std::string& text)
{
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// One pair serves all windows, so at most one bar item is hot at a time; with none hot it is null
// and -1.
HWND hotWindow = nullptr;
int hotItem = -1;

} // namespace

void setHotMenuBarItem(HWND window, int item)
{
    if (hotWindow == window && hotItem == item)
        return;
    // Clearing first redraws the window that held the old hot item, which may be a different one
    // from this.
    clearHotMenuBarItem();
    if (item < 0)
        return;
    hotWindow = window;
    hotItem = item;
    DrawMenuBar(window);
}

void clearHotMenuBarItem()
{
    // The pair is reset before the redraw, so that the painter already finds no hot item. The old
    // window may have been destroyed meanwhile, hence the IsWindow test.
    HWND old = hotWindow;
    hotWindow = nullptr;
    hotItem = -1;
    if (old && IsWindow(old))
        DrawMenuBar(old);
}

int hotMenuBarItem(HWND window)
{
    return window == hotWindow ? hotItem : -1;
}

std::vector<RECT> menuBarItemRects(HMENU h, const RECT& bar)
{
    std::vector<RECT> rects;
    auto menu = findMenu(h);
    if (!menu)
        return rects;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, menuFont());
    int x = bar.left;
    for (const MenuItem& item : menu->items) {
        // With bar.left at 4 and a text 30 wide, the item is 30 + 12 = 42 wide and spans 4 to 46,
        // where the next one starts. Nothing is clipped or wrapped at bar.right.
        const int width = item.separator() ? 6 : textWidth(dc, item.text) + 2 * kBarItemPadding;
        rects.push_back(RECT{x, bar.top, x + width, bar.bottom});
        x += width;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return rects;
}

void paintMenuBar(HWND window, HDC dc, const RECT& bar)
{
    auto w = findWindow(window);
    auto menu = w ? findMenu(w->menu) : nullptr;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    if (!menu)
        return;
    const std::vector<RECT> rects = menuBarItemRects(w->menu, bar);
    const int selected = menuBarSelection(window);
    const int hot = selected < 0 ? hotMenuBarItem(window) : -1;
    // The text items of an inactive window's bar are written in grey, like disabled ones.
    const bool inactive = GetActiveWindow() != window;
    const bool mnemonics = menuBarShowsMnemonics(window);
    HGDIOBJ oldFont = SelectObject(dc, menuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuItem& item = menu->items[i];
        RECT r = rects[i];
        if (item.ownerDraw()) {
            DRAWITEMSTRUCT draw;
            draw.CtlType = ODT_MENU;
            // A pop-up item without an id of its own is known by its menu's handle.
            draw.itemID = item.id || !item.subMenu
                ? item.id
                : static_cast<UINT>(reinterpret_cast<uintptr_t>(item.subMenu));
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (static_cast<int>(i) == selected ? ODS_SELECTED : 0)
                | (static_cast<int>(i) == hot ? ODS_HOTLIGHT : 0) | (item.grayed() ? ODS_GRAYED : 0)
                | (inactive ? ODS_INACTIVE : 0) | (mnemonics ? 0 : ODS_NOACCEL);
            // For a menu item this field carries the menu's handle, not a window's.
            draw.hwndItem = reinterpret_cast<HWND>(w->menu);
            draw.hDC = dc;
            draw.rcItem = r;
            draw.itemData = item.data;
            SendMessageA(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            continue;
        }
        if (item.separator())
            continue;
        if (static_cast<int>(i) == selected) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            if (static_cast<int>(i) == hot) {
                RECT edge = r;
                DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
            }
            SetTextColor(dc, GetSysColor(item.grayed() || inactive ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        }
        // Mnemonics are underlined only while the keyboard works the menu.
        DrawTextA(dc, item.text.c_str(), -1, &r,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | (mnemonics ? 0 : DT_HIDEPREFIX));
    }
    SelectObject(dc, oldFont);
}

int menuBarItemAt(HWND window, POINT screen)
{
    auto w = findWindow(window);
    if (!w || !w->menu)
        return -1;
    const RECT wr = screenRectOf(*w);
    const FrameLayout f = frameLayout(*w, wr.right - wr.left, wr.bottom - wr.top);
    const POINT p{screen.x - wr.left, screen.y - wr.top};
    const std::vector<RECT> rects = menuBarItemRects(w->menu, f.menuBar);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], p))
            return static_cast<int>(i);
    return -1;
}

} // namespace platform::user

using namespace platform::user;

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect)
{
    auto w = findWindow(window);
    if (!w || !rect || !findMenu(menu))
        return FALSE;
    if (menu != w->menu)
        return FALSE;
    const RECT wr = screenRectOf(*w);
    const FrameLayout f = frameLayout(*w, wr.right - wr.left, wr.bottom - wr.top);
    const std::vector<RECT> rects = menuBarItemRects(menu, f.menuBar);
    // There is one rectangle per item, so this also checks the position; a -1 passed as UINT
    // becomes huge and fails here.
    if (item >= rects.size())
        return FALSE;
    *rect = rects[item];
    OffsetRect(rect, wr.left, wr.top);
    return TRUE;
}
