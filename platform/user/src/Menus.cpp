/*
 * Keeps menus in a table keyed by handle and implements the menu calls on top of it. Calls that
 * take an item first turn the menu handle, and an id or position, into an `ItemRef` naming the
 * owning menu and index, then read or change that entry in place. Looking up by id descends into
 * pop-ups, while looking up by position stays in the given menu. An `ItemRef` holds an index, so
 * it must not be used after its owner's items have been inserted or erased. The window calls at
 * the end attach menus to windows and build the system menu on demand.
 */
#include "HandleTags.h"
#include "Menu.h"

#include <cstring>

namespace platform::user {

namespace {

// The table is made on first use, so it is ready however early a menu is created.
HandleTable<Menu>& menuTable()
{
    static HandleTable<Menu> table(kMenuHandleTag);
    return table;
}

HMENU makeMenu(bool popup)
{
    auto menu = std::make_shared<Menu>();
    menu->popup = popup;
    return reinterpret_cast<HMENU>(menuTable().add(menu));
}

// The item an old-style call describes with its flags.
MenuItem itemFromFlags(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem item;
    // `MF_STRING` is zero, so a plain text item is one with none of these type bits set.
    item.type = flags
        & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP)
        item.subMenu = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    // What `text` means depends on the flags. Owner-draw is tested first, so with both it and
    // `MF_BITMAP` set the pointer is kept as item data. Only the last branch treats it as a
    // string, and it copies the characters; a separator ignores it.
    if (flags & (MF_OWNERDRAW))
        item.data = reinterpret_cast<ULONG_PTR>(text);
    else if (flags & MF_BITMAP)
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    return item;
}

// Searches depth first, in item order, so the first match wins and the returned `owner` may be a
// pop-up far below `h`. An item that opens a pop-up never matches by id; its contents are searched
// instead. The depth limit ends the recursion should menus contain each other: the starting menu
// is depth 0, and depth 16 is the last one searched.
std::optional<ItemRef> locateIn(HMENU h, UINT id, int depth)
{
    auto menu = findMenu(h);
    if (!menu || depth > 16)
        return std::nullopt;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!item.subMenu && item.id == id)
            return ItemRef{h, menu, i};
        if (item.subMenu)
            if (auto found = locateIn(item.subMenu, id, depth + 1))
                return found;
    }
    return std::nullopt;
}

// Each menu leaves the table before its pop-ups are visited, so one that is reached twice, or that
// contains itself, is not found the second time. The local pointer keeps the items alive for the
// loop.
void destroyTree(HMENU h, int depth)
{
    auto menu = menuTable().remove(reinterpret_cast<uintptr_t>(h));
    if (!menu || depth > 16)
        return;
    for (const MenuItem& item : menu->items)
        if (item.subMenu)
            destroyTree(item.subMenu, depth + 1);
}

} // namespace

std::shared_ptr<Menu> findMenu(HMENU menu)
{
    return menuTable().get(reinterpret_cast<uintptr_t>(menu));
}

std::optional<ItemRef> locateItem(HMENU h, UINT item, bool byPosition)
{
    if (!byPosition)
        return locateIn(h, item, 0);
    auto menu = findMenu(h);
    if (!menu || item >= menu->items.size())
        return std::nullopt;
    // Here the owner is always `h` itself, unlike a find by id.
    return ItemRef{h, menu, item};
}

// Returns the lower-cased character after the first single `&`, or 0 when there is none. A doubled
// `&&` stands for a literal ampersand and is skipped as a pair: "A && &Quit" gives 'q'. The loop
// stops one short of the end, so a trailing `&` marks nothing.
uint32_t mnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        if (c < 0x80)
            return static_cast<uint32_t>(std::tolower(c));
        // The first character of a UTF-8 sequence; Å, Ä and Ö lower-cased for Swedish texts.
        uint32_t cp = 0;
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For Å, bytes C3 85: C3 >> 5 is 6, so one byte follows; C3 & 1F is 3, and (3 << 6)
        // | 5 gives C5.
        const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
        cp = c & (0x3Fu >> extra);
        for (int k = 1; k <= extra && i + 1 + static_cast<size_t>(k) < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + static_cast<size_t>(k)]) & 0x3Fu);
        // Capitals from U+00C0 to U+00DE have their small letters 0x20 higher, so C5 (Å) becomes
        // E5 (å). D7 is the multiplication sign and has no case.
        if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)
            cp += 0x20;
        return cp;
    }
    return 0;
}

// One font is created on the first call and shared by all callers, so none of them may delete it.
HFONT menuFont()
{
    static HFONT font = [] {
        LOGFONTA lf;
        // A negative height asks for the character height, without the internal leading.
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
        return CreateFontIndirectA(&lf);
    }();
    return font;
}

size_t liveMenuCount()
{
    return menuTable().size();
}

} // namespace platform::user

using namespace platform::user;

HMENU CreateMenu()
{
    return makeMenu(false);
}

HMENU CreatePopupMenu()
{
    return makeMenu(true);
}

BOOL DestroyMenu(HMENU menu)
{
    // `destroyTree` reports nothing, so an unknown handle has to be caught here.
    if (!findMenu(menu))
        return FALSE;
    destroyTree(menu, 0);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return findMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    auto menu = findMenu(h);
    // With `MF_POPUP` the third argument is a menu handle, and it must name a live menu before the
    // item is stored.
    if (!menu || ((flags & MF_POPUP) && !findMenu(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    menu->items.push_back(itemFromFlags(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuA(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    auto menu = findMenu(h);
    if (!menu || ((flags & MF_POPUP) && !findMenu(reinterpret_cast<HMENU>(idOrPopup))))
        return FALSE;
    // The default place is the end, used both for position 0xFFFFFFFF and for an id that is not
    // found. Positions past the end are clamped: 7 in a menu of three items inserts at 3.
    size_t at = menu->items.size();
    if (flags & MF_BYPOSITION) {
        if (position != 0xFFFFFFFF)
            at = std::min<size_t>(position, menu->items.size());
    } else if (auto ref = locateItem(h, position, false)) {
        // The id may have been found inside a pop-up, and the new item then goes before it there,
        // not into `h`.
        ref->owner->items.insert(
            ref->owner->items.begin() + static_cast<long>(ref->index), itemFromFlags(flags, idOrPopup, text));
        return TRUE;
    }
    menu->items.insert(menu->items.begin() + static_cast<long>(at), itemFromFlags(flags, idOrPopup, text));
    return TRUE;
}

BOOL ModifyMenuA(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    auto ref = locateItem(h, position, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return FALSE;
    // This has to be a copy, since the assignment below overwrites the entry it came from.
    const MenuItem old = ref->item();
    MenuItem item = itemFromFlags(flags, idOrPopup, text);
    // The application's item data survives the change unless the new item is owner-drawn and
    // brings its own.
    item.data = (flags & MF_OWNERDRAW) ? item.data : old.data;
    ref->item() = item;
    return TRUE;
}

// Takes out the item only. A pop-up it opened stays in the table, so its handle can be used again
// and must be destroyed separately.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags)
{
    auto ref = locateItem(h, position, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return FALSE;
    ref->owner->items.erase(ref->owner->items.begin() + static_cast<long>(ref->index));
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags)
{
    auto ref = locateItem(h, position, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return FALSE;
    // The pop-up's handle is read before the erase, after which the index refers to the next item
    // or to none.
    HMENU sub = ref->item().subMenu;
    ref->owner->items.erase(ref->owner->items.begin() + static_cast<long>(ref->index));
    if (sub)
        DestroyMenu(sub); // deleting, unlike removing, destroys a pop-up with its item
    return TRUE;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT flags)
{
    auto ref = locateItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return -1;
    // `MFS_GRAYED` covers both the grayed and disabled bits, so the two are replaced together and
    // other state stays. With state `MF_CHECKED | MF_GRAYED` (9) and flags 0, the call returns 1
    // and leaves 8.
    const UINT old = ref->item().state & MFS_GRAYED;
    ref->item().state = (ref->item().state & ~MFS_GRAYED) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT flags)
{
    auto ref = locateItem(h, item, (flags & MF_BYPOSITION) != 0);
    // All bits set marks a missing item, which keeps it apart from 0, the answer for an unchecked
    // one.
    if (!ref)
        return static_cast<DWORD>(-1);
    const DWORD old = ref->item().state & MF_CHECKED;
    ref->item().state = (ref->item().state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL GetMenuItemInfoA(HMENU h, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    auto ref = locateItem(h, item, byPosition != FALSE);
    if (!ref || !info)
        return FALSE;
    const MenuItem& it = ref->item();
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = it.type;
    if (info->fMask & MIIM_STATE)
        info->fState = it.state;
    if (info->fMask & MIIM_ID)
        info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it.subMenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = it.checkedBitmap;
        info->hbmpUnchecked = it.uncheckedBitmap;
    }
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = it.bitmap;
    // `cch` goes in as the buffer size with its terminator and comes out as a length without it.
    // For "Open", no buffer gives 4, so the caller can allocate 5; a buffer of 3 receives "Op" and
    // gives 2.
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
        if (it.separator() || it.ownerDraw()) {
            info->cch = 0;
        } else if (!info->dwTypeData || info->cch == 0) {
            info->cch = static_cast<UINT>(it.text.size());
        } else {
            const size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, it.text.data(), n);
            info->dwTypeData[n] = '\0';
            info->cch = static_cast<UINT>(n);
        }
    }
    return TRUE;
}

// Changes only the fields named in `fMask`. Text is read up to its terminator, without regard to
// `cch`, and a null `dwTypeData` leaves the old text.
BOOL SetMenuItemInfoA(HMENU h, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    auto ref = locateItem(h, item, byPosition != FALSE);
    if (!ref || !info)
        return FALSE;
    MenuItem& it = ref->item();
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        it.type = info->fType;
    if (info->fMask & MIIM_STATE)
        it.state = info->fState;
    if (info->fMask & MIIM_ID)
        it.id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        it.subMenu = info->hSubMenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        it.checkedBitmap = info->hbmpChecked;
        it.uncheckedBitmap = info->hbmpUnchecked;
    }
    if (info->fMask & MIIM_DATA)
        it.data = info->dwItemData;
    if (info->fMask & MIIM_BITMAP)
        it.bitmap = info->hbmpItem;
    // With MIIM_TYPE the text comes along for string items only; an owner-draw item keeps
    // its data there.
    if (((info->fMask & MIIM_STRING)
            || ((info->fMask & MIIM_TYPE) && !(info->fType & (MFT_OWNERDRAW | MFT_SEPARATOR | MFT_BITMAP))))
        && info->dwTypeData)
        it.text = info->dwTypeData;
    return TRUE;
}

BOOL InsertMenuItemA(HMENU h, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    auto menu = findMenu(h);
    if (!menu || !info)
        return FALSE;
    // An id counts only when its item lies directly in this menu; a match inside a pop-up, or no
    // match, appends the new item.
    size_t at = menu->items.size();
    if (byPosition)
        at = std::min<size_t>(item, at);
    else if (auto ref = locateItem(h, item, false); ref && ref->owner == menu)
        at = ref->index;
    // A blank item goes in first and is then filled in by position, so both calls share one
    // reading of `info`. A null `info` was turned away above, so no blank is left behind.
    menu->items.insert(menu->items.begin() + static_cast<long>(at), MenuItem{});
    return SetMenuItemInfoA(h, static_cast<UINT>(at), TRUE, info);
}

int GetMenuItemCount(HMENU h)
{
    auto menu = findMenu(h);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position)
{
    auto menu = findMenu(h);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    // An item with a pop-up answers -1, as a position out of range does.
    return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags)
{
    auto ref = locateItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return static_cast<UINT>(-1);
    const MenuItem& it = ref->item();
    UINT state = it.type | it.state;
    // A pop-up with three items adds 0x10 for `MF_POPUP` and 0x300 for the count.
    if (it.subMenu) {
        // A pop-up item answers its count of items in the high byte.
        state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it.subMenu) & 0xFF) << 8);
    }
    return state;
}

int GetMenuStringA(HMENU h, UINT item, LPSTR text, int size, UINT flags)
{
    auto ref = locateItem(h, item, (flags & MF_BYPOSITION) != 0);
    if (!ref)
        return 0;
    const std::string& s = ref->item().text;
    // Without a usable buffer the answer is the full length, so callers can measure first.
    // Otherwise `size` includes the terminator, and longer text is cut.
    if (!text || size <= 0)
        return static_cast<int>(s.size());
    const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, s.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

HMENU GetSubMenu(HMENU h, int position)
{
    auto menu = findMenu(h);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position)].subMenu;
}

HMENU GetMenu(HWND window)
{
    auto w = findWindow(window);
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND window, HMENU menu)
{
    auto w = findWindow(window);
    if (!w || (w->style & WS_CHILD) || (menu && !findMenu(menu)))
        return FALSE;
    w->menu = menu;
    // Position, size and order stay as they are; `SWP_FRAMECHANGED` has the frame worked out anew,
    // since a menu bar takes room from the client area.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND window)
{
    auto w = findWindow(window);
    if (!w)
        return FALSE;
    // The bar lies in the frame: the client area, and the children in it, keep their pixels.
    if (reallyVisible(*w))
        w->frameNeeded = true;
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert)
{
    auto w = findWindow(window);
    if (!w)
        return nullptr;
    // Reverting drops the menu and returns null; the next call without `revert` builds a fresh
    // one.
    if (revert) {
        if (w->systemMenu)
            DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    // Testing the handle rather than null also replaces a system menu that the application has
    // destroyed itself.
    if (!IsMenu(w->systemMenu)) {
        w->systemMenu = CreatePopupMenu();
        AppendMenuA(w->systemMenu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return w->systemMenu;
}
