#include "DesktopDrops.h"

#include "ReadableWatch.h"
#include "UriList.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform::display {

namespace {

// The protocol's version this side speaks, offered in XdndAware.
constexpr long kVersion = 5;
// XdndStatus flags: bit 0 the drop would be taken, bit 1 every move is to be told (whether a
// drop is taken changes with the window under the point, so no rectangle is kept quiet).
constexpr long kStatusTaken = 1;
constexpr long kStatusWantsPositions = 2;
// XdndEnter: bit 0 of the second number says the types are more than three and listed in
// the source's XdndTypeList.
constexpr long kEnterMoreTypes = 1;
// A file list longer than this is refused rather than read.
constexpr long kLongestFileList = 16L * 1024 * 1024;

Atom atom(::Display* d, const char* name)
{
    return XInternAtom(d, name, False);
}

void setWindowProperty(::Display* d, Window on, Atom property, Atom type, unsigned long value)
{
    const long item = static_cast<long>(value); // Xlib takes 32-bit items as longs
    XChangeProperty(
        d, on, property, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&item), 1);
}

std::string thisHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The drop protocol's point: x in the high 16 bits, y in the low ones.
POINT unpackPoint(long packed)
{
    const auto bits = static_cast<unsigned long>(packed);
    return POINT{static_cast<LONG>(static_cast<int16_t>((bits >> 16) & 0xFFFF)),
        static_cast<LONG>(static_cast<int16_t>(bits & 0xFFFF))};
}

} // namespace

std::unique_ptr<DesktopDrops> DesktopDrops::connect(Target target)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return nullptr;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    return std::unique_ptr<DesktopDrops>(new DesktopDrops(d, std::move(target)));
}

DesktopDrops::DesktopDrops(_XDisplay* display, Target target)
    : m_display(display)
    , m_target(std::move(target))
    , m_hostName(thisHostName())
{
    ::Display* d = m_display;
    m_atoms = Atoms{atom(d, "XdndAware"), atom(d, "XdndProxy"), atom(d, "XdndEnter"), atom(d, "XdndPosition"),
        atom(d, "XdndStatus"), atom(d, "XdndLeave"), atom(d, "XdndDrop"), atom(d, "XdndFinished"),
        atom(d, "XdndSelection"), atom(d, "XdndTypeList"), atom(d, "XdndActionCopy"),
        atom(d, "text/uri-list"), atom(d, "INCR"), atom(d, "KAVEL_DROPPED_FILES")};
    // The proxy is never shown: it only receives the dragging programs' messages and the files.
    // It names itself as proxy, as the protocol asks, so that a stale proxy can be told apart.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    m_proxy = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
        CWOverrideRedirect, &attributes);
    setWindowProperty(d, m_proxy, m_atoms.aware, XA_ATOM, kVersion);
    setWindowProperty(d, m_proxy, m_atoms.proxy, XA_WINDOW, m_proxy);
    XFlush(d);
    m_watch = std::make_unique<ReadableWatch>(ConnectionNumber(d), m_target.wake);
}

DesktopDrops::~DesktopDrops()
{
    m_watch.reset(); // before the connection it watches goes
    XDestroyWindow(m_display, m_proxy);
    XCloseDisplay(m_display);
}

void DesktopDrops::answerFor(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    const Window desktop = info.info.x11.window;
    setWindowProperty(m_display, desktop, m_atoms.aware, XA_ATOM, kVersion);
    setWindowProperty(m_display, desktop, m_atoms.proxy, XA_WINDOW, m_proxy);
    XFlush(m_display);
}

void DesktopDrops::takeEvents()
{
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == SelectionNotify) {
            if (e.xselection.requestor == m_proxy && e.xselection.selection == m_atoms.selection)
                filesArrived(e.xselection.property);
            continue;
        }
        if (e.type != ClientMessage || e.xclient.format != 32)
            continue;
        Message m;
        m.window = e.xclient.window;
        std::copy(std::begin(e.xclient.data.l), std::end(e.xclient.data.l), std::begin(m.data));
        const Atom type = e.xclient.message_type;
        if (type == m_atoms.enter)
            entered(m);
        else if (type == m_atoms.position)
            moved(m);
        else if (type == m_atoms.drop)
            dropped(m);
        else if (type == m_atoms.leave && m_drag && m_drag->source == static_cast<unsigned long>(m.data[0]))
            m_drag.reset();
    }
    m_watch->rearm();
}

bool DesktopDrops::offersFiles(const Message& enter)
{
    std::vector<unsigned long> types;
    if (enter.data[1] & kEnterMoreTypes) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, static_cast<Window>(enter.data[0]), m_atoms.typeList, 0, 1024,
                False, XA_ATOM, &actualType, &format, &count, &after, &data)
                == Success
            && data && actualType == XA_ATOM && format == 32) {
            const auto* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                types.push_back(static_cast<unsigned long>(items[i]));
        }
        if (data)
            XFree(data);
    } else {
        for (int i = 2; i < 5; ++i)
            types.push_back(static_cast<unsigned long>(enter.data[i]));
    }
    return std::find(types.begin(), types.end(), m_atoms.uriList) != types.end();
}

void DesktopDrops::entered(const Message& m)
{
    Drag drag;
    drag.source = static_cast<unsigned long>(m.data[0]);
    drag.target = m.window;
    drag.version = static_cast<int>((static_cast<unsigned long>(m.data[1]) >> 24) & 0xFF);
    drag.offersFiles = offersFiles(m);
    m_drag = drag;
}

void DesktopDrops::moved(const Message& m)
{
    const auto source = static_cast<unsigned long>(m.data[0]);
    if (!m_drag || m_drag->source != source) {
        // A position without its enter: nothing is known of what is dragged, so nothing is taken.
        Drag unknown;
        unknown.source = source;
        unknown.target = m.window;
        sendStatus(unknown);
        return;
    }
    if (m_drag->converting)
        return; // dropped already
    m_drag->target = m.window;
    m_drag->root = unpackPoint(m.data[2]);
    m_drag->taken = m_drag->offersFiles && m_target.takes(m_drag->root);
    sendStatus(*m_drag);
}

void DesktopDrops::dropped(const Message& m)
{
    const auto source = static_cast<unsigned long>(m.data[0]);
    if (!m_drag || m_drag->source != source || !m_drag->taken || m_drag->converting) {
        sendFinished(source, m.window, false);
        if (m_drag && m_drag->source == source)
            m_drag.reset();
        return;
    }
    // The files are asked for; they arrive as a SelectionNotify on the proxy.
    m_drag->converting = true;
    const Time time = m_drag->version >= 1 ? static_cast<Time>(m.data[2]) : CurrentTime;
    XConvertSelection(m_display, m_atoms.selection, m_atoms.uriList, m_atoms.received, m_proxy, time);
    XFlush(m_display);
}

std::string DesktopDrops::readFileList(unsigned long property)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string list;
    // The length is asked in 32-bit units.
    if (XGetWindowProperty(m_display, m_proxy, property, 0, kLongestFileList / 4, True, AnyPropertyType,
            &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 8 && actualType != m_atoms.incr && after == 0)
        list.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return list;
}

void DesktopDrops::filesArrived(unsigned long property)
{
    if (!m_drag || !m_drag->converting)
        return;
    const Drag drag = *m_drag;
    m_drag.reset();
    const std::string list = property != None ? readFileList(property) : std::string();
    const std::vector<std::string> paths = localFilesOfUriList(list, m_hostName);
    const bool taken = !paths.empty() && m_target.drop(drag.root, paths);
    sendFinished(drag.source, drag.target, taken);
}

void DesktopDrops::sendStatus(const Drag& drag)
{
    XEvent status{};
    status.xclient.type = ClientMessage;
    status.xclient.display = m_display;
    status.xclient.window = drag.source;
    status.xclient.message_type = m_atoms.status;
    status.xclient.format = 32;
    status.xclient.data.l[0] = static_cast<long>(drag.target);
    status.xclient.data.l[1] = (drag.taken ? kStatusTaken : 0) | kStatusWantsPositions;
    // The files are only read, never moved away: a copy is all that is ever taken.
    status.xclient.data.l[4] = drag.taken ? static_cast<long>(m_atoms.copy) : None;
    XSendEvent(m_display, drag.source, False, NoEventMask, &status);
    XFlush(m_display);
}

void DesktopDrops::sendFinished(unsigned long source, unsigned long target, bool taken)
{
    XEvent finished{};
    finished.xclient.type = ClientMessage;
    finished.xclient.display = m_display;
    finished.xclient.window = source;
    finished.xclient.message_type = m_atoms.finished;
    finished.xclient.format = 32;
    finished.xclient.data.l[0] = static_cast<long>(target);
    finished.xclient.data.l[1] = taken ? 1 : 0;
    finished.xclient.data.l[2] = taken ? static_cast<long>(m_atoms.copy) : None;
    XSendEvent(m_display, source, False, NoEventMask, &finished);
    XFlush(m_display);
}

} // namespace platform::display
