// Drops files on a desktop window the way a file manager does, through the X drag-and-drop
// protocol: enter, position, drop, then hands the files over as a text/uri-list selection and
// waits for the target to say it finished. The messages go to the window's drop proxy when it
// names one, as the protocol asks.
//   xdnd_drop [--drop-anyway] WINDOW-ID ROOT-X ROOT-Y PATH...
// Writes each answer on its own line: "status 1" or "status 0" for a position the target would
// or would not take, "finished 1" or "finished 0" for a drop it did or did not take.
// Exits 0 when the target took the drop and finished it, 2 when it refused it: its last answer
// before the button is let go refused it (the drag then leaves, unless --drop-anyway drops all
// the same) or it finished the drop as not taken; 1 otherwise (with the reason).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr long kProtocolVersion = 5;
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kLetGoAfter = std::chrono::milliseconds(300);
constexpr int kRefused = 2; // the exit code when the target said it would not take the drop

struct DisplayClose {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

struct Atoms {
    explicit Atoms(Display* d)
        : enter(XInternAtom(d, "XdndEnter", False))
        , position(XInternAtom(d, "XdndPosition", False))
        , status(XInternAtom(d, "XdndStatus", False))
        , leave(XInternAtom(d, "XdndLeave", False))
        , drop(XInternAtom(d, "XdndDrop", False))
        , finished(XInternAtom(d, "XdndFinished", False))
        , selection(XInternAtom(d, "XdndSelection", False))
        , copy(XInternAtom(d, "XdndActionCopy", False))
        , uriList(XInternAtom(d, "text/uri-list", False))
        , proxy(XInternAtom(d, "XdndProxy", False))
    { }
    Atom enter, position, status, leave, drop, finished, selection, copy, uriList, proxy;
};

// The window a window names as its drop proxy, or 0.
Window proxyNamed(Display* d, Window w, Atom proxy)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = 0;
    if (XGetWindowProperty(d, w, proxy, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<const long*>(data));
    if (data)
        XFree(data);
    return named;
}

// Where the messages for `target` go: its proxy when the proxy names itself, else the window.
Window receiverOf(Display* d, Window target, Atom proxy)
{
    const Window named = proxyNamed(d, target, proxy);
    return named && proxyNamed(d, named, proxy) == named ? named : target;
}

// The message names the target even when it goes to the target's proxy.
void sendClientMessage(Display* d, Window receiver, Window target, Atom type, const long (&data)[5])
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        e.xclient.data.l[i] = data[i];
    XSendEvent(d, receiver, False, NoEventMask, &e);
    XFlush(d);
}

// The next event, or false when none came in time.
bool nextEvent(Display* d, XEvent& e, std::chrono::steady_clock::time_point until)
{
    while (!XPending(d)) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(d, &e);
    return true;
}

std::string uriListOf(int count, char** paths)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string("file://") + paths[i] + "\r\n";
    return list;
}

void answerSelectionRequest(
    Display* d, const XSelectionRequestEvent& request, const Atoms& atoms, const std::string& uris)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    if (request.target == atoms.uriList) {
        const Atom property = request.property != None ? request.property : request.target;
        XChangeProperty(d, request.requestor, property, atoms.uriList, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
        reply.xselection.property = property;
    }
    XSendEvent(d, request.requestor, False, NoEventMask, &reply);
    XFlush(d);
}

int failWith(const char* why)
{
    std::fprintf(stderr, "xdnd_drop: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool dropAnyway = argc > 1 && std::strcmp(argv[1], "--drop-anyway") == 0;
    if (dropAnyway) {
        --argc;
        ++argv;
    }
    if (argc < 5)
        return failWith("usage: xdnd_drop [--drop-anyway] WINDOW-ID ROOT-X ROOT-Y PATH...");
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const long x = std::strtol(argv[2], nullptr, 10);
    const long y = std::strtol(argv[3], nullptr, 10);
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display || !target)
        return failWith("no X display, or no target window");
    Display* d = display.get();
    const Atoms atoms(d);
    const Window receiver = receiverOf(d, target, atoms.proxy);
    const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
    const std::string uris = uriListOf(argc - 4, argv + 4);
    const auto until = std::chrono::steady_clock::now() + kPatience;

    const auto self = static_cast<long>(source);
    const auto send
        = [&](Atom type, const long(&data)[5]) { sendClientMessage(d, receiver, target, type, data); };
    send(atoms.enter, {self, kProtocolVersion << 24, static_cast<long>(atoms.uriList), 0, 0});
    send(atoms.position, {self, 0, (x << 16) | y, CurrentTime, static_cast<long>(atoms.copy)});
    // The button is let go a moment after the first answer, as a person does; what counts is
    // the last answer heard by then.
    bool answered = false;
    bool taken = false;
    bool dropped = false;
    auto letGoAt = until;
    XEvent e;
    for (;;) {
        if (!nextEvent(d, e, dropped ? until : std::min(until, letGoAt))) {
            if (!answered || dropped || std::chrono::steady_clock::now() >= until)
                break;
            if (!taken && !dropAnyway) {
                send(atoms.leave, {self, 0, 0, 0, 0});
                XDestroyWindow(d, source);
                XFlush(d);
                std::fprintf(stderr, "xdnd_drop: the target refused the drop\n");
                return kRefused;
            }
            send(atoms.drop, {self, 0, CurrentTime, 0, 0});
            dropped = true;
            continue;
        }
        if (e.type == SelectionRequest) {
            answerSelectionRequest(d, e.xselectionrequest, atoms, uris);
        } else if (e.type == ClientMessage && e.xclient.message_type == atoms.status && !dropped) {
            if (!answered)
                letGoAt = std::chrono::steady_clock::now() + kLetGoAfter;
            answered = true;
            taken = (e.xclient.data.l[1] & 1) != 0;
            std::printf("status %d\n", taken ? 1 : 0);
            std::fflush(stdout);
        } else if (e.type == ClientMessage && e.xclient.message_type == atoms.finished) {
            const bool done = (e.xclient.data.l[1] & 1) != 0;
            std::printf("finished %d\n", done ? 1 : 0);
            std::fflush(stdout);
            XDestroyWindow(d, source);
            if (!done)
                std::fprintf(stderr, "xdnd_drop: the target finished the drop as not taken\n");
            return done ? 0 : kRefused;
        }
    }
    return failWith(dropped ? "the target never finished the drop" : "the target never answered");
}
