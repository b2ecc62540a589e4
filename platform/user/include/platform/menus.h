/*
 * Declares the flags, structures and calls for building menus, drawing items by their owner,
 * tracking pop-ups and turning keystrokes into commands. A menu is created empty, filled through
 * the append and insert calls, then attached to a window with SetMenu or shown with
 * TrackPopupMenu. Items are found by command id or by position, depending on a flag or a
 * `byPosition` argument. The older calls pack type and state into one flags word, whereas the
 * MENUITEMINFOA calls split them into fields chosen by a mask.
 */
#pragma once

// Menus: menu objects, the menu bar in a frame's non-client area, pop-up menus as windows of
// the class "#32768", and accelerator tables. Item texts are UTF-8 with "&" marking the
// mnemonic and "\t" before the shortcut text.

#include "platform/user.h"

// Several MF_ values share a bit, and the call decides the meaning: 0x0080 is MF_CHANGE, MF_HILITE
// or MF_END, 0x0100 is MF_APPEND or MF_OWNERDRAW, and 0x1000 is MF_REMOVE or MF_DEFAULT.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
// Zero, hence the default when neither lookup flag is given; code can test for MF_BYPOSITION but
// not for this one.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr UINT MF_END = 0x0080; // the last item of a level in a menu template

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
// The same bit as MF_SYSMENU, so an item type must not be read as if it were a set of MF_ flags.
constexpr UINT MFT_RIGHTORDER = 0x2000;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
// Covers both MF_GRAYED (1) and MF_DISABLED (2), so a state holding just one of them is nonzero
// under this mask without being equal to it.
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
constexpr UINT MFS_UNHILITE = MF_UNHILITE;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
// The older combined form, under which fType and dwTypeData describe the item together;
// MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP ask for those parts separately.
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
// Changes what TrackPopupMenu returns: the chosen command id, or 0 when nothing was chosen, in
// place of a success flag.
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT ODT_MENU = 1;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// ODS_ bits do not line up with the MF_ states: greyed is 0x0002 here but MF_GRAYED is 0x0001, so
// a menu state has to be translated bit by bit before it goes into itemState.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_HOTLIGHT = 0x0040;
constexpr UINT ODS_INACTIVE = 0x0080;
constexpr UINT ODS_NOACCEL = 0x0100;

// WM_MENUCHAR answers, in the high word.
constexpr WORD MNC_IGNORE = 0;
constexpr WORD MNC_CLOSE = 1;
// For this answer and MNC_SELECT the low word carries the item's position: MAKELRESULT(4,
// MNC_SELECT) is 0x00030004.
constexpr WORD MNC_EXECUTE = 2;
constexpr WORD MNC_SELECT = 3;

// Sent to a "#32768" window once it exists, before it is placed and shown: it sizes itself.
constexpr UINT MN_SIZEWINDOW = 0x01E2;
// Asks a "#32768" window for the menu it shows.
constexpr UINT MN_GETHMENU = 0x01E1;

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// fMask says which of the other fields a call reads or fills; a field whose bit is missing is
// ignored, even if it was set.
struct MENUITEMINFOA {
    // Filled in by the initializer, so clearing the structure with memset afterwards loses the
    // size and it must be set again.
    UINT cbSize = sizeof(MENUITEMINFOA);
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = nullptr;
    HBITMAP hbmpChecked = nullptr;
    HBITMAP hbmpUnchecked = nullptr;
    ULONG_PTR dwItemData = 0;
    LPSTR dwTypeData = nullptr;
    // When text is fetched, this holds the buffer size on entry and the text length on return, so
    // it must be reset before the structure is reused for another item.
    UINT cch = 0;
    HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFO = MENUITEMINFOA;
using LPMENUITEMINFOA = MENUITEMINFOA*;
using LPCMENUITEMINFOA = const MENUITEMINFOA*;

// Goes to the owner with WM_MEASUREITEM, and the owner answers by writing itemWidth and
// itemHeight.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr; // for menus, the menu's handle
    HDC hDC = nullptr;
    RECT rcItem;
    ULONG_PTR itemData = 0;
};

// With FVIRTKEY in fVirt, `key` is a virtual-key code; without it, a character code.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// rcExclude is a screen rectangle the pop-up should not cover, such as the button that opened it.
struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the submenus as well, so a pop-up shared with another menu must be detached with
// RemoveMenu first.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `idOrPopup` is a command id, or the submenu's handle when `flags` has MF_POPUP.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
inline BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    return AppendMenuA(menu, flags, idOrPopup, text);
}
inline BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    return InsertMenuA(menu, position, flags, idOrPopup, text);
}
inline BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    return ModifyMenuA(menu, position, flags, idOrPopup, text);
}
// Destroys the submenu an item opens, whereas RemoveMenu just detaches it and leaves its handle
// for the caller to reuse or destroy.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Returns the previous check state, or 0xFFFFFFFF if there is no such item, so the answer is not a
// success flag.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
inline BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    return GetMenuItemInfoA(menu, item, byPosition, info);
}
inline BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    return SetMenuItemInfoA(menu, item, byPosition, info);
}
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
// For an item that opens a submenu, the low byte holds the flags and the next byte the submenu's
// item count; a missing item gives 0xFFFFFFFF.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
// Needed after changing a menu already attached to a window, because the bar is not redrawn by the
// change itself.
BOOL DrawMenuBar(HWND window);
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect);
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params);
BOOL EndMenu();

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Nonzero means the keystroke became a command; the loop must then skip TranslateMessage and
// DispatchMessage, or the key would be handled twice.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);
inline int TranslateAccelerator(HWND window, HACCEL table, LPMSG message)
{
    return TranslateAcceleratorA(window, table, message);
}

namespace platform::user {
// Ends the menu being tracked as if the person chose the item with this command id (a
// script's answer to a menu; nothing happens for an item that is greyed or not there).
bool chooseMenuCommand(UINT id);
} // namespace platform::user
