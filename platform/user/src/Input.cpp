/*
 * Turns raw mouse, wheel, key and text input into window messages. Mouse input runs through
 * routeMouse, which finds the target, settles leaving, activation and the cursor by direct
 * delivery, and then posts the result to the window's queue; keys go to the focus or else the
 * active window. Two key tables are kept apart: ui().keys changes as input arrives, ui().syncKeys
 * when noteInputTaken is told of a message taken from the queue. GetAsyncKeyState reads the first,
 * GetKeyState and TranslateMessage the second, so a program that lags behind still sees the keys
 * that went with its messages.
 */
#include "KeyStrokes.h"
#include "Menu.h"
#include "MessageQueue.h"
#include "Rgn.h"
#include "UiState.h"
#include "WindowManager.h"
#include "platform/userdisplay.h"

#include <cstdlib>
#include <vector>

namespace platform::user {

namespace {

// Each coordinate is cut to its low 16 bits, so -5 travels as 0xFFFB. A receiver must sign-extend
// both halves to get negative positions back.
LPARAM pointParam(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

bool keyDown(int vk)
{
    return (ui().keys[static_cast<size_t>(vk & 0xFF)] & 0x80) != 0;
}

// The keys as of the message being handled.
bool keyDownThen(int vk)
{
    return (ui().syncKeys[static_cast<size_t>(vk & 0xFF)] & 0x80) != 0;
}

WPARAM mouseKeyFlags()
{
    WPARAM flags = 0;
    if (keyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (keyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (keyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (keyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (keyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// Input for a window that is gone or has no queue is dropped without a sign. The message is
// stamped with ui().cursorPos, so callers with a new mouse position must store it there first.
void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool toFocus = false)
{
    auto w = findWindow(window);
    if (!w || !w->queue)
        return;
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = ui().cursorPos;
    w->queue->post(m, toFocus);
}

// The deepest visible, enabled window under a point that does not answer HTTRANSPARENT.
HWND findAt(const Window& parent, POINT pt)
{
    // Children are listed from the top down, so the first match wins. A disabled child is passed
    // over and the point falls to what lies beneath, but a disabled top-level window is still
    // found, which lets routeMouse refuse the click instead of handing it to a window behind.
    for (HWND h : parent.children) {
        auto c = findWindow(h);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        if (!Rgn(coveredArea(*c)).contains(pt))
            continue;
        if ((c->style & WS_CHILD) && (c->style & WS_DISABLED))
            continue;
        // Children are tried only inside the client area, and before the window itself is asked,
        // so a window that answers HTTRANSPARENT can still have a child that takes the mouse.
        const RECT client = screenClientOf(*c);
        if (PtInRect(&client, pt))
            if (HWND inner = findAt(*c, pt))
                return inner;
        if (deliver(h, WM_NCHITTEST, 0, pointParam(pt)) == HTTRANSPARENT)
            continue;
        return h;
    }
    return nullptr;
}

// The layer's own timer for hovering, apart from any id a program picks.
constexpr UINT_PTR kHoverTimer = 0xFFFF0001;

void hoverTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    // The timer would repeat, so it is stopped at the first tick. Clearing trackHover before
    // posting makes this one notice for each wait.
    KillTimer(window, kHoverTimer);
    if (ui().trackHover != window || !IsWindow(window))
        return;
    ui().trackHover = nullptr;
    POINT local = ui().cursorPos;
    ScreenToClient(window, &local);
    postInput(window, WM_MOUSEHOVER, mouseKeyFlags(), pointParam(local));
}

void checkLeave(HWND target, LRESULT hit)
{
    if (ui().trackHover && ui().trackHover != target)
        stopHoverWait();
    HWND tracked = ui().trackLeave;
    // Leaving also means moving between parts of one window: if tracking began over the client
    // area, a hit on the frame ends it. The record is cleared before posting, so one request gives
    // one WM_MOUSELEAVE.
    if (tracked && (tracked != target || hit != ui().trackLeaveHit)) {
        ui().trackLeave = nullptr;
        postInput(tracked, WM_MOUSELEAVE, 0, 0);
    }
}

UINT buttonDownMessage(MouseButton b)
{
    return b == MouseButton::Left ? WM_LBUTTONDOWN
        : b == MouseButton::Right ? WM_RBUTTONDOWN
                                  : WM_MBUTTONDOWN;
}

int buttonKey(MouseButton b)
{
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// Routes one mouse message (given as its client form) to the window under the mouse or the
// capture, after hit testing, activation and the cursor, as a person's input goes.
void routeMouse(UINT message, POINT pt)
{
    // This comes first because postInput and hoverTimerProc both read the stored position.
    ui().cursorPos = pt;
    // With a capture there is no hit test and the hit stays HTCLIENT, so the holder gets client
    // messages wherever the mouse is, with coordinates that can be negative or beyond its edges.
    HWND target = ui().capture;
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = WindowFromPoint(pt);
        if (!target || isDesktop(target)) {
            checkLeave(nullptr, HTNOWHERE);
            clearHotMenuBarItem();
            ui().mouseWindow = nullptr;
            return;
        }
        hit = deliver(target, WM_NCHITTEST, 0, pointParam(pt));
    }
    checkLeave(target, hit);
    if (hit != HTMENU)
        clearHotMenuBarItem(); // the mouse left the bar
    ui().mouseWindow = target;
    // Moving more than a little starts the wait for hovering over.
    if (ui().trackHover == target && message == WM_MOUSEMOVE
        && (std::abs(pt.x - ui().hoverPoint.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2
            || std::abs(pt.y - ui().hoverPoint.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2))
        startHoverWait(target, pt);
    // The hit test ran the window's own procedure, which may have destroyed it, so it is looked up
    // afresh.
    auto w = findWindow(target);
    if (!w)
        return;

    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    HWND top = topLevelOf(target);
    auto topWindow = findWindow(top);
    if (topWindow && (topWindow->style & WS_DISABLED) && !ui().capture) {
        // A window disabled by a modal dialog refuses the mouse.
        deliver(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
            MAKELPARAM(static_cast<WORD>(HTERROR), static_cast<WORD>(message)));
        return;
    }
    // Only a press on a window outside the active top-level one asks about activation. The answer
    // settles two separate things: whether to activate, and whether the press is then swallowed.
    // MA_ACTIVATEANDEAT does both, MA_NOACTIVATE neither.
    if (down && !ui().capture && top && ui().active != top) {
        const LRESULT answer = deliver(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT)
            activateWindow(top, WA_CLICKACTIVE);
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
            return;
    }
    if (!ui().capture && IsWindow(target))
        deliver(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    // Activation and the cursor message also ran handlers, and w->cls is needed below.
    w = findWindow(target);
    if (!w)
        return;

    const bool client = hit == HTCLIENT;
    if (down) {
        // Two presses of one button close together in time and place make a double click.
        ClickRecord& last = ui().lastClick;
        // The tick count is unsigned, so now - last.time stays right when the counter wraps round
        // to zero.
        const DWORD now = GetTickCount();
        // Outside the client area double clicks are made whatever the class style says; inside it
        // the class must have CS_DBLCLKS.
        const bool wantsDouble = !client || (w->cls->style & CS_DBLCLKS);
        const bool isDouble = wantsDouble && last.message == message && last.window == target
            && now - last.time <= ui().doubleClickTime
            && std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
            && std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The double-click message lies 2 above the press for each button: 0x0204 for the right
        // one becomes 0x0206. The record is then emptied, so a third quick press counts as a first
        // one again.
        if (isDouble) {
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            last = ClickRecord{};
        } else {
            last = ClickRecord{message, target, now, pt};
        }
    }
    if (client) {
        POINT local = pt;
        ScreenToClient(target, &local);
        postInput(target, message, mouseKeyFlags(), pointParam(local));
    } else {
        // The frame messages run in the same order as the client ones, so the offset carries over:
        // 0x0201 - 0x0200 + 0x00A0 = 0x00A1, WM_NCLBUTTONDOWN. These carry the hit code and screen
        // coordinates in place of key flags and client coordinates.
        postInput(target, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), pointParam(pt));
    }
}

// The character a key gives on a US layout with the present shift state, or 0.
WPARAM characterOf(int vk)
{
    // The keys are read as of the message, since by the time a press is translated Shift may
    // already be up again. Ctrl together with Alt does not count as Ctrl here.
    const bool shift = keyDownThen(VK_SHIFT);
    const bool ctrl = keyDownThen(VK_CONTROL) && !keyDownThen(VK_MENU);
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl)
            return static_cast<WPARAM>(vk - 'A' + 1);
        // Caps Lock and Shift cancel out: with both on, the letter is lower case.
        const bool caps = (ui().syncKeys[VK_CAPITAL] & 1) != 0;
        return static_cast<WPARAM>(shift != caps ? vk : vk - 'A' + 'a');
    }
    if (ctrl)
        return 0;
    if (vk >= '0' && vk <= '9')
        return static_cast<WPARAM>(shift ? ")!@#$%^&*("[vk - '0'] : vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<WPARAM>('0' + vk - VK_NUMPAD0);
    struct Oem {
        int vk;
        char plain;
        char shifted;
    };
    static constexpr Oem oem[] = {{0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
        {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'},
        {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {VK_SPACE, ' ', ' '}, {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'}};
    for (const Oem& o : oem)
        if (o.vk == vk)
            return static_cast<WPARAM>(shift ? o.shifted : o.plain);
    switch (vk) {
    case VK_RETURN:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return 8;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// Decodes UTF-8; a malformed or cut sequence gives U+FFFD for its first byte.
std::vector<uint32_t> codePoints(std::string_view text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow, and -1 marks one that cannot lead. For C3 A9,
        // extra is 1, the mask 0x3F >> 1 = 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        uint32_t cp = extra <= 0 ? b : b & (0x3Fu >> extra);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a good character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace

// Setting a timer with the same window and id replaces the one running, so calling this again
// starts the full wait over.
void startHoverWait(HWND window, POINT screen)
{
    ui().trackHover = window;
    ui().hoverPoint = screen;
    SetTimer(window, kHoverTimer, ui().hoverTime, hoverTimerProc);
}

void stopHoverWait()
{
    if (ui().trackHover)
        KillTimer(ui().trackHover, kHoverTimer);
    ui().trackHover = nullptr;
}

HWND keyboardTarget()
{
    return ui().focus ? ui().focus : ui().active;
}

// Must be told of each message as it is taken from the queue, or GetKeyState and the character
// translation fall behind.
void noteInputTaken(const MSG& m)
{
    auto set = [](int vk, bool down) {
        BYTE& state = ui().syncKeys[static_cast<size_t>(vk & 0xFF)];
        // The low bit is the toggle state. It flips on a fresh press only, so the repeats of a
        // held Caps Lock do not switch it back and forth.
        if (down && !(state & 0x80))
            state ^= 1;
        state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
    };
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        set(static_cast<int>(m.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        set(static_cast<int>(m.wParam), false);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
        set(VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        set(VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
        set(VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        set(VK_RBUTTON, false);
        break;
    default:
        break;
    }
    // This follows the table update because noteKeyStroke looks in syncKeys to see whether a key
    // is still held.
    noteKeyStroke(m);
}

void inputMouseMove(POINT screen)
{
    routeMouse(WM_MOUSEMOVE, screen);
}

void inputMouseButton(MouseButton button, bool down, POINT screen)
{
    // The table changes before routing, so the flags of a press include its own button and those
    // of a release do not.
    BYTE& state = ui().keys[static_cast<size_t>(buttonKey(button))];
    state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
    // Each button's release message is one above its press: 0x0201 becomes 0x0202.
    const UINT message = buttonDownMessage(button) + (down ? 0 : 1);
    routeMouse(message, screen);
}

// The wheel goes to the focus window first and to the one under the mouse only when nothing has
// the focus. The position stays in screen coordinates, and a delta of -120 is sent as 0xFF88 in
// the high word.
void inputMouseWheel(POINT screen, int delta)
{
    ui().cursorPos = screen;
    HWND target = ui().focus ? ui().focus : WindowFromPoint(screen);
    if (!target || isDesktop(target))
        return;
    postInput(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(mouseKeyFlags()), static_cast<WORD>(delta)),
        pointParam(screen));
}

void inputKey(int virtualKey, bool down)
{
    const size_t vk = static_cast<size_t>(virtualKey & 0xFF);
    // Read before the table changes: it separates a fresh press, which flips the toggle bit, from
    // a repeat, which does not and is marked with KF_REPEAT_BIT.
    const bool wasDown = (ui().keys[vk] & 0x80) != 0;
    BYTE& state = ui().keys[vk];
    if (down)
        state = static_cast<BYTE>((wasDown ? state : state ^ 1) | 0x80);
    else
        state = static_cast<BYTE>(state & ~0x80);
    // The left and right variants follow the generic key.
    const bool alt = keyDown(VK_MENU);
    const bool ctrl = keyDown(VK_CONTROL);
    // When Alt itself is released the table already shows it up, so VK_MENU is tested by itself to
    // still give WM_SYSKEYUP. Ctrl with Alt held makes ordinary key messages, though F10 is a
    // system key even then.
    const bool system = (alt && !ctrl) || virtualKey == VK_F10 || (virtualKey == VK_MENU && !ctrl);
    HWND target = keyboardTarget();
    if (!target)
        return;
    LPARAM lParam = 1;
    if (alt)
        lParam |= KF_ALTDOWN_BIT;
    // A release carries the repeat bit too, since the key was down before it. noteKeyStroke relies
    // on a fresh press being the one without that bit.
    if (!down)
        lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    else if (wasDown)
        lParam |= KF_REPEAT_BIT;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    postInput(target, message, static_cast<WPARAM>(virtualKey), lParam, true);
}

// Text needs a real focus window; unlike keys it does not fall back on the active one. Each code
// point goes whole into one WM_CHAR.
void inputText(std::string_view utf8)
{
    HWND target = ui().focus;
    if (!target)
        return;
    for (uint32_t cp : codePoints(utf8))
        postInput(target, WM_CHAR, cp, 1, true);
}

} // namespace platform::user

using namespace platform::user;

HWND WindowFromPoint(POINT point)
{
    auto desktop = findWindow(desktopHandle());
    if (!desktop)
        return nullptr;
    HWND h = findAt(*desktop, point);
    return h ? h : desktop->handle;
}

// The point and the children's rectangles are both relative to the parent's client area. A point
// outside that area gives null, one that meets no child gives the parent. A window region is
// measured from the child's own corner, hence the subtraction.
HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    auto p = findWindow(parent);
    if (!p)
        return nullptr;
    const RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    if (!PtInRect(&client, point))
        return nullptr;
    // Hidden, disabled and transparent children count here.
    for (HWND h : p->children) {
        auto c = findWindow(h);
        if (!c)
            continue;
        if (PtInRect(&c->rect, point)) {
            if (c->region && !PtInRegion(c->region, point.x - c->rect.left, point.y - c->rect.top))
                continue;
            return h;
        }
    }
    return parent;
}

BOOL TranslateMessage(const MSG* message)
{
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const WPARAM ch = characterOf(static_cast<int>(message->wParam));
    if (!ch)
        return FALSE;
    // Without this a typed letter would arrive twice. Control characters such as Enter's '\r' are
    // below 0x20 and are still made here, as are characters typed with Alt.
    if (message->message == WM_KEYDOWN && ch >= 0x20 && display().deliversText())
        return FALSE; // the display sends this character as text, in the desktop's layout
    auto w = findWindow(message->hwnd);
    if (!w || !w->queue)
        return FALSE;
    MSG m = *message;
    m.message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = ch;
    {
        // The character comes before anything queued after its key.
        std::lock_guard lock(w->queue->mutex);
        w->queue->posted.push_front(PostedMessage{m});
    }
    return TRUE;
}

// The down state sits in the top bit, so a held key gives a negative result; the lowest bit is the
// toggle.
SHORT GetKeyState(int key)
{
    const BYTE state = ui().syncKeys[static_cast<size_t>(key & 0xFF)];
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

SHORT GetAsyncKeyState(int key)
{
    const BYTE state = ui().keys[static_cast<size_t>(key & 0xFF)];
    return static_cast<SHORT>((state & 0x80) ? 0x8000 : 0);
}
