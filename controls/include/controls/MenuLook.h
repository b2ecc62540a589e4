#pragma once

// A flat, light look for the menus of a frame: an icon column, toolbar images beside the
// commands, a framed highlight and, on every system but the one that draws its own, a soft
// shadow under each pop-up. Ordinary menus are turned into owner-drawn ones whose item data
// packs their sizes; texts and images are kept in process-wide maps, and a thread hook
// subclasses every pop-up-menu window to draw its frame and shadow.

#include "platform/afx/GdiObjects.h"
#include "platform/afx/Wnd.h"
#include "platform/menus.h"

#include <string>

// A toolbar image: its list and index.
struct CImgDesc {
    HIMAGELIST imageList = nullptr;
    int index = 0;
};

// One subclassed pop-up-menu window, for one showing.
class CWndMenuLook {
public:
    explicit CWndMenuLook(HWND window);
    // Restores the window's procedure, forgets the record and its captured background.
    ~CWndMenuLook();
    CWndMenuLook(const CWndMenuLook&) = delete;
    CWndMenuLook& operator=(const CWndMenuLook&) = delete;

    HWND window = nullptr;
    RECT frameRect{}; // the window rectangle at the origin the frame was last painted for
    int left = -65535;
    int top = -65535;
    CBitmap background; // the screen under the window, captured before it showed
    // A showing grows the window for its shadow once and lifts it by one pixel once, however
    // often the system positions it.
    bool grown = false;
    bool lifted = false;
};

// A short-lived description of one menu item, with its text and image from the maps.
class CMenuItemXP {
public:
    CMenuItemXP(HMENU menu, UINT item, bool byPosition);

    bool IsSeparator() const { return (info.fType & MFT_SEPARATOR) != 0; }
    bool IsDisabled() const { return (info.fState & MFS_GRAYED) == MFS_GRAYED; }
    std::string Caption() const; // up to the first tab
    std::string Shortcut() const; // after it
    // Widths with the context's current font, bold for the default item; the first "&" of
    // the caption is not measured.
    int CaptionWidth(HDC dc) const;
    int ShortcutWidth(HDC dc) const;
    // Draws the item; answers whether an open menu-bar item was drawn, then `barLeft` and
    // `barRight` hold its edges.
    bool Draw(HDC dc, const RECT& rect, bool selected, bool menuBar, bool hot, bool inactive, bool noAccel,
        int& barLeft, int& barRight) const;

    MENUITEMINFOA info{};
    std::string text;
    CImgDesc image{nullptr, -1};
};

class CMenuLook {
public:
    static void InstallHook();
    static void UninstallHook();
    static int HookCount();
    static HHOOK HookHandle();

    static void EnableXPLook(HWND window, bool on);
    static bool HasXPLook(HWND window);

    static void UpdateMenu(CWnd* window, HMENU menu, bool xpLook, bool menuBar);
    static void UpdateMenuBar(CWnd* frame);

    static void OnMeasureItem(MEASUREITEMSTRUCT* item);
    static bool OnDrawItem(DRAWITEMSTRUCT* item, HWND window);
    static bool IsOwnerDrawMenu(HMENU menu);
    static LRESULT OnMenuChar(HMENU menu, UINT character, UINT flags);

    // 1 Win32s, 2 Windows 95 and other 4.x of that line, 3 Windows 98, 4 ME, 5 other NT,
    // 6 NT 4, 7 Windows 2000, 8 Windows XP; 0 when the version cannot be read. Computed once.
    static int GetOSVersion();
    // Forgets the code so that the next question reads the version again (tests).
    static void ResetOSVersion();
    // Every code but XP's draws its own shadow.
    static bool DrawsShadow() { return GetOSVersion() < 8; }

    // Colours: an HLS value packs hue (0-255 for 0-360 degrees), lightness and saturation.
    static DWORD ColorToHls(COLORREF color);
    static COLORREF HlsToColor(DWORD hls);
    static COLORREF ShiftLightSat(COLORREF color, int lightPercent, int satPercent);
    static COLORREF Darken(COLORREF color, int percent);

    static LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The record of a subclassed pop-up, or null.
    static CWndMenuLook* FindRecord(HWND window);
    static RECT SelectedBarItem();
    static BYTE DrawCount();

    // The shadow bands of a window `width` x `height` (shadow included): each pixel and the
    // percent it is darkened to.
    template <class Visit> static void ForEachShadowPixel(int width, int height, Visit&& visit);
    template <class Visit> static void ForEachBottomShadowPixel(int width, int height, Visit&& visit);
    template <class Visit> static void ForEachRightShadowPixel(int width, int height, Visit&& visit);

    static constexpr const char* kLookProp = "MenuLookProp_MenuLook";
    static constexpr const char* kOldProcProp = "MenuLookProp_OldProc";
};

template <class Visit> void CMenuLook::ForEachShadowPixel(int width, int height, Visit&& visit)
{
    ForEachBottomShadowPixel(width, height, visit);
    ForEachRightShadowPixel(width, height, visit);
}

template <class Visit> void CMenuLook::ForEachBottomShadowPixel(int width, int height, Visit&& visit)
{
    for (int i = 0; i <= width - 2; ++i) {
        const int start = i <= 1 ? 2 - i : i > width - 7 ? i - width + 7 : 0;
        const int end = i > width - 8 ? width - i - 4 : 4;
        for (int j = start; j < end; ++j) {
            const int k = i == 0 ? 0 : i == 1 ? (j > 1 ? 1 : 0) : (i == 2 && j >= 2) ? i : j;
            visit(4 + i, height - 1 - j, 93 - 5 * k);
        }
    }
}

template <class Visit> void CMenuLook::ForEachRightShadowPixel(int width, int height, Visit&& visit)
{
    for (int i = 0; i <= 3; ++i) {
        const int n = 2 - i;
        for (int j = n >= 1 ? n : 0; j < height - i - 5 - (i == 0 ? 1 : 0); ++j) {
            const int k = j == 0 ? 0 : j == 1 ? (i > 1 ? 1 : 0) : (j == 2 && n <= 0) ? j : i;
            visit(width - 1 - i, 4 + j, 93 - 5 * k);
        }
    }
}
