/*
 * Gives programs access to what a window carries: its text, its numbered fields and extra bytes,
 * its named properties and its parent. Each call looks the handle up afresh and answers zero, null
 * or FALSE when the window is gone. Text goes through messages, so a window procedure can keep its
 * own, while most other fields are read and written directly in the Window. Style changes and
 * SetParent send messages midway, so other code runs before they finish.
 */
#include "NonClient.h"
#include "Window.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::user {

namespace {

bool sameName(const std::string& a, LPCSTR b)
{
    // An integer name matches the text form keyOf stores for it, so 5 finds the property kept as
    // "#5". Text names match without regard to case.
    if (IS_INTRESOURCE(b))
        return a == "#" + std::to_string(reinterpret_cast<uintptr_t>(b));
    return strcasecmp(a.c_str(), b) == 0;
}

std::string keyOf(LPCSTR name)
{
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    return IsWindow(window)
        ? static_cast<BOOL>(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)))
        : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size)
{
    if (!text || size <= 0)
        return 0;
    // Cleared first, so the caller holds an empty string if the window is gone or its procedure
    // writes nothing.
    text[0] = '\0';
    if (!IsWindow(window))
        return 0;
    return static_cast<int>(
        SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    return IsWindow(window) ? static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // One index serves two links: a child answers its parent, any other window its owner.
        // GWLP_ID is split the same way between the child id and the menu.
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
        return (w->style & WS_CHILD) ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
        // The cast through LONG extends the sign, so a style with the top bit set, such as
        // WS_POPUP, comes back as a negative number on 64-bit systems.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        // The whole value must fit in the extra bytes: with 12 of them and an 8-byte LONG_PTR the
        // highest index is 4. The copy by memcpy lets the index be unaligned.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR value = 0;
            std::memcpy(&value, w->extra.data() + index, sizeof value);
            return value;
        }
        return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    // Read before anything changes, as it is both the result and the old style in STYLESTRUCT. A
    // result of 0 can mean failure or simply that the old value was 0.
    const LONG_PTR old = GetWindowLongPtrA(window, index);
    switch (index) {
    case GWLP_WNDPROC:
        // Subclassing: the caller keeps the old procedure and passes messages on through
        // CallWindowProc, so replacements chain and come undone in reverse order.
        if (!value)
            return 0;
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // For a child this index changes nothing; its parent changes through SetParent, which also
        // keeps the lists of children in step.
        if (!(w->style & WS_CHILD))
            w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        if (w->style & WS_CHILD)
            w->id = value;
        else
            w->menu = reinterpret_cast<HMENU>(value);
        break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The handler of WM_STYLECHANGING may edit styleNew, so the style is stored from the
        // structure and not from the argument. It may also destroy the window, hence the second
        // lookup.
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        w = findWindow(window);
        if (!w)
            return 0;
        if (index == GWL_STYLE) {
            // Visibility changes only through ShowWindow and SetWindowPos.
            w->style = (ss.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        } else {
            w->exStyle = ss.styleNew;
        }
        SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            std::memcpy(w->extra.data() + index, &value, sizeof value);
            break;
        }
        return 0;
    }
    return old;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    return proc(window, message, wParam, lParam);
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    auto w = findWindow(window);
    if (!w || !name)
        return FALSE;
    for (auto& [key, value] : w->props)
        if (sameName(key, name)) {
            // A name is kept once: setting it again replaces the handle in place.
            value = data;
            return TRUE;
        }
    w->props.emplace_back(keyOf(name), data);
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name)
{
    auto w = findWindow(window);
    if (!w || !name)
        return nullptr;
    for (const auto& [key, value] : w->props)
        if (sameName(key, name))
            return value;
    return nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name)
{
    auto w = findWindow(window);
    if (!w || !name)
        return nullptr;
    auto& props = w->props;
    auto it
        = std::find_if(props.begin(), props.end(), [&](const auto& p) { return sameName(p.first, name); });
    if (it == props.end())
        return nullptr;
    // Only the entry goes; the handle is returned untouched, and what it refers to remains the
    // caller's concern.
    HANDLE data = it->second;
    props.erase(it);
    return data;
}

HWND SetParent(HWND window, HWND newParent)
{
    auto w = findWindow(window);
    if (!w || isDesktop(window))
        return nullptr;
    HWND target = newParent ? newParent : desktopHandle();
    auto p = findWindow(target);
    // Refusing the window itself and its descendants keeps the tree free of cycles, which walks up
    // the parents rely on to end.
    if (!p || target == window || IsChild(window, target))
        return nullptr;
    HWND old = w->parent;
    const bool visible = (w->style & WS_VISIBLE) != 0;
    // Hidden while still linked to the old parent, so the area it covered there is worked out and
    // exposed correctly. It is shown again only after the new links are in place, without being
    // activated.
    if (visible)
        ShowWindow(window, SW_HIDE);
    if (auto op = findWindow(old)) {
        auto& list = op->children;
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
    }
    // Both links must change together: the parent handle here and the new parent's child list,
    // where the window goes on top. The rectangle keeps its numbers and now counts from the new
    // parent's client area, and WS_CHILD stays as it was.
    w->parent = target;
    p->children.insert(p->children.begin(), window);
    if (visible)
        ShowWindow(window, SW_SHOWNA);
    return isDesktop(old) ? desktopHandle() : old;
}
