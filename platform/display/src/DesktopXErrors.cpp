#include "DesktopXErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace platform::display {

namespace {

XErrorHandler g_before = nullptr;

std::mutex& goneMutex()
{
    static std::mutex m;
    return m;
}

std::set<XID>& goneWindows()
{
    static std::set<XID> windows;
    return windows;
}

bool knownGone(XID window)
{
    std::lock_guard lock(goneMutex());
    return goneWindows().count(window) != 0;
}

int onXError(Display* display, XErrorEvent* error)
{
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (!gone)
        return g_before ? g_before(display, error) : 0;
    // SDL wakes a thread waiting for desktop events by sending an event to one of the
    // program's desktop windows over a second connection; a window closed just then on the
    // first one makes that event go nowhere, which is no fault.
    if (error->request_code == X_SendEvent || knownGone(error->resourceid))
        return 0;
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "kavel: the X server reports %s for window 0x%lx (request %d), which has gone\n",
        text, static_cast<unsigned long>(error->resourceid), error->request_code);
    return 0;
}

} // namespace

void surviveGoneWindows()
{
    static std::once_flag once;
    std::call_once(once, [] { g_before = XSetErrorHandler(onXError); });
}

void noteGoneWindow(unsigned long window)
{
    std::lock_guard lock(goneMutex());
    goneWindows().insert(window);
}

} // namespace platform::display
