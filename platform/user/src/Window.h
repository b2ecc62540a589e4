#pragma once

// The window object behind an HWND, its class, and the lookups every part of the window
// system uses. Windows live in a validated handle table; the tree links hold handles, so a
// destroyed window is simply not found.

#include "platform/HandleTable.h"
#include "platform/user.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::user {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    ATOM atom = 0;
    bool system = false; // the layer's own classes ("#32769", "#32768", "#32770")
};

struct ScrollBarState {
    SCROLLINFO info;
    bool shown = false;
};

struct MessageQueue;

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0; // child windows; a top-level window's menu handle lives in `menu`
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::vector<std::pair<std::string, HANDLE>> props;

    HWND parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, topmost first

    RECT rect; // in the parent's client coordinates (screen for top-level windows)
    RECT client; // in the window's own coordinates, its top-left corner being 0,0
    HRGN region = nullptr; // owned; window coordinates
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;

    HRGN update = nullptr; // client coordinates; null when nothing is invalid
    bool eraseNeeded = false;
    bool frameNeeded = false;
    bool internalPaint = false;
    unsigned beginPaints = 0; // how often BeginPaint was called, to tell a WM_PAINT left unpainted

    ScrollBarState hScroll;
    ScrollBarState vScroll;

    bool created = false; // WM_NCCREATE answered
    bool destroying = false;
    bool minimized = false;
    bool maximized = false;
    RECT normalRect; // where a minimised or maximised window goes back to
    DWORD threadId = 0;
    std::shared_ptr<MessageQueue> queue;
    std::vector<uint8_t> savedBits; // CS_SAVEBITS: the screen under the window while shown
    RECT savedBitsRect;

    ~Window();
};

HandleTable<Window>& windowTable();
std::shared_ptr<Window> findWindow(HWND window);

inline uintptr_t valueOf(HWND h)
{
    return reinterpret_cast<uintptr_t>(h);
}
inline HWND hwndOf(uintptr_t v)
{
    return reinterpret_cast<HWND>(v);
}

// The desktop window, made on first use.
HWND desktopHandle();
bool isDesktop(HWND window);
// A top-level window: its parent is the desktop.
bool isTopLevel(const Window& window);
// The top-level window a window belongs to (itself when top-level).
HWND topLevelOf(HWND window);

// Screen rectangles of the window and of its client area.
RECT screenRectOf(const Window& window);
RECT screenClientOf(const Window& window);
// The origin of a window's client area on the screen.
POINT clientOriginOf(const Window& window);

// A window and its ancestors are visible.
bool reallyVisible(const Window& window);

// Every window of the tree below `root` (root first, then children top to bottom, depth-first).
std::vector<HWND> windowsBelow(HWND root);

// Delivers a message to a window's procedure through the WH_CALLWNDPROC hooks, as
// SendMessage does on the window's own thread.
LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform::user
