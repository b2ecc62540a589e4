/*
 * Keeps the program's clipboard: an open flag, the owner window and one global memory block per
 * format. Reading the data, replacing it or emptying the clipboard needs an OpenClipboard first,
 * and CloseClipboard ends that phase. Blocks that are stored belong to the clipboard, which frees
 * them when they are replaced, emptied or reset.
 */
#include "Window.h"

#include <map>

// One clipboard for the program; the desktop backend may mirror it to the desktop's.

namespace platform::user {

namespace {

struct ClipboardState {
    bool open = false;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data; // global memory blocks the clipboard owns
};

ClipboardState& clipboard()
{
    static ClipboardState state;
    return state;
}

void freeAll()
{
    for (auto& [format, block] : clipboard().data)
        if (block)
            GlobalFree(block);
    clipboard().data.clear();
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& c = clipboard();
    // A second open is refused until the clipboard is closed, even for the same window. A null
    // owner is accepted.
    if (c.open || (owner && !IsWindow(owner)))
        return FALSE;
    c.open = true;
    c.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& c = clipboard();
    if (!c.open)
        return FALSE;
    c.open = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& c = clipboard();
    if (!c.open)
        return FALSE;
    freeAll();
    // Ownership passes to the window that opened the clipboard, so after an open with null there
    // is no owner.
    c.owner = c.openedBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& c = clipboard();
    // A block whose GlobalSize is 0 is refused, and the caller then still owns it.
    if (!c.open || (format != CF_TEXT && format != CF_UNICODETEXT) || !data || !GlobalSize(data))
        return nullptr;
    // The clipboard takes the block over.
    if (auto it = c.data.find(format); it != c.data.end() && it->second != data)
        GlobalFree(it->second);
    c.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& c = clipboard();
    if (!c.open)
        return nullptr;
    auto it = c.data.find(format);
    // The block stays the clipboard's, so the caller must not free it.
    return it == c.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    return clipboard().data.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner()
{
    return IsWindow(clipboard().owner) ? clipboard().owner : nullptr;
}

namespace platform::user {

void resetClipboard()
{
    freeAll();
    clipboard() = ClipboardState{};
}

} // namespace platform::user
