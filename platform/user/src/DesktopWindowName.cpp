/*
 * Holds one replaceable callback that names windows, and asks it about a window's root ancestor,
 * or about null when no window is given.
 */
#include "platform/desktopwindowname.h"

#include "platform/user.h"

#include <mutex>

namespace platform::user {

namespace {

std::mutex namerLock;

DesktopWindowNamer& installedNamer()
{
    static DesktopWindowNamer namer;
    return namer;
}

} // namespace

void setDesktopWindowNamer(DesktopWindowNamer namer)
{
    std::lock_guard hold(namerLock);
    installedNamer() = std::move(namer);
}

std::optional<std::string> desktopWindowName(HWND window)
{
    // Working on a copy lets the callback run without the lock, so it may itself install another
    // namer.
    DesktopWindowNamer namer;
    {
        std::lock_guard hold(namerLock);
        namer = installedNamer();
    }
    if (!namer)
        return std::nullopt;
    return namer(window ? GetAncestor(window, GA_ROOT) : nullptr);
}

} // namespace platform::user
