// The menu look's process-wide state, its hook, the conversion of menus into owner-drawn
// ones with packed sizes, measuring and mnemonics.

#include "controls/MenuLook.h"

#include "MenuLookState.h"
#include "controls/BufferDC.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/ControlBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/commoncontrols.h"
#include "platform/gdiscope.h"
#include "platform/systemparameters.h"
#include "platform/version.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

using controls_detail::menuLookState;

namespace controls_detail {

MenuLookState::MenuLookState()
{
    windows.InitHashTable(17);
    commandTexts.InitHashTable(17);
    subMenuTexts.InitHashTable(17);
    commandImages.InitHashTable(17);
    subMenuImages.InitHashTable(17);
}

// Built on the first call, so it doesn't depend on the order in which static objects of other
// files are set up.
MenuLookState& menuLookState()
{
    static MenuLookState state;
    return state;
}

} // namespace controls_detail

// Calls are counted and only the first sets the hook, which covers the calling thread alone. If
// setting it fails, the count still rises and the next call tries again.
void CMenuLook::InstallHook()
{
    auto& state = menuLookState();
    ++state.hookCount;
    if (!state.hook)
        state.hook = ::SetWindowsHookExA(
            WH_CALLWNDPROC, CallWndProcHook, AfxGetInstanceHandle(), ::GetCurrentThreadId());
}

// Pairs with InstallHook; the last call deletes the records made by CallWndProcHook and removes
// the hook. A surplus call does nothing.
void CMenuLook::UninstallHook()
{
    auto& state = menuLookState();
    if (state.hookCount == 0)
        return;
    if (--state.hookCount > 0)
        return;
    // Each record takes itself out of the map as it goes.
    while (POSITION position = state.windows.GetStartPosition()) {
        HWND window = nullptr;
        CWndMenuLook* record = nullptr;
        state.windows.GetNextAssoc(position, window, record);
        delete record;
    }
    state.windows.RemoveAll();
    if (state.hook)
        ::UnhookWindowsHookEx(state.hook);
    state.hook = nullptr;
}

int CMenuLook::HookCount()
{
    return menuLookState().hookCount;
}

HHOOK CMenuLook::HookHandle()
{
    return menuLookState().hook;
}

void CMenuLook::EnableXPLook(HWND window, bool on)
{
    if (on)
        ::SetPropA(window, kLookProp, reinterpret_cast<HANDLE>(1));
    else
        ::RemovePropA(window, kLookProp);
}

bool CMenuLook::HasXPLook(HWND window)
{
    return window && ::GetPropA(window, kLookProp) != nullptr;
}

// Turns the version into a small code and keeps it; 0 means not known yet. NT version 5.1 gives 8,
// but 6.0 falls through to 5, so a larger code doesn't mean a newer system.
int CMenuLook::GetOSVersion()
{
    int& code = menuLookState().osCode;
    if (code)
        return code;
    OSVERSIONINFOA info;
    if (!::GetVersionExA(&info))
        return 0; // asked again next time
    const DWORD major = info.dwMajorVersion;
    const DWORD minor = info.dwMinorVersion;
    if (info.dwPlatformId == VER_PLATFORM_WIN32s)
        code = 1;
    else if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        code = major == 4 && minor == 10 ? 3 : major == 4 && minor == 90 ? 4 : 2;
    else if (major == 4)
        code = 6;
    else if (major == 5 && minor == 0)
        code = 7;
    else if (major == 5 && minor == 1)
        code = 8;
    else
        code = 5;
    return code;
}

void CMenuLook::ResetOSVersion()
{
    menuLookState().osCode = 0;
}

CWndMenuLook* CMenuLook::FindRecord(HWND window)
{
    CWndMenuLook* record = nullptr;
    return menuLookState().windows.Lookup(window, record) ? record : nullptr;
}

RECT CMenuLook::SelectedBarItem()
{
    return menuLookState().selectedBarItem;
}

// Handed out as a byte, so it wraps from 255 to 0; compare it for change, not for size.
BYTE CMenuLook::DrawCount()
{
    return menuLookState().drawCount;
}

// Runs for messages sent to windows of the hooked thread, so the cheap tests come first. When a
// menu window appears while the foreground window has the look, it gets a record and a new window
// procedure. The call is passed on in each case.
LRESULT CMenuLook::CallWndProcHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto& state = menuLookState();
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message && (message->message == WM_CREATE || message->message == MN_SIZEWINDOW)
        && HasXPLook(::GetForegroundWindow())) {
        char name[8] = {};
        // The system gives its menus the window class #32768. The buffer holds 7 characters and
        // the terminator, so a longer name comes back with length 7 and can't pass as this one.
        if (::GetClassNameA(message->hwnd, name, sizeof name) == 6 && std::string(name) == "#32768") {
            HWND window = message->hwnd;
            if (!FindRecord(window))
                state.windows[window] = new CWndMenuLook(window);
            // The property marks a window already taken over. Without this test a second message
            // would store MenuWndProc as its own predecessor.
            if (!::GetPropA(window, kOldProcProp)) {
                const LONG_PTR old = ::GetWindowLongPtrA(window, GWLP_WNDPROC);
                ::SetPropA(window, kOldProcProp, reinterpret_cast<HANDLE>(old));
                // The old procedure is stored before the swap, so it is at hand for the first
                // message that MenuWndProc gets; a failed swap takes it back out.
                if (!::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWndProc)))
                    ::RemovePropA(window, kOldProcProp);
            }
        }
    }
    return ::CallNextHookEx(state.hook, code, wParam, lParam);
}

namespace {

constexpr int kTextLimit = 255;

// The toolbars whose images the items of a window's menus borrow.
const CPtrList* toolbarsOf(CWnd* window)
{
    // The window's own frame comes first. If it isn't a frame or has no bars, the parent frame is
    // used, and from an MDI child its parent in turn.
    CFrameWnd* frame = nullptr;
    if (window->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame = static_cast<CFrameWnd*>(window);
    if (!frame || frame->m_listControlBars.IsEmpty()) {
        frame = window->GetParentFrame();
        if (frame && frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            frame = frame->GetParentFrame();
    }
    return frame ? &frame->m_listControlBars : nullptr;
}

// Returns the first toolbar button with this command and an image; other control bars are skipped
// by class name. The image list still belongs to the toolbar and must not be destroyed through the
// result.
bool findToolbarImage(const CPtrList& bars, UINT id, CImgDesc& image)
{
    for (POSITION position = bars.GetHeadPosition(); position;) {
        auto* bar = static_cast<CControlBar*>(bars.GetNext(position));
        if (!bar || !::IsWindow(bar->GetSafeHwnd()))
            continue;
        char name[64] = {};
        ::GetClassNameA(bar->GetSafeHwnd(), name, sizeof name);
        if (strcasecmp(name, TOOLBARCLASSNAMEA) != 0)
            continue;
        TBBUTTONINFOA info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
        if (::SendMessageA(bar->GetSafeHwnd(), TB_GETBUTTONINFO, id, reinterpret_cast<LPARAM>(&info)) == -1
            || info.idCommand != static_cast<int>(id) || info.iImage == -1)
            continue;
        image.imageList
            = reinterpret_cast<HIMAGELIST>(::SendMessageA(bar->GetSafeHwnd(), TB_GETIMAGELIST, 0, 0));
        image.index = info.iImage;
        return true;
    }
    return false;
}

// Drops entries of menus that no longer exist, since Windows may give their handles to new menus.
// Keys are collected first because removing while iterating would upset the position; a key listed
// twice does no harm.
void purgeSubMenus()
{
    auto& state = menuLookState();
    std::vector<HMENU> gone;
    for (POSITION position = state.subMenuTexts.GetStartPosition(); position;) {
        HMENU menu = nullptr;
        CString text;
        state.subMenuTexts.GetNextAssoc(position, menu, text);
        if (!::IsMenu(menu))
            gone.push_back(menu);
    }
    for (POSITION position = state.subMenuImages.GetStartPosition(); position;) {
        HMENU menu = nullptr;
        CImgDesc image;
        state.subMenuImages.GetNextAssoc(position, menu, image);
        if (!::IsMenu(menu))
            gone.push_back(menu);
    }
    for (HMENU menu : gone) {
        state.subMenuTexts.RemoveKey(menu);
        state.subMenuImages.RemoveKey(menu);
    }
}

} // namespace

// Works in two passes: the first makes items owner-drawn, stores their texts and images and finds
// the widest caption and shortcut; the second packs these sizes into each item. A menu bar needs
// the first pass alone.
void CMenuLook::UpdateMenu(CWnd* window, HMENU menu, bool xpLook, bool menuBar)
{
    if (!xpLook || !::IsMenu(menu))
        return;
    auto& state = menuLookState();
    purgeSubMenus();

    CWnd* main = AfxGetMainWnd();
    HWND measureWindow = main ? main->GetSafeHwnd() : nullptr;
    HDC dc = ::GetDC(measureWindow);
    const gdiscope::Selection font(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    // For a text height of 13 this is max(15, 16) + 4 = 20, and a separator gets 13 / 2 + 2 = 8.
    const int itemHeight = std::max<int>(metrics.tmHeight + 2, 16) + 4;
    const int separatorHeight = metrics.tmHeight / 2 + 2;

    const CPtrList* toolbars = nullptr;
    if (window && !menuBar) {
        if (window->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
            CWnd* child = static_cast<CMDIFrameWnd*>(window)->MDIGetActive();
            if (child && ::GetSystemMenu(child->GetSafeHwnd(), FALSE) == menu) {
                ::SetRectEmpty(&state.selectedBarItem);
                ::ReleaseDC(measureWindow, dc);
                return;
            }
        }
        toolbars = toolbarsOf(window);
    }

    const int count = ::GetMenuItemCount(menu);
    int widestCaption = 0;
    int widestShortcut = 0;
    for (int position = 0; position < count; ++position) {
        char text[kTextLimit + 1] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!::GetMenuItemInfoA(menu, position, TRUE, &info))
            continue;
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        if (!(info.fType & MFT_OWNERDRAW) && !(menuBar && (info.fType & MFT_BITMAP))) {
            MENUITEMINFOA change{};
            change.cbSize = sizeof change;
            change.fMask = MIIM_FTYPE;
            change.fType = info.fType | MFT_OWNERDRAW;
            if (menuBar) {
                RECT bounds{0, 0, 1000, 0};
                ::DrawTextA(dc, text, -1, &bounds, DT_SINGLELINE | DT_CALCRECT);
                change.fMask |= MIIM_DATA;
                // A bar item keeps its width in the upper word and leaves the low byte 0, by which
                // OnDrawItem and OnMeasureItem recognize it: a width of 40 becomes 0x280000.
                change.dwItemData = static_cast<ULONG_PTR>(bounds.right - bounds.left) << 16;
            }
            ::SetMenuItemInfoA(menu, position, TRUE, &change);
            if (!separator) {
                CImgDesc image;
                const bool hasImage = toolbars && findToolbarImage(*toolbars, info.wID, image);
                if (info.hSubMenu) {
                    state.subMenuTexts[info.hSubMenu] = text;
                    if (hasImage)
                        state.subMenuImages[info.hSubMenu] = image;
                } else {
                    state.commandTexts[info.wID] = text;
                    if (hasImage)
                        state.commandImages[info.wID] = image;
                }
            }
        }
        if (!menuBar) {
            // Must follow the storing above, because the item looks up its text in those maps.
            const CMenuItemXP item(menu, position, true);
            widestCaption = std::max(widestCaption, item.CaptionWidth(dc));
            widestShortcut = std::max(widestShortcut, item.ShortcutWidth(dc));
        }
    }
    ::ReleaseDC(measureWindow, dc);
    if (menuBar)
        return;
    // The shortcut width keeps only its low byte in the packed value.
    const ULONG_PTR packed = static_cast<ULONG_PTR>(itemHeight & 0xFF)
        | static_cast<ULONG_PTR>(widestShortcut & 0xFF) << 8
        | static_cast<ULONG_PTR>(widestCaption & 0xFFFF) << 16;
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (!::GetMenuItemInfoA(menu, position, TRUE, &info))
            continue;
        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_DATA;
        change.dwItemData = (info.fType & MFT_SEPARATOR) ? static_cast<ULONG_PTR>(separatorHeight) : packed;
        ::SetMenuItemInfoA(menu, position, TRUE, &change);
    }
}

void CMenuLook::UpdateMenuBar(CWnd* frame)
{
    if (!frame || !HasXPLook(frame->GetSafeHwnd()))
        return;
    if (HMENU menu = ::GetMenu(frame->GetSafeHwnd()))
        UpdateMenu(frame, menu, true, true);
}

void CMenuLook::OnMeasureItem(MEASUREITEMSTRUCT* item)
{
    if (!item || item->CtlType != ODT_MENU)
        return;
    // 0x642814 unpacks to height 20 and width 100 + 40 + 42 = 182; the 42 covers the margins Draw
    // leaves. A bar item with 0x280000 gets height 0 and width 40 + 4 = 44, the 4 being its shadow
    // strip.
    const auto data = static_cast<DWORD>(item->itemData);
    item->itemHeight = data & 0xFF;
    item->itemWidth = item->itemHeight ? (data >> 16) + ((data >> 8) & 0xFF) + 42 : (data >> 16) + 4;
}

// Judges the menu by its first item; an empty menu counts as not owner-drawn.
bool CMenuLook::IsOwnerDrawMenu(HMENU menu)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return ::GetMenuItemInfoA(menu, 0, TRUE, &info) && (info.fType & MFT_OWNERDRAW);
}

// Windows can't find mnemonics in owner-drawn items by itself, so this searches the stored
// captions. The result holds the position and MNC_EXECUTE, or 0 if nothing matches.
LRESULT CMenuLook::OnMenuChar(HMENU menu, UINT character, UINT flags)
{
    if (!(((flags & MF_POPUP) && !(flags & MF_SYSMENU)) || flags == 0))
        return 0;
    const int wanted = std::toupper(static_cast<unsigned char>(character));
    const int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const CMenuItemXP item(menu, position, true);
        std::string caption = item.Caption();
        for (char& c : caption)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // From the end: an "&" before the character, unless that "&" is itself escaped.
        for (size_t at = caption.size(); at-- > 1;) {
            // For "&File" the F at 1 follows an "&" at 0 and matches. For "R&&D" the D at 3 is
            // passed over, since the "&" at 2 has another before it.
            if (static_cast<unsigned char>(caption[at]) != wanted || caption[at - 1] != '&')
                continue;
            if (at - 1 == 0 || caption[at - 2] != '&')
                return MAKELRESULT(position, MNC_EXECUTE);
        }
    }
    return 0;
}

bool CMenuLook::OnDrawItem(DRAWITEMSTRUCT* record, HWND window)
{
    if (!record || record->CtlType != ODT_MENU)
        return false;
    auto& state = menuLookState();
    const auto menu = reinterpret_cast<HMENU>(record->hwndItem);
    bool openBarItem = false;
    int barLeft = 0;
    int barRight = 0;
    {
        // The buffer copies itself to the screen when this block ends, and the font selection,
        // declared later, is undone before that.
        CBufferDC buffer(CDC::FromHandle(record->hDC), record->rcItem);
        const CMenuItemXP item(menu, record->itemID, false);
        const gdiscope::Selection font(buffer.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
        const UINT s = record->itemState;
        openBarItem
            = item.Draw(buffer.m_hDC, record->rcItem, (s & ODS_SELECTED) != 0, (record->itemData & 0xFF) == 0,
                (s & ODS_HOTLIGHT) != 0, (s & ODS_INACTIVE) != 0, (s & ODS_NOACCEL) != 0, barLeft, barRight);
    }
    if (openBarItem && window) {
        // A bar item is drawn in the window's own coordinates, so its screen place comes from the
        // window's rectangle; through the client area it would be off by the window's border
        // and client edge, which differ from frame to dialog.
        RECT placed{};
        ::GetWindowRect(window, &placed);
        RECT first{};
        ::GetMenuItemRect(window, ::GetMenu(window), 0, &first);
        // Left and right are offsets within the window and need its screen position added;
        // GetMenuItemRect already gives top and bottom in screen coordinates.
        state.selectedBarItem = RECT{placed.left + barLeft, first.top, placed.left + barRight, first.bottom};
    }
    ++state.drawCount;
    return true;
}
