// Writes down the desktop windows that come and go, as the X server reports them, one line
// each, until it is stopped:
//   ready                  it watches; what happens from now on is written down
//   map ID NAME            a window of the screen was mapped (shown), with its name then
//   unmap ID / destroy ID  it was hidden / it went
//   bell                   a program rang the desktop's bell
// A test reads it to see how many desktop windows a program showed and which went again,
// including ones that lived for a few milliseconds and a poll of the screen would miss.
//   window_log

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// A window may be gone by the time its name is asked for; that is no fault of the log.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

std::string nameOf(Display* display, Window window)
{
    XTextProperty property{};
    std::string name;
    if (XGetWMName(display, window, &property) && property.value) {
        name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return name;
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main()
{
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "window_log: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    int xkbEvent = -1;
    int xkbError = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display.get(), nullptr, &xkbEvent, &xkbError, &major, &minor))
        XkbSelectEvents(display.get(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(display.get(), False);
    say("ready");
    for (;;) {
        XEvent e;
        XNextEvent(display.get(), &e);
        switch (e.type) {
        case MapNotify:
            say("map " + std::to_string(e.xmap.window) + " " + nameOf(display.get(), e.xmap.window));
            break;
        case UnmapNotify:
            say("unmap " + std::to_string(e.xunmap.window));
            break;
        case DestroyNotify:
            say("destroy " + std::to_string(e.xdestroywindow.window));
            break;
        default:
            if (e.type == xkbEvent && reinterpret_cast<const XkbAnyEvent&>(e).xkb_type == XkbBellNotify)
                say("bell");
            break;
        }
    }
}
