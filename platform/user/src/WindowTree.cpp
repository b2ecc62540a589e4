/*
 * Looks windows up by handle and answers questions about the tree they form: who is above whom,
 * where a window lies on the screen and whether it shows. The links between windows are handles
 * too, so a walk up or down looks up the next window at each step and copes with a handle that
 * finds nothing. The helpers in the namespace do the walking for the Win32 calls below them. A
 * children list is kept in z-order, topmost first.
 */
#include "HandleTags.h"
#include "UiState.h"
#include "Window.h"

#include <algorithm>

namespace platform::user {

Window::~Window()
{
    if (region)
        DeleteObject(region);
    if (update)
        DeleteObject(update);
}

HandleTable<Window>& windowTable()
{
    static HandleTable<Window> table(kWindowHandleTag);
    return table;
}

std::shared_ptr<Window> findWindow(HWND window)
{
    return windowTable().get(valueOf(window));
}

UiState& ui()
{
    static UiState state;
    return state;
}

void resetUiState()
{
    ui() = UiState{};
}

bool isDesktop(HWND window)
{
    // The null test matters while there is no desktop: a null handle would otherwise equal a null
    // desktopHandle().
    return window && window == desktopHandle();
}

bool isTopLevel(const Window& window)
{
    return window.parent && isDesktop(window.parent);
}

HWND topLevelOf(HWND window)
{
    auto w = findWindow(window);
    // Climbs until the parent is the desktop. The desktop itself, an unknown handle and a chain
    // that breaks on the way all give null.
    while (w && !isDesktop(w->handle) && !isTopLevel(*w))
        w = findWindow(w->parent);
    return w && !isDesktop(w->handle) ? w->handle : nullptr;
}

// Works in turn with screenRectOf, each call climbing one parent. With a parent's client area
// starting at 104 on the screen, a child whose rect.left is 5 and client.left is 2 has its client
// origin at x = 104 + 5 + 2 = 111.
POINT clientOriginOf(const Window& window)
{
    const RECT r = screenRectOf(window);
    return POINT{r.left + window.client.left, r.top + window.client.top};
}

RECT screenRectOf(const Window& window)
{
    RECT r = window.rect;
    // A rect is relative to the parent's client area, not to its frame. The climb ends at a window
    // directly on the desktop, whose rect already holds screen coordinates.
    if (window.parent && !isDesktop(window.parent)) {
        if (auto parent = findWindow(window.parent)) {
            const POINT origin = clientOriginOf(*parent);
            OffsetRect(&r, origin.x, origin.y);
        }
    }
    return r;
}

RECT screenClientOf(const Window& window)
{
    const POINT origin = clientOriginOf(window);
    RECT r{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

bool reallyVisible(const Window& window)
{
    if (!(window.style & WS_VISIBLE))
        return false;
    auto p = findWindow(window.parent);
    while (p) {
        // Reaching the desktop proves the chain whole, and the desktop's own style is not asked. A
        // chain that breaks earlier counts as hidden.
        if (isDesktop(p->handle))
            return true;
        if (!(p->style & WS_VISIBLE))
            return false;
        p = findWindow(p->parent);
    }
    return isDesktop(window.handle);
}

// Lists the root first, then each window ahead of its own children. A root with children A and B,
// where A holds A1, gives root, A, A1, B; an unknown root gives an empty list.
std::vector<HWND> windowsBelow(HWND root)
{
    std::vector<HWND> result;
    std::vector<HWND> stack{root};
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        auto w = findWindow(h);
        if (!w)
            continue;
        result.push_back(h);
        // Pushed in reverse, so that the topmost child is popped first.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            stack.push_back(*it);
    }
    return result;
}

} // namespace platform::user

using namespace platform::user;

HWND GetDesktopWindow()
{
    return desktopHandle();
}

BOOL IsWindow(HWND window)
{
    return findWindow(window) ? TRUE : FALSE;
}

HWND GetParent(HWND window)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return nullptr;
    if (w->style & WS_CHILD)
        return isDesktop(w->parent) ? nullptr : w->parent;
    // A pop-up or overlapped window answers its owner.
    return w->owner;
}

HWND GetAncestor(HWND window, UINT kind)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return nullptr;
    switch (kind) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return topLevelOf(window);
    case GA_ROOTOWNER: {
        HWND h = topLevelOf(window);
        // Each round steps to the owner, so h ends at the last owner in the chain, or stays the
        // top-level window if that has none.
        for (auto t = findWindow(h); t && t->owner; t = findWindow(t->owner))
            h = t->owner;
        return h;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND window, UINT relation)
{
    auto w = findWindow(window);
    if (!w)
        return nullptr;
    // Child and owner are answered before the parent is looked up, so they work for a window
    // without one, such as the desktop in GetTopWindow.
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    auto parent = findWindow(w->parent);
    if (!parent)
        return nullptr;
    const auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end())
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND window)
{
    return GetWindow(window ? window : desktopHandle(), GW_CHILD);
}

HWND GetNextWindow(HWND window, UINT relation)
{
    return GetWindow(window, relation);
}

BOOL IsChild(HWND parent, HWND window)
{
    auto w = findWindow(window);
    // Only WS_CHILD links are climbed: a pop-up ends the walk, and a window is not its own child.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = findWindow(w->parent);
    }
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data)
{
    if (!proc)
        return FALSE;
    std::vector<HWND> all = windowsBelow(parent ? parent : desktopHandle());
    // Entry 0 is the parent itself and is skipped. The list was taken beforehand, so IsWindow
    // passes over windows that an earlier callback destroyed.
    for (size_t i = 1; i < all.size(); ++i)
        if (IsWindow(all[i]) && !proc(all[i], data))
            break;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data)
{
    auto desktop = findWindow(desktopHandle());
    if (!proc || !desktop)
        return FALSE;
    // A copy, because a callback may create, destroy or reorder windows and so change the
    // desktop's list during the loop.
    const std::vector<HWND> tops = desktop->children;
    for (HWND h : tops)
        if (IsWindow(h) && !proc(h, data))
            break;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    auto w = findWindow(dialog);
    if (!w)
        return nullptr;
    // Looks at direct children only; of two with the same id, the upper one is answered.
    for (HWND child : w->children)
        if (auto c = findWindow(child); c && c->id == id)
            return child;
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    auto w = findWindow(window);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    auto w = findWindow(window);
    // The process id is optional. Every known window reports process 1, an unknown one 0.
    if (processId)
        *processId = w ? 1 : 0;
    return w ? w->threadId : 0;
}
