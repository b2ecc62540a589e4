/*
 * Defines the data that passes between the window system and a program's window, hook and timer
 * procedures. A class structure describes a window's class, CREATESTRUCTA travels with its
 * creation, and MSG carries queued messages to the procedure. The other structures go with
 * particular messages or calls. They are plain data that free nothing, so whatever their pointers
 * refer to must be kept alive elsewhere.
 */
#pragma once

// Handle types, procedure types and structures of the window system. Handles are opaque:
// their values come from validated handle tables and are never pointers to anything.

#include "platform/gditypes.h"

// Distinct tags make each handle its own pointer type, so passing a menu where a hook is expected
// does not compile.
struct HMENU__;
struct HHOOK__;
struct HACCEL__;
struct HDROP__;

using HMENU = HMENU__*;
using HHOOK = HHOOK__*;
using HACCEL = HACCEL__*;
using HDROP = HDROP__*;
using ATOM = WORD;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM data);

// cbSize fills itself in when the structure is initialised; clearing it with memset afterwards
// wipes the size.
struct WNDCLASSEXA {
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};
using WNDCLASSEX = WNDCLASSEXA;

struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};
using WNDCLASS = WNDCLASSA;

struct CREATESTRUCTA {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    // Height comes before width and y before x, so a positional initialiser written in the usual
    // order swaps them.
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCTA*;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    // Zero does not mean "do nothing": without the SWP_NO... bits the position, size and order all
    // apply.
    UINT flags = 0;
};
using LPWINDOWPOS = WINDOWPOS*;

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// The members run in the reverse order of a window procedure's parameters; fill them by name.
struct CWPSTRUCT {
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};

struct CBT_CREATEWNDA {
    CREATESTRUCTA* lpcs = nullptr;
    HWND hwndInsertAfter = nullptr;
};
using CBT_CREATEWND = CBT_CREATEWNDA;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    // Selects with SIF_ bits which fields count; the default 0 selects none.
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    // Unsigned, unlike its neighbours, so mixed sums wrap: with nMax 5 and nPage 10, nMax - nPage
    // + 1 gives 4294967292 and not -4. Cast to int first.
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// Serves both style words; the wParam of the style messages, GWL_STYLE or GWL_EXSTYLE, tells
// which.
struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};
