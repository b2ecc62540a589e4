/*
 * Handles what the program needs from the X server beside SDL, over two connections. The object
 * made by connect() owns one of its own, through which it reads the work area, screen size and key
 * state and rings the bell; areaMayHaveChanged() empties the events the constructor asked for on
 * it. The functions that take an SDL window work on SDL's connection instead, found through
 * x11Of(), and do nothing when the window is not an X11 one. understand() turns the raw X events
 * that SDL passes on into DesktopXEvent values.
 */
#include "DesktopX11.h"

#include "platform/user.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::display {

namespace {

// The directions of _NET_WM_MOVERESIZE, from the window manager hints standard.
constexpr long kSizeTopLeft = 0;
constexpr long kSizeTop = 1;
constexpr long kSizeTopRight = 2;
constexpr long kSizeRight = 3;
constexpr long kSizeBottomRight = 4;
constexpr long kSizeBottom = 5;
constexpr long kSizeBottomLeft = 6;
constexpr long kSizeLeft = 7;
constexpr long kMove = 8;
constexpr long kFromApplication = 1; // the request's source: a normal program
// XdndStatus flags, from the drag-and-drop protocol: bit 0 the drop is taken, bit 1 the
// target wants a position message for every move.
constexpr long kDropWantsPositions = 2;

// Translates a WMSZ_ edge into the window manager's numbering, so WMSZ_BOTTOMRIGHT becomes 4. A
// value that is no edge, such as 0, asks for a move of the whole window.
long directionOf(int edge)
{
    switch (edge) {
    case WMSZ_LEFT:
        return kSizeLeft;
    case WMSZ_RIGHT:
        return kSizeRight;
    case WMSZ_TOP:
        return kSizeTop;
    case WMSZ_TOPLEFT:
        return kSizeTopLeft;
    case WMSZ_TOPRIGHT:
        return kSizeTopRight;
    case WMSZ_BOTTOM:
        return kSizeBottom;
    case WMSZ_BOTTOMLEFT:
        return kSizeBottomLeft;
    case WMSZ_BOTTOMRIGHT:
        return kSizeBottomRight;
    default:
        return kMove;
    }
}

// A window property of 32-bit items; empty when missing or of another kind.
std::vector<long> cardinals(::Display* d, Window w, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Reads at most 1024 items from the start of the property. The call also reports success when
    // the property is missing or has another type, so the type and format are checked as well.
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && actualType == type && format == 32) {
        const auto* items = reinterpret_cast<const long*>(data); // Xlib hands 32-bit items as longs
        values.assign(items, items + count);
    }
    // Xlib may hand over memory even when the checks above reject it, so it is freed on both
    // paths.
    if (data)
        XFree(data);
    return values;
}

bool windowManagerMoves(::Display* d)
{
    // With True, XInternAtom creates nothing and answers None for a name no program has used yet;
    // no running window manager can have announced support then.
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", True);
    if (supported == None || moveResize == None)
        return false;
    const std::vector<long> atoms = cardinals(d, DefaultRootWindow(d), supported, XA_ATOM);
    // The window manager lists the requests it understands as atoms in this property of the root
    // window.
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(moveResize)) != atoms.end();
}

struct WindowInfo {
    ::Display* display = nullptr;
    Window window = 0;
};

WindowInfo x11Of(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo refuses a struct whose version is not filled in.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return WindowInfo{info.info.x11.display, info.info.x11.window};
}

} // namespace

bool DesktopX11::isKeyDown(unsigned keyCode) const
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    // The server answers 256 bits, one per key code. Code 38 is bit 6 of byte 4, as 38 = 4 * 8 +
    // 6. Codes of 256 and above would lie outside the array and count as not pressed.
    return keyCode < 256 && (keys[keyCode / 8] & (1 << (keyCode % 8))) != 0;
}

std::unique_ptr<DesktopX11> DesktopX11::connect()
{
    // An X server can answer even while SDL shows its windows through another system, such as
    // Wayland, so SDL's driver is asked before a connection is opened.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return nullptr;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    return std::unique_ptr<DesktopX11>(new DesktopX11(d));
}

DesktopX11::DesktopX11(_XDisplay* display)
    : m_display(display)
    , m_workAreaAtom(XInternAtom(display, "_NET_WORKAREA", False))
    , m_currentDesktopAtom(XInternAtom(display, "_NET_CURRENT_DESKTOP", False))
{
    // The window manager sets the work area on the root window, and the root window changes
    // size with the screen.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask | StructureNotifyMask);
    // XSelectInput only puts the request in Xlib's buffer; without the flush the server might
    // learn of it much later and changes until then would go unreported.
    XFlush(m_display);
}

DesktopX11::~DesktopX11()
{
    XCloseDisplay(m_display);
}

RECT DesktopX11::workArea(const SDL_Rect& screen) const
{
    const RECT whole{0, 0, screen.w, screen.h};
    const Window root = DefaultRootWindow(m_display);
    const std::vector<long> areas = cardinals(m_display, root, m_workAreaAtom, XA_CARDINAL);
    const std::vector<long> current = cardinals(m_display, root, m_currentDesktopAtom, XA_CARDINAL);
    // A missing or negative desktop number counts as desktop 0.
    size_t desktop = current.empty() ? 0 : static_cast<size_t>(std::max(current[0], 0L));
    if (areas.size() < 4)
        return whole;
    // The property holds x, y, width and height for each desktop. With 8 numbers, desktop 1 uses
    // items 4 to 7, while desktop 2 would need 12 and falls back to the first.
    if ((desktop + 1) * 4 > areas.size())
        desktop = 0;
    const long* a = &areas[desktop * 4];
    // From root to screen coordinates, and from a size to right and bottom edges. On a screen at
    // {1920,0} of 1280 by 1024, an area of 3200 by 1024 at {0,0} becomes {-1920,0,1280,1024},
    // which the cut below reduces to {0,0,1280,1024}.
    RECT work{static_cast<LONG>(a[0] - screen.x), static_cast<LONG>(a[1] - screen.y),
        static_cast<LONG>(a[0] + a[2] - screen.x), static_cast<LONG>(a[1] + a[3] - screen.y)};
    RECT inside;
    // A work area that does not touch this screen says nothing about it, so the whole screen is
    // answered.
    if (!IntersectRect(&inside, &work, &whole))
        return whole;
    return inside;
}

SDL_Rect DesktopX11::rootSize() const
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // Asks the server itself, because the size Xlib keeps with the connection dates from when it
    // was opened. An empty rectangle means the question failed.
    if (!XGetGeometry(
            m_display, DefaultRootWindow(m_display), &root, &x, &y, &width, &height, &border, &depth))
        return SDL_Rect{};
    return SDL_Rect{0, 0, static_cast<int>(width), static_cast<int>(height)};
}

bool DesktopX11::areaMayHaveChanged()
{
    bool changed = false;
    // Reads on after the first match until the queue is empty, so one burst of changes gives one
    // answer of true. XPending does not wait for events.
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == PropertyNotify)
            changed
                = changed || e.xproperty.atom == m_workAreaAtom || e.xproperty.atom == m_currentDesktopAtom;
        else if (e.type == ConfigureNotify)
            changed = true;
    }
    return changed;
}

void DesktopX11::bell()
{
    // 0 rings at the base volume set for the keyboard's bell.
    XBell(m_display, 0);
    XFlush(m_display);
}

unsigned long DesktopX11::windowOf(SDL_Window* window)
{
    return x11Of(window).window;
}

// SDL can wait for an UnmapNotify while it hides a window, and a window that is already destroyed
// sends no more of them. The event made here goes to the head of SDL's queue and ends such a wait,
// so this must run before the SDL window is destroyed.
void DesktopX11::prepareToLetGo(SDL_Window* window)
{
    const WindowInfo x = x11Of(window);
    if (!x.display)
        return;
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = x.display;
    unmapped.xunmap.event = x.window;
    unmapped.xunmap.window = x.window;
    XPutBackEvent(x.display, &unmapped);
}

// False means that nothing was sent and the button still belongs to the program. True means that
// the request went out, not that the window manager followed it.
bool DesktopX11::moveSizeByWindowManager(SDL_Window* window, int edge)
{
    const WindowInfo x = x11Of(window);
    if (!x.display || !windowManagerMoves(x.display))
        return false;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned buttons = 0;
    // A button let go already would never end the window manager's move: the window would
    // stay glued to the pointer.
    if (!XQueryPointer(x.display, x.window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)
        || !(buttons & Button1Mask))
        return false;
    // The window manager takes the pointer from here on; the button's release goes to it, so
    // the program is told of it now.
    XUngrabPointer(x.display, CurrentTime);
    XEvent release{};
    release.xbutton.type = ButtonRelease;
    release.xbutton.display = x.display;
    release.xbutton.window = x.window;
    release.xbutton.root = root;
    release.xbutton.x = windowX;
    release.xbutton.y = windowY;
    release.xbutton.x_root = rootX;
    release.xbutton.y_root = rootY;
    // As in a real release, the state is the one just before the event, with the first button
    // still down.
    release.xbutton.state = buttons;
    release.xbutton.button = Button1;
    release.xbutton.same_screen = True;
    XSendEvent(x.display, x.window, False, ButtonReleaseMask, &release);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.display = x.display;
    request.xclient.window = x.window;
    request.xclient.message_type = XInternAtom(x.display, "_NET_WM_MOVERESIZE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = rootX;
    request.xclient.data.l[1] = rootY;
    // The first two numbers say where the pointer was on the root window when the drag began; this
    // one says which edge or corner follows it.
    request.xclient.data.l[2] = directionOf(edge);
    request.xclient.data.l[3] = Button1;
    request.xclient.data.l[4] = kFromApplication;
    // The message names the window but is sent to the root window, with the two masks under which
    // a window manager listens there.
    XSendEvent(x.display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(x.display);
    return true;
}

void DesktopX11::refuseDrop(SDL_Window* window, unsigned long source)
{
    const WindowInfo x = x11Of(window);
    if (!x.display || !source)
        return;
    XEvent status{};
    status.xclient.type = ClientMessage;
    status.xclient.display = x.display;
    status.xclient.window = source;
    status.xclient.message_type = XInternAtom(x.display, "XdndStatus", False);
    status.xclient.format = 32;
    // The answer names the window that refuses, so the dragging program can tell which target it
    // comes from.
    status.xclient.data.l[0] = static_cast<long>(x.window);
    // Not taken here, and no rectangle to keep quiet in: the answer may change with the point,
    // so every move is to be told.
    status.xclient.data.l[1] = kDropWantsPositions;
    status.xclient.data.l[4] = None; // no action
    // With an empty event mask the server delivers the message to the program that created the
    // source window, whatever events it has selected.
    XSendEvent(x.display, source, False, NoEventMask, &status);
    XFlush(x.display);
}

DesktopXEvent DesktopX11::understand(const SDL_SysWMEvent& event)
{
    // Events that match no branch below, and those not from X11, are answered with this default
    // value.
    DesktopXEvent meaning;
    if (!event.msg || event.msg->subsystem != SDL_SYSWM_X11)
        return meaning;
    const XEvent& e = event.msg->msg.x11.event;
    if (e.type == DestroyNotify) {
        meaning.kind = DesktopXEvent::Kind::WindowDestroyed;
        meaning.window = e.xdestroywindow.window;
    } else if (e.type == ClientMessage && e.xclient.format == 32
        && e.xclient.message_type == XInternAtom(e.xclient.display, "XdndPosition", True)) {
        // The drop protocol's pointer position: x in the high 16 bits, y in the low ones.
        meaning.kind = DesktopXEvent::Kind::DropPosition;
        meaning.window = e.xclient.window;
        meaning.source = static_cast<unsigned long>(e.xclient.data.l[0]);
        const auto packed = static_cast<unsigned long>(e.xclient.data.l[2]);
        // 0x032001C2 gives x = 0x0320 = 800 and y = 0x01C2 = 450. The mask after the shift also
        // removes the upper bits that a 64-bit long may carry.
        meaning.root = POINT{static_cast<LONG>((packed >> 16) & 0xFFFF), static_cast<LONG>(packed & 0xFFFF)};
    } else if (e.type == MotionNotify) {
        meaning = DesktopXEvent{
            DesktopXEvent::Kind::Pointer, e.xmotion.window, POINT{e.xmotion.x_root, e.xmotion.y_root}};
    } else if (e.type == ButtonPress || e.type == ButtonRelease) {
        meaning = DesktopXEvent{
            DesktopXEvent::Kind::Pointer, e.xbutton.window, POINT{e.xbutton.x_root, e.xbutton.y_root}};
    } else if (e.type == KeyPress || e.type == KeyRelease) {
        meaning.kind = DesktopXEvent::Kind::Key;
        meaning.window = e.xkey.window;
        // This is the raw X key code, the same numbering isKeyDown() takes.
        meaning.keyCode = e.xkey.keycode;
        meaning.down = e.type == KeyPress;
    } else if (e.type == KeymapNotify) {
        // Laid out as XQueryKeymap's answer; the server names no window.
        meaning.kind = DesktopXEvent::Kind::Keymap;
        for (std::size_t i = 0; i < meaning.keys.size(); ++i)
            meaning.keys[i] = static_cast<unsigned char>(e.xkeymap.key_vector[i]);
    } else if (e.type == EnterNotify || e.type == LeaveNotify) {
        // Crossing a window's border carries a pointer position too, so it is reported just like a
        // move.
        meaning = DesktopXEvent{
            DesktopXEvent::Kind::Pointer, e.xcrossing.window, POINT{e.xcrossing.x_root, e.xcrossing.y_root}};
    }
    return meaning;
}

} // namespace platform::display
