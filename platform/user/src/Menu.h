#pragma once

// Menu objects behind HMENU handles, and what the menu bar and the tracking of menus share.

#include "Window.h"
#include "platform/menus.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::user {

struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = MFS_ENABLED;
    UINT id = 0;
    HMENU subMenu = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    HBITMAP bitmap = nullptr;

    bool separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool grayed() const { return (state & MFS_GRAYED) != 0; }
    bool ownerDraw() const { return (type & MFT_OWNERDRAW) != 0; }
};

struct Menu {
    std::vector<MenuItem> items;
    bool popup = false;
};

std::shared_ptr<Menu> findMenu(HMENU menu);

// An item found by command id (searching sub-menus too) or by position.
struct ItemRef {
    HMENU menu = nullptr;
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    MenuItem& item() const { return owner->items[index]; }
};
std::optional<ItemRef> locateItem(HMENU menu, UINT item, bool byPosition);

// The character after the first single "&" of an item's text, lower-cased; 0 when none.
uint32_t mnemonicOf(const std::string& text);
HFONT menuFont();

// The menu bar: where its items lie within the bar (window coordinates), and drawing it.
std::vector<RECT> menuBarItemRects(HMENU menu, const RECT& bar);
void paintMenuBar(HWND window, HDC windowDC, const RECT& bar);
int menuBarItemAt(HWND window, POINT screen);

// Menu tracking, entered from the frame (by mouse or keyboard) or TrackPopupMenu.
// `barItem`: the bar item to open (-1: none); `keyboard`: entered by a key.
void trackMenuBar(HWND window, int barItem, bool keyboard);
// The bar item the tracking shows selected for a window, or -1.
int menuBarSelection(HWND window);
// Whether the bar shows its mnemonics (a menu entered by a key is open).
bool menuBarShowsMnemonics(HWND window);
// The bar item under the mouse while no menu is open, drawn hot.
void setHotMenuBarItem(HWND window, int item);
void clearHotMenuBarItem();
int hotMenuBarItem(HWND window);
void onMenuKeyCommand(HWND window, uint32_t character);
void trackSystemMenu(HWND window);

LRESULT menuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform::user
