#include "platform/DesktopDisplay.h"

#include "DesktopClipboard.h"
#include "DesktopCursors.h"
#include "DesktopDrops.h"
#include "DesktopWindowName.h"
#include "DesktopWindows.h"
#include "DesktopX11.h"
#include "DesktopXErrors.h"
#include "KeyboardHandOver.h"
#include "SdlKeys.h"
#include "XKeyTrail.h"
#include "platform/desktopwindowmanager.h"
#include "platform/desktopwindowname.h"
#include "platform/gdi_surface.h"
#include "platform/user.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::display {

namespace {

// An idle wait wakes at least this often, so that a lost wake-up costs a delay, not a hang.
constexpr uint32_t kLongestWaitMs = 1000;

POINT desktopOrigin()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return POINT{};
    return POINT{bounds.x, bounds.y};
}

} // namespace

struct DesktopDisplay::State {
    explicit State(POINT origin)
        : windows(origin, [this](SDL_Window* created) {
            if (drops)
                drops->answerFor(created);
        })
    { }
    // Drags from other programs, where the desktop is X11; made before the first window.
    std::unique_ptr<DesktopDrops> drops;
    DesktopWindows windows;
    DesktopCursors cursors;
    DesktopClipboard clipboard;
    std::unique_ptr<DesktopX11> x11 = DesktopX11::connect(); // null on another desktop
    KeyboardHandOver keyboard{[](int virtualKey, bool down) { user::inputKey(virtualKey, down); },
        [this](int place) { return held(place); }};
    // What the X server said of each key, from the X events SDL hands on (X11 only).
    XKeyTrail xKeys;
    // Whether a key is down on the keyboard now: as the X server knows it where its code is
    // known, else as SDL's own state has it.
    bool held(int place) const
    {
        if (const auto code = xKeys.codeOf(place); x11 && code)
            return x11->isKeyDown(*code);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        return place >= 0 && place < count && state[place] != 0;
    }
    Uint32 wakeEvent = 0;
    // Files of a drop in progress; they arrive one event each.
    std::vector<std::string> dropped;
    // Where the drop protocol last said the dragged files are, on the virtual screen. The
    // pointer's place is no guide: the program that drags holds the pointer meanwhile.
    std::optional<POINT> dropPoint;
    // Where the X event just passed on puts the pointer, on the virtual screen. SDL gives the
    // pointer relative to the desktop window, which the window system may have moved since
    // the event was sent (while it follows a drag itself): the screen point is the sure one.
    std::optional<POINT> pointerAt;
    bool activeLost = false;
    HWND followed = nullptr; // the active window the desktop was last told about
    HWND focusedPopup = nullptr; // a pop-up the desktop gave the keyboard to (X without a window manager)

    void followActivation();
    void updateArea();

    void handle(const SDL_Event& e);
    void handleWindowEvent(const SDL_WindowEvent& e);
    void handleXEvent(const SDL_SysWMEvent& e);
    void finishDrop();
    DesktopDrops::Target dropTarget();
    POINT pointer() const;
    POINT mouseAt(uint32_t windowId, int x, int y);
};

DesktopDisplay::DesktopDisplay()
{
    // A termination signal keeps its usual meaning rather than becoming an event to look for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The pixels are composed here and only copied to the desktop, so each desktop window's
    // pixels go straight to the X server. Left to itself SDL would draw them through an OpenGL
    // renderer, and making one re-creates the window it is for: a window already shown would
    // go from the screen and a new one take its place.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // What a click on a window that is not active does is the window system's to decide
    // (WM_MOUSEACTIVATE). Left to itself SDL drops a click that comes within a few milliseconds
    // after the desktop gave the window the keyboard, as it does when a pop-up that held the
    // keyboard (a tip under the pointer, a menu) goes: a person's click was then lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL starts: SDL puts back the X error handler it found when it stops, and the
    // connection it closes then may still report an event sent to a window that went.
    surviveGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot reach the desktop: ") + SDL_GetError());
    // When no desktop answers, SDL falls back to drivers that show nothing; windows there would
    // be seen by nobody, so they count as no desktop unless SDL_VIDEODRIVER asks for them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot reach the desktop: no desktop answered (SDL could start only its \""
            + driver + "\" driver)");
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("the desktop has no screen: " + why);
    }
    m_state = std::make_unique<State>(desktopOrigin());
    m_state->wakeEvent = SDL_RegisterEvents(1);
    m_state->drops = DesktopDrops::connect(m_state->dropTarget());
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // The X events SDL passes on tell of windows destroyed by other programs, of the point
    // where a drop lands, and of the keys as the X server saw them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    m_state->updateArea();
    // A drag of a caption or border goes to the window manager, where there is one.
    user::setDesktopMoveSize([state = m_state.get()](HWND window, WPARAM edge) {
        SDL_Window* desktop = state->windows.desktopWindowOf(window);
        return desktop && DesktopX11::moveSizeByWindowManager(desktop, static_cast<int>(edge));
    });
    // Dialogs that other programs show for us (the portal's file chooser) name our windows.
    user::setDesktopWindowNamer([this](HWND window) { return desktopWindowName(window); });
}

DesktopDisplay::~DesktopDisplay()
{
    user::setDesktopWindowNamer(nullptr);
    user::setDesktopMoveSize(nullptr);
    m_state.reset(); // the desktop windows and cursors go before the connection
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0)
        SDL_Quit(); // also lets go of the session bus SDL opened
}

void DesktopDisplay::screenChanged(const RECT& area)
{
    m_state->windows.invalidate(area);
}

void DesktopDisplay::cursorChanged(HCURSOR cursor)
{
    m_state->cursors.show(cursor);
}

void DesktopDisplay::topLevelChanged(HWND window, const RECT& rect, bool shown)
{
    m_state->windows.update(window, rect, shown);
}

void DesktopDisplay::beep(UINT)
{
    if (m_state->x11)
        m_state->x11->bell();
}

void DesktopDisplay::debugOutput(const std::string& text)
{
    // Debugging output is for whoever debugs: a user's terminal stays quiet unless asked.
    const char* wanted = std::getenv("KAVEL_DEBUG");
    if (wanted && *wanted)
        std::fputs(text.c_str(), stderr);
}

size_t DesktopDisplay::present()
{
    return m_state->windows.present();
}

void DesktopDisplay::wake()
{
    // Safe from any thread: it only queues an event for the waiting one.
    SDL_Event e{};
    e.type = m_state->wakeEvent;
    SDL_PushEvent(&e);
}

void DesktopDisplay::takeEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        m_state->handle(e);
    m_state->keyboard.settle();
    m_state->finishDrop();
    if (m_state->drops)
        m_state->drops->takeEvents();
    if (m_state->activeLost) {
        m_state->activeLost = false;
        m_state->keyboard.programLostKeyboard();
        m_state->xKeys.forgetKeysDown(); // their releases go to the program that has the keyboard
        user::inputActivation(nullptr); // the focus went to another program
    }
}

bool DesktopDisplay::idle(uint64_t deadline)
{
    m_state->windows.forgetDestroyed();
    if (m_state->x11 && m_state->x11->areaMayHaveChanged())
        m_state->updateArea();
    m_state->followActivation();
    present();
    m_state->clipboard.sendChanges();
    const uint64_t now = user::currentClock().now();
    const uint64_t wait = deadline > now ? deadline - now : 0;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint64_t>(wait, kLongestWaitMs))))
        m_state->handle(e);
    takeEvents();
    return true;
}

// When the program activates a window itself (a dialog opens, or closes and its owner is
// active again), the desktop is asked to raise it and give it the keyboard.
void DesktopDisplay::State::followActivation()
{
    HWND active = GetActiveWindow();
    // Without a window manager a shown pop-up gets the keyboard, and when it goes the keyboard
    // goes nowhere: it is given back to the active window.
    const bool popupGone = focusedPopup && !IsWindowVisible(focusedPopup);
    if (popupGone) {
        focusedPopup = nullptr;
        followed = nullptr;
    }
    if (active == followed)
        return;
    followed = active;
    if (!active || windows.isPopup(active))
        return;
    if (SDL_Window* desktop = windows.desktopWindowOf(active)) {
        SDL_RaiseWindow(desktop);
        SDL_SetWindowInputFocus(desktop);
    }
}

// The screen the virtual screen shows (the desktop's first display; on X11 with one display,
// the X screen as it is now) and the work area the window manager leaves free in it.
void DesktopDisplay::State::updateArea()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return;
    if (x11 && SDL_GetNumVideoDisplays() == 1) {
        const SDL_Rect root = x11->rootSize();
        if (root.w > 0 && root.h > 0) {
            bounds.w = root.w;
            bounds.h = root.h;
        }
    }
    const RECT work = x11 ? x11->workArea(bounds) : RECT{0, 0, bounds.w, bounds.h};
    user::setDesktopArea(bounds.w, bounds.h, work);
}

// The point of a mouse event: from the X event it came from where there was one.
POINT DesktopDisplay::State::mouseAt(uint32_t windowId, int x, int y)
{
    const POINT at = pointerAt.value_or(windows.toScreen(windowId, x, y));
    pointerAt.reset();
    return at;
}

POINT DesktopDisplay::State::pointer() const
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const POINT origin = windows.origin();
    return POINT{x - origin.x, y - origin.y};
}

void DesktopDisplay::State::finishDrop()
{
    if (dropped.empty())
        return;
    user::inputFileDrop(dropPoint.value_or(pointer()), dropped);
    dropped.clear();
    dropPoint.reset();
}

// The drop protocol gives points of the X screen; the window system's are of the virtual one.
DesktopDrops::Target DesktopDisplay::State::dropTarget()
{
    const auto onScreen = [this](POINT root) {
        return POINT{root.x - windows.origin().x, root.y - windows.origin().y};
    };
    return DesktopDrops::Target{[onScreen](POINT root) { return user::takesFileDrop(onScreen(root)); },
        [onScreen](POINT root, const std::vector<std::string>& paths) {
            return user::inputFileDrop(onScreen(root), paths);
        },
        [wakeEvent = wakeEvent] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        }};
}

void DesktopDisplay::State::handleWindowEvent(const SDL_WindowEvent& e)
{
    // The keys SDL lets go of and presses again as the keyboard moves between the program's
    // windows are told of around these, whether or not the window is still known here.
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST)
        keyboard.windowLostKeyboard();
    else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        keyboard.windowGainedKeyboard();
    else
        keyboard.settle();
    HWND window = windows.windowOf(e.windowID);
    if (!window)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (IsWindowEnabled(window))
            PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        windows.invalidateWindow(window);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Outside the program's windows the desktop tells of no moves: the window system hears
        // where the pointer went, so that nothing (a tip) acts as if it rested where it left.
        if (!SDL_GetMouseFocus())
            user::inputMouseMove(pointer());
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        activeLost = false;
        if (windows.isPopup(window)) {
            focusedPopup = window; // a menu or tooltip never becomes the active window
            break;
        }
        focusedPopup = nullptr;
        // The desktop tells of another program's copy only when the program held the
        // clipboard before: what was copied while one of its windows had no keyboard is
        // taken as one gets it, so that a paste there brings it.
        clipboard.takeDesktopText();
        user::inputActivation(window); // a disabled owner passes it to its modal dialog
        followed = GetActiveWindow();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Only the loss of the active window tells that the program went to the background
        // (unless one of ours gains the focus in the same batch): a dialog that closed or a
        // frame whose dialog opened loses it too.
        if (window == GetActiveWindow())
            activeLost = true;
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The window manager moved or sized it (dragging the caption or a border).
        SDL_Window* desktop = windows.desktopWindowOf(window);
        RECT rect;
        if (!desktop || !GetWindowRect(window, &rect))
            break;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(desktop, &x, &y);
        SDL_GetWindowSize(desktop, &w, &h);
        x -= windows.origin().x;
        y -= windows.origin().y;
        if (x != rect.left || y != rect.top || w != rect.right - rect.left || h != rect.bottom - rect.top)
            SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    default:
        break;
    }
}

void DesktopDisplay::State::handleXEvent(const SDL_SysWMEvent& e)
{
    const DesktopXEvent x = DesktopX11::understand(e);
    switch (x.kind) {
    case DesktopXEvent::Kind::WindowDestroyed:
        // Another program destroyed the desktop window: the window is closed as by its close
        // box, and shown again in a new desktop window should it stay.
        if (HWND window = windows.lostFromOutside(x.window))
            PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case DesktopXEvent::Kind::DropPosition:
        dropPoint = POINT{x.root.x - windows.origin().x, x.root.y - windows.origin().y};
        // A drop that no window there would take is refused now, while the files are dragged,
        // rather than taken and dropped on the floor.
        if (!user::takesFileDrop(*dropPoint))
            if (SDL_Window* desktop = windows.desktopWindowOfX(x.window))
                DesktopX11::refuseDrop(desktop, x.source);
        break;
    case DesktopXEvent::Kind::Pointer:
        pointerAt = POINT{x.root.x - windows.origin().x, x.root.y - windows.origin().y};
        break;
    case DesktopXEvent::Kind::Key:
        xKeys.xKey(x.keyCode, x.down);
        break;
    case DesktopXEvent::Kind::Keymap:
        xKeys.xKeymap(x.keys);
        break;
    default:
        break;
    }
}

void DesktopDisplay::State::handle(const SDL_Event& e)
{
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP && e.type != SDL_WINDOWEVENT)
        keyboard.settle();
    if (e.type != SDL_SYSWMEVENT && e.type != SDL_KEYDOWN && e.type != SDL_KEYUP)
        xKeys.sdlEvent();
    switch (e.type) {
    case SDL_SYSWMEVENT:
        handleXEvent(e.syswm);
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e.window);
        break;
    case SDL_MOUSEMOTION:
        user::inputMouseMove(mouseAt(e.motion.windowID, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const POINT at = mouseAt(e.button.windowID, e.button.x, e.button.y);
        // Double clicks are the window system's to find, from the time and place of clicks.
        if (e.button.button == SDL_BUTTON_LEFT)
            user::inputMouseButton(user::MouseButton::Left, down, at);
        else if (e.button.button == SDL_BUTTON_RIGHT)
            user::inputMouseButton(user::MouseButton::Right, down, at);
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            user::inputMouseButton(user::MouseButton::Middle, down, at);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        const POINT at = pointerAt.value_or(pointer());
        pointerAt.reset();
        if (notches != 0)
            user::inputMouseWheel(at, notches * WHEEL_DELTA);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const int place = e.key.keysym.scancode;
        const XKeyTrail::SdlKey told = xKeys.sdlKey(place, down);
        const int vk = virtualKeyOf(e.key.keysym.sym, e.key.keysym.scancode);
        if (!vk)
            break;
        // Where the X server tells of every key, a release it did not make is SDL's own.
        if (x11 && told.sdlsOwn)
            keyboard.keyLetGoBySdl(place, vk);
        else
            keyboard.key(place, vk, down, e.key.repeat != 0 || told.xRepeat);
        break;
    }
    case SDL_TEXTINPUT:
        // With Ctrl or Alt held a key is a command, and its key message says so already.
        if (!(SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)))
            user::inputText(e.text.text);
        break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            dropped.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_DROPCOMPLETE:
        finishDrop();
        break;
    case SDL_CLIPBOARDUPDATE:
        clipboard.takeDesktopText();
        break;
    default:
        break; // the wake-up event only ends the wait
    }
}

std::string DesktopDisplay::desktopWindowName(HWND window) const
{
    return nameOfDesktopWindow(m_state->windows.desktopWindowOf(window));
}

} // namespace platform::display
