/*
 * Gives each test a reset window system on its own virtual clock, and windows whose messages are
 * all logged. A window from makeWindow uses recordingProc unless another class is named; that
 * procedure logs each message in the shared Recorder, offers it to the test's handler and
 * otherwise falls back to DefWindowProcA. Tests drive the queue with pumpAll or runFor and then
 * read the log. The Recorder outlives the single test, so SetUp has to empty it.
 */
#include "WindowTestSupport.h"

#include <algorithm>

// One shared object, because a window procedure is a plain function and has no other way to reach
// the test's state.
Recorder& Recorder::instance()
{
    static Recorder r;
    return r;
}

// Gives entries such as "W:WM_TIMER", with "?" for a window without a name. Names are looked up
// now and not when the message was logged, so a handle's latest name applies to its earlier
// messages too.
std::vector<std::string> Recorder::names(const std::vector<HWND>& windows) const
{
    std::vector<std::string> result;
    for (const LoggedMessage& m : log) {
        if (!windows.empty() && std::find(windows.begin(), windows.end(), m.window) == windows.end())
            continue;
        if (std::find(ignored.begin(), ignored.end(), m.message) != ignored.end())
            continue;
        auto it = windowNames.find(m.window);
        result.push_back(
            (it == windowNames.end() ? std::string("?") : it->second) + ":" + messageName(m.message));
    }
    return result;
}

std::vector<LoggedMessage> Recorder::of(UINT message) const
{
    std::vector<LoggedMessage> result;
    for (const LoggedMessage& m : log)
        if (m.message == message)
            result.push_back(m);
    return result;
}

const char* messageName(UINT message)
{
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SETTEXT, "WM_SETTEXT"},
        {WM_GETTEXT, "WM_GETTEXT"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_DROPFILES, "WM_DROPFILES"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_PRINT, "WM_PRINT"},
        {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
        {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"},
        {WM_USER, "WM_USER"},
    };
    auto it = names.find(message);
    if (it != names.end())
        return it->second;
    // The text for an unlisted message, such as "0x0401" for WM_USER + 1, lives in this buffer.
    // The next unlisted message on the same thread overwrites it, so copy it if you keep it.
    static thread_local std::string other;
    other = "0x" + [&] {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", message);
        return std::string(buf);
    }();
    return other.c_str();
}

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = Recorder::instance();
    // This also names windows that a test creates without makeWindow.
    if (message == WM_NCCREATE)
        if (const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam); cs && cs->lpszName)
            r.windowNames[window] = cs->lpszName; // windows are known by their text from the start
    // Logged before the handler runs, so messages that the handler itself causes come after this
    // one, and answered messages are in the log as well.
    r.log.push_back(LoggedMessage{window, message, wParam, lParam});
    if (r.handler)
        if (auto answer = r.handler(window, message, wParam, lParam))
            return *answer;
    return DefWindowProcA(window, message, wParam, lParam);
}

void WindowSystemTest::SetUp()
{
    platform::user::resetWindowSystem();
    m_clock = std::make_shared<platform::user::VirtualClock>();
    platform::user::setClock(m_clock);
    Recorder& r = Recorder::instance();
    // Emptied after the reset, so that nothing logged during it shows up in the new test.
    r.log.clear();
    r.handler = nullptr;
    r.ignored.clear();
    r.windowNames.clear();
}

void WindowSystemTest::TearDown()
{
    // The handler goes first, since it may point into the fixture and must not be called during
    // the reset.
    Recorder::instance().handler = nullptr;
    platform::user::resetWindowSystem();
}

const char* WindowSystemTest::recordingClass(UINT style, HBRUSH background)
{
    static std::map<std::pair<UINT, HBRUSH>, std::string> names;
    // The lookup adds the empty entry before the size is read, so the first name is "Recorder1".
    // Map entries stay in place, so the returned pointer remains valid when more variants are
    // added.
    auto& name = names[{style, background}];
    if (name.empty())
        name = "Recorder" + std::to_string(names.size());
    WNDCLASSEXA wc;
    wc.style = style;
    wc.lpfnWndProc = recordingProc;
    wc.hbrBackground = background;
    wc.lpszClassName = name.c_str();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassExA(&wc); // a second registration in one test is refused harmlessly
    return name.c_str();
}

HWND WindowSystemTest::makeWindow(
    const std::string& name, DWORD style, RECT rect, HWND parent, int id, DWORD exStyle, const char* cls)
{
    // The rectangle holds edges while the call takes a size: {10, 20, 60, 50} gives 50 by 30 at
    // (10, 20). The id goes in the menu argument, which Windows reads as the id for child windows
    // only.
    HWND h = CreateWindowExA(exStyle, cls ? cls : recordingClass(), name.c_str(), style, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, parent,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    Recorder::instance().windowNames[h] = name;
    return h;
}

int WindowSystemTest::pumpAll()
{
    int count = 0;
    MSG m;
    // Runs until the queue is empty, so a handler that posts a new message for each one it gets
    // would keep this from ending.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++count;
    }
    return count;
}

void WindowSystemTest::runFor(uint64_t milliseconds)
{
    const uint64_t end = m_clock->now() + milliseconds;
    for (;;) {
        // Pumping comes before the end check, so a timer due exactly at the end still fires, and
        // runFor(0) pumps once. Steps of one millisecond let each timer be dispatched at its due
        // time and not later.
        pumpAll();
        if (m_clock->now() >= end)
            break;
        m_clock->advance(1);
    }
}

COLORREF screenPixel(int x, int y)
{
    // The null window stands for the whole screen, so x and y are screen coordinates.
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}
