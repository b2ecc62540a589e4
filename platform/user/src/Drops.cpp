#include "HandleTags.h"
#include "Window.h"
#include "platform/userdisplay.h"

#include <cstring>

namespace platform::user {

namespace {

struct Drop {
    std::vector<std::string> paths; // UTF-8
    POINT point; // client coordinates of the window that took the drop
    bool inClient = true;
};

HandleTable<Drop>& dropTable()
{
    static HandleTable<Drop> table(kDropHandleTag);
    return table;
}

// The nearest window under the point, or above it, that accepts files; null when none does.
std::shared_ptr<Window> dropTarget(POINT screen)
{
    auto w = findWindow(WindowFromPoint(screen));
    while (w && !isDesktop(w->handle) && !(w->exStyle & WS_EX_ACCEPTFILES))
        w = (w->style & WS_CHILD) ? findWindow(w->parent) : nullptr;
    if (!w || isDesktop(w->handle))
        return nullptr;
    // A window that a modal dialog disabled takes no drop, as it takes no click.
    if (auto top = findWindow(topLevelOf(w->handle)); top && (top->style & WS_DISABLED))
        return nullptr;
    return w;
}

} // namespace

bool takesFileDrop(POINT screen)
{
    return dropTarget(screen) != nullptr;
}

bool inputFileDrop(POINT screen, const std::vector<std::string>& paths)
{
    auto w = dropTarget(screen);
    if (!w || paths.empty())
        return false;
    auto drop = std::make_shared<Drop>();
    drop->paths = paths;
    drop->point = screen;
    ScreenToClient(w->handle, &drop->point);
    const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    drop->inClient = PtInRect(&client, drop->point) != FALSE;
    const uintptr_t h = dropTable().add(drop);
    if (PostMessageA(w->handle, WM_DROPFILES, h, 0))
        return true;
    dropTable().remove(h);
    return false;
}

} // namespace platform::user

using namespace platform::user;

void DragAcceptFiles(HWND window, BOOL accept)
{
    auto w = findWindow(window);
    if (!w)
        return;
    if (accept)
        w->exStyle |= WS_EX_ACCEPTFILES;
    else
        w->exStyle &= ~WS_EX_ACCEPTFILES;
}

UINT DragQueryFileA(HDROP hdrop, UINT index, LPSTR file, UINT size)
{
    auto drop = dropTable().get(reinterpret_cast<uintptr_t>(hdrop));
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (!file)
        return static_cast<UINT>(path.size()); // the length without the terminator
    if (size == 0)
        return 0;
    // A short buffer gets as much of the name as fits.
    const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(file, path.data(), n);
    file[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP hdrop, LPPOINT point)
{
    auto drop = dropTable().get(reinterpret_cast<uintptr_t>(hdrop));
    if (!drop || !point)
        return FALSE;
    *point = drop->point;
    return drop->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP hdrop)
{
    dropTable().remove(reinterpret_cast<uintptr_t>(hdrop));
}
