#include "DesktopXErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <mutex>

namespace platform::display {

namespace {

XErrorHandler g_before = nullptr;

// SDL wakes a thread waiting for desktop events by sending an event to one of the program's
// desktop windows over a second connection. A window closed on the first connection just
// then may reach the server first; the event then has no window, which is no fault, but
// Xlib's own handler would end the program for it.
int onXError(Display* display, XErrorEvent* error)
{
    if (error->request_code == X_SendEvent && error->error_code == BadWindow)
        return 0;
    return g_before ? g_before(display, error) : 0;
}

} // namespace

void dropEventsForGoneWindows()
{
    static std::once_flag once;
    std::call_once(once, [] { g_before = XSetErrorHandler(onXError); });
}

} // namespace platform::display
