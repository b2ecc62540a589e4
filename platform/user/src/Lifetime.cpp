/*
 * Creates and destroys windows and keeps the desktop they hang from. CreateWindowExA enters a
 * window in the table and its parent's list before the first message, then sends the creation
 * messages, during which handlers may refuse or destroy it. DestroyWindow hides the window,
 * destroys those it owns, moves capture, focus and activation off it, then sends WM_DESTROY down
 * the tree and WM_NCDESTROY back up. Handlers run in the middle of all this, which is why windows
 * are looked up again by handle and child lists are copied before a loop.
 */
#include "Lifetime.h"
#include "Classes.h"
#include "Hooks.h"
#include "MessageQueue.h"
#include "Painting.h"
#include "Timers.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/gdi_surface.h"
#include "platform/menus.h"

#include <algorithm>

namespace platform::user {

namespace {

HWND& desktopSlot()
{
    static HWND desktop = nullptr;
    return desktop;
}

// Where CW_USEDEFAULT puts the next top-level window: a cascade from the top-left corner.
int cascadeStep = 0;

// Built by hand, because CreateWindowExA asks for the desktop itself and would come straight back
// here. No creation messages are sent.
std::shared_ptr<Window> makeDesktop()
{
    ensureSystemClasses();
    auto screen = gdi::screenSurface();
    auto w = std::make_shared<Window>();
    w->cls = findClass(kDesktopClass);
    w->proc = w->cls->proc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    w->rect = RECT{0, 0, screen->width(), screen->height()};
    w->client = w->rect;
    w->threadId = GetCurrentThreadId();
    w->queue = currentQueue();
    w->created = true;
    w->handle = hwndOf(windowTable().add(w));
    return w;
}

void linkIntoParent(Window& parent, HWND child, bool childWindow, bool topmost)
{
    auto& list = parent.children;
    if (childWindow) {
        list.push_back(child); // controls stack in creation order, the first on top
        return;
    }
    // A new top-level window goes on top of its band (topmost windows above the others).
    auto it = list.begin();
    // The front of the list is the top. With topmost T1 and T2 above A and B, a new ordinary
    // window goes in before A, and a new topmost one before T1.
    if (!topmost)
        while (it != list.end()) {
            auto s = findWindow(*it);
            if (!s || !(s->exStyle & WS_EX_TOPMOST))
                break;
            ++it;
        }
    list.insert(it, child);
}

void unlinkFromParent(Window& window)
{
    if (auto parent = findWindow(window.parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
    }
}

// Parents hear WM_DESTROY before their children, whose handles still work at that point. Marking
// each child as destroying makes a DestroyWindow call from a handler return at once.
void sendDestroy(HWND h)
{
    deliver(h, WM_DESTROY, 0, 0);
    auto w = findWindow(h);
    if (!w)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children)
        if (auto c = findWindow(child)) {
            c->destroying = true;
            sendDestroy(child);
        }
}

// Works from the leaves up, so WM_NCDESTROY reaches children before their parent. The handle stays
// in the table until the end because delivery and the clean-up need it.
void finalDestroy(HWND h)
{
    auto w = findWindow(h);
    if (!w)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children)
        finalDestroy(child);
    deliver(h, WM_NCDESTROY, 0, 0);
    w = findWindow(h);
    if (!w)
        return;
    killTimersOf(h);
    // A window takes its menus with it.
    if (!(w->style & WS_CHILD) && w->menu)
        DestroyMenu(w->menu);
    if (w->systemMenu)
        DestroyMenu(w->systemMenu);
    forgetWindow(h);
    unlinkFromParent(*w);
    windowTable().remove(valueOf(h));
}

bool inTree(HWND root, HWND window)
{
    return window && (window == root || IsChild(root, window));
}

} // namespace

HWND desktopHandle()
{
    HWND& slot = desktopSlot();
    // The desktop is made on first use, and again if its handle has left the table.
    if (!slot || !windowTable().contains(valueOf(slot)))
        slot = makeDesktop()->handle;
    return slot;
}

// No messages are sent: the windows vanish without WM_DESTROY. The slot and the cascade start
// over, so the next desktopHandle call builds a new desktop.
void dropAllWindows()
{
    for (uintptr_t h : windowTable().handles())
        windowTable().remove(h);
    desktopSlot() = nullptr;
    cascadeStep = 0;
}

} // namespace platform::user

using namespace platform::user;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    ensureSystemClasses();
    auto cls = findClass(className);
    if (!cls)
        return nullptr;
    HWND desktop = desktopHandle();
    const bool child = (style & WS_CHILD) != 0;
    // A message-only parent is treated as none, so the window becomes an ordinary top-level one;
    // with WS_CHILD it is refused just below.
    if (parent == HWND_MESSAGE)
        parent = nullptr;
    if (child && (!parent || !IsWindow(parent)))
        return nullptr;
    if (!child && parent && !IsWindow(parent))
        return nullptr;

    auto w = std::make_shared<Window>();
    w->cls = cls;
    w->proc = cls->proc;
    w->instance = instance;
    // Visibility is held back until ShowWindow at the end, so the window does not count as visible
    // while its creation messages run.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    w->threadId = GetCurrentThreadId();
    w->queue = currentQueue();
    if (child) {
        w->parent = parent;
        // For a child the menu argument is its control id, which is why finalDestroy leaves a
        // child's menu field alone.
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        w->parent = desktop;
        // An owner is always a top-level window: naming a button as parent makes the window around
        // that button the owner.
        w->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        w->menu = menu;
        // Top-level windows never draw over one another.
        w->style |= WS_CLIPSIBLINGS;
        if (!(style & WS_POPUP))
            w->style |= WS_CAPTION;
    }

    if (!child && !(style & WS_POPUP)) {
        auto screen = platform::gdi::screenSurface();
        if (x == CW_USEDEFAULT) {
            // The steps run 24, 48 and so on to 192, then start again at 24, since the count is
            // taken modulo 8.
            x = y = 24 * (1 + cascadeStep++ % 8);
        }
        if (width == CW_USEDEFAULT) {
            width = screen->width() * 3 / 4;
            height = screen->height() * 3 / 4;
        }
    }
    // Children and popups get no default place, so the marker becomes 0 before it can enter the
    // sums below. Only x and width are tested; y and height follow them.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->client = RECT{0, 0, width, height};
    w->handle = hwndOf(windowTable().add(w));
    if (!w->handle)
        return nullptr;
    HWND h = w->handle;
    auto parentWindow = findWindow(w->parent);
    linkIntoParent(*parentWindow, h, child, (exStyle & WS_EX_TOPMOST) != 0);

    CREATESTRUCTA cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // A computer-based-training hook sees the window before it sees any message, and may
    // refuse it or replace its procedure.
    if (hasHooks(WH_CBT)) {
        CBT_CREATEWNDA cbt{&cs, child ? HWND_BOTTOM : HWND_TOP};
        if (callHookChain(
                WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt))) {
            // The window has had no message yet, so it is taken out without WM_DESTROY or
            // WM_NCDESTROY.
            unlinkFromParent(*w);
            windowTable().remove(valueOf(h));
            return nullptr;
        }
    }

    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO info = defaultMinMaxInfo(*w);
        deliver(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    if (!IsWindow(h))
        return nullptr;

    // A refusal here is answered with WM_NCDESTROY alone. Returning -1 from WM_CREATE goes through
    // DestroyWindow instead, so that window gets WM_DESTROY as well.
    if (!deliver(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        finalDestroyWindow(h);
        return nullptr;
    }
    if (auto again = findWindow(h))
        again->created = true;
    else
        return nullptr;

    RECT calc = w->rect;
    deliver(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if (auto again = findWindow(h)) {
        // The client area is stored relative to the window's corner. A window at 100,100 whose
        // answer starts at 104,123 and ends at 396,296 gets the client area 4,23 to 296,196.
        again->client = RECT{calc.left - again->rect.left, calc.top - again->rect.top,
            calc.right - again->rect.left, calc.bottom - again->rect.top};
        // A frame larger than the window can put the right edge left of the left one. Such edges
        // are pulled up to the near side, so width and height are never negative.
        if (IsRectEmpty(&again->client))
            again->client = RECT{again->client.left, again->client.top,
                std::max(again->client.left, again->client.right),
                std::max(again->client.top, again->client.bottom)};
    }

    if (deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h))
        return nullptr;
    sendSizeAndMove(h);

    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        deliver(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
            reinterpret_cast<LPARAM>(h));

    if ((style & WS_VISIBLE) && IsWindow(h))
        ShowWindow(h, SW_SHOW);
    // Showing the window runs handlers too, so the handle is checked once more before it is
    // returned.
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return FALSE;
    // A handler that calls DestroyWindow again during destruction gets TRUE and nothing is done
    // twice.
    if (w->destroying)
        return TRUE;
    // The hook is asked before anything changes, so a refusal leaves the window as it was.
    if (hasHooks(WH_CBT) && callHookChain(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(window), 0))
        return FALSE;
    w->destroying = true;

    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        deliver(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
            reinterpret_cast<LPARAM>(window));

    if (w->style & WS_VISIBLE) {
        UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
        if (ui().active != window)
            flags |= SWP_NOACTIVATE;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
    }

    // Owned windows go before their owner.
    if (!(w->style & WS_CHILD)) {
        auto desktop = findWindow(desktopHandle());
        // The list is copied because each DestroyWindow call removes entries from it. Windows
        // owned by an owned window go the same way, through the recursion.
        const std::vector<HWND> tops = desktop ? desktop->children : std::vector<HWND>{};
        for (HWND top : tops)
            if (auto t = findWindow(top); t && t->owner == window)
                DestroyWindow(top);
    }

    if (inTree(window, ui().capture))
        ReleaseCapture();
    if (inTree(window, ui().focus)) {
        HWND old = ui().focus;
        // The focus is cleared before the message, so a handler that asks for it no longer finds
        // the dying window.
        ui().focus = nullptr;
        deliver(old, WM_KILLFOCUS, 0, 0);
    }
    if (ui().active == window)
        activateAnotherThan(window);

    sendDestroy(window);
    finalDestroy(window);
    return TRUE;
}

namespace platform::user {

// For a window that never got through WM_NCCREATE: it skips the hook, the hiding and WM_DESTROY.
// The mark stops a DestroyWindow call made while handling WM_NCDESTROY.
void finalDestroyWindow(HWND window)
{
    if (auto w = findWindow(window))
        w->destroying = true;
    finalDestroy(window);
}

} // namespace platform::user
