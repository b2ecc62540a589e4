/*
 * Drives the window system without a desktop: it feeds in mouse, keyboard, drop and activation
 * input, pumps the resulting messages, and reads the screen surface back as pixels or PNG files.
 * Most input calls go through settle(), which pumps at once unless a modal loop is running and
 * will take the input itself. Time comes from a virtual clock that the driver moves on, so waiting
 * means stepping that clock, not sleeping. The window system is reached through free functions and
 * reset at both ends of the driver's life, so two drivers cannot run side by side.
 */
#include "platform/TestDriver.h"

#include "Png.h"
#include "platform/desktopwindowmanager.h"
#include "platform/dialogs.h"
#include "platform/gdi_surface.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::display {

namespace {

// The key that types an ASCII character on a US layout, and whether Shift is needed.
bool keyFor(char c, int& vk, bool& shift)
{
    shift = false;
    if (c >= 'a' && c <= 'z') {
        // Virtual-key codes of letters equal the capital's ASCII code, so 'a' (0x61) becomes 0x41,
        // and only a capital sets `shift`.
        vk = c - 'a' + 'A';
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vk = c;
        shift = true;
        return true;
    }
    if (c >= '0' && c <= '9') {
        vk = c;
        return true;
    }
    struct Sign {
        char c;
        int vk;
        bool shift;
    };
    static constexpr Sign signs[] = {{' ', VK_SPACE, false}, {'.', 0xBE, false}, {',', 0xBC, false},
        {'-', 0xBD, false}, {'/', 0xBF, false}, {';', 0xBA, false}, {':', 0xBA, true},
        {'\r', VK_RETURN, false}, {'\n', VK_RETURN, false}, {'\t', VK_TAB, false}};
    for (const Sign& s : signs)
        if (s.c == c) {
            vk = s.vk;
            shift = s.shift;
            return true;
        }
    return false;
}

} // namespace

TestDriver::TestDriver(int screenWidth, int screenHeight)
    : m_clock(std::make_shared<user::VirtualClock>())
    , m_display(std::make_shared<HeadlessDisplay>())
{
    user::resetWindowSystem();
    user::setDesktopArea(screenWidth, screenHeight, RECT{0, 0, screenWidth, screenHeight});
    user::setClock(m_clock);
    user::setDisplay(m_display);
}

TestDriver::~TestDriver()
{
    user::resetWindowSystem();
    gdi::resetSystemSettings();
}

int TestDriver::pump()
{
    int count = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Counted before dispatch, so messages a dialog consumes are included in the result.
        ++count;
        // As a program's loop does, modeless dialogs see their keys first.
        HWND top = m.hwnd ? GetAncestor(m.hwnd, GA_ROOT) : nullptr;
        // "#32770" is the class name of standard dialogs. A longer name is cut to fit the buffer
        // and still cannot match.
        char cls[16] = {};
        if (top && GetClassNameA(top, cls, sizeof cls) && std::string(cls) == "#32770"
            && IsDialogMessageA(top, &m))
            continue;
        // Skipped for messages IsDialogMessageA took, as it has translated and dispatched them
        // already.
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return count;
}

bool TestDriver::pumpUntil(const std::function<bool()>& done, uint64_t timeoutMs)
{
    // The deadline is tested after `done`, so a timeout of 0 still pumps and asks once. If nothing
    // else moves the clock, a timeout of 50 asks at most 51 times and advances 50 times.
    const uint64_t deadline = m_clock->now() + timeoutMs;
    for (;;) {
        pump();
        if (done())
            return true;
        if (m_clock->now() >= deadline)
            return false;
        // Nothing left now: on to the next moment anything can happen, a millisecond at a time
        // so that timers fire at their own times.
        m_clock->advance(1);
    }
}

void TestDriver::wait(uint64_t milliseconds)
{
    // The condition never holds, so this runs to the deadline, handling messages and timers at
    // each millisecond on the way.
    pumpUntil([] { return false; }, milliseconds);
}

void TestDriver::settle()
{
    // Inside a menu's or a dialog's own loop (a script's answer), that loop takes the input.
    if (!user::inModalLoop())
        pump();
}

POINT TestDriver::toScreen(HWND window, POINT point) const
{
    // Without a window the point is taken as screen coordinates already.
    if (window)
        ClientToScreen(window, &point);
    return point;
}

void TestDriver::holdModifiers(unsigned modifiers, bool down)
{
    const std::pair<unsigned, int> keys[] = {{Ctrl, VK_CONTROL}, {Shift, VK_SHIFT}, {Alt, VK_MENU}};
    for (const auto& [flag, vk] : keys)
        if (modifiers & flag)
            down ? keyDown(vk) : keyUp(vk);
}

void TestDriver::moveTo(HWND window, POINT point)
{
    user::inputMouseMove(toScreen(window, point));
    settle();
}

void TestDriver::click(HWND window, POINT point, user::MouseButton button, unsigned modifiers)
{
    // Converted once, so press and release land on the same screen point even if handling the
    // press moves the window.
    const POINT at = toScreen(window, point);
    holdModifiers(modifiers, true);
    user::inputMouseMove(at);
    settle();
    user::inputMouseButton(button, true, at);
    settle();
    user::inputMouseButton(button, false, at);
    settle();
    holdModifiers(modifiers, false);
}

void TestDriver::doubleClick(HWND window, POINT point)
{
    click(window, point);
    m_clock->advance(50);
    // Converted again, because the first click may have moved the window; the second press comes
    // 50 ms of virtual time after it.
    const POINT at = toScreen(window, point);
    user::inputMouseButton(user::MouseButton::Left, true, at);
    settle();
    user::inputMouseButton(user::MouseButton::Left, false, at);
    settle();
}

void TestDriver::drag(HWND window, POINT from, POINT to, int steps)
{
    const POINT start = toScreen(window, from);
    const POINT end = toScreen(window, to);
    user::inputMouseMove(start);
    settle();
    user::inputMouseButton(user::MouseButton::Left, true, start);
    settle();
    // At least one step, which avoids dividing by zero and makes sure the pointer reaches the end
    // before the release.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        m_clock->advance(10);
        // Multiplying before dividing makes the last step land exactly on `end`: from x 10 to 50
        // in 8 steps, the first move goes to 15 and the eighth to 50.
        user::inputMouseMove(
            POINT{start.x + (end.x - start.x) * i / steps, start.y + (end.y - start.y) * i / steps});
        settle();
    }
    user::inputMouseButton(user::MouseButton::Left, false, end);
    settle();
}

void TestDriver::dragFrame(POINT from, POINT to, bool cancel)
{
    // The rest of the drag is given inside the frame's loop, which takes it from the queue.
    m_display->answerModal(0, "", [from, to, cancel](HWND) {
        // Both points are screen coordinates. These inputs are only queued here, with no pump,
        // since the modal loop that has just started reads them.
        user::inputMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        user::inputMouseMove(to);
        if (cancel) {
            // Escape goes in ahead of the button's release, so the loop meets the cancel before
            // anything that would complete the drag.
            user::inputKey(VK_ESCAPE, true);
            user::inputKey(VK_ESCAPE, false);
        }
        user::inputMouseButton(user::MouseButton::Left, false, to);
    });
    user::inputMouseMove(from);
    pump();
    // The answer has to be queued before this press, because the pump below may not return until
    // the modal loop is over. `from` must be a point where a press starts such a loop, as nothing
    // else runs the answer.
    user::inputMouseButton(user::MouseButton::Left, true, from);
    pump();
}

void TestDriver::wheel(HWND window, POINT point, int delta)
{
    user::inputMouseWheel(toScreen(window, point), delta);
    settle();
}

void TestDriver::keyDown(int virtualKey)
{
    user::inputKey(virtualKey, true);
    settle();
}

void TestDriver::keyUp(int virtualKey)
{
    user::inputKey(virtualKey, false);
    settle();
}

void TestDriver::key(int virtualKey, unsigned modifiers)
{
    // Modifiers go down before the key and up after it, so both its press and its release are seen
    // with them held.
    holdModifiers(modifiers, true);
    keyDown(virtualKey);
    keyUp(virtualKey);
    holdModifiers(modifiers, false);
}

void TestDriver::typeText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        int vk = 0;
        bool shift = false;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 && keyFor(static_cast<char>(c), vk, shift)) {
            // Characters with a key on the US layout go through as real key presses, so the
            // program sees key messages as well as text.
            key(vk, shift ? Shift : NoModifiers);
            ++i;
            continue;
        }
        // One character of text, however many bytes it takes.
        size_t length = 1;
        // UTF-8 continuation bytes have the form 10xxxxxx: for "å" (0xC3 0xA5) the second byte
        // matches and length becomes 2. A sign missing from keyFor's table, such as '!', stays at
        // length 1 and is also sent as text.
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        user::inputText(std::string_view(text).substr(i, length));
        settle();
        i += length;
    }
}

void TestDriver::dropFiles(HWND window, POINT point, const std::vector<std::string>& paths)
{
    user::inputFileDrop(toScreen(window, point), paths);
    settle();
}

void TestDriver::switchAway()
{
    user::inputProgramDeactivated();
    settle();
}

void TestDriver::switchBack()
{
    user::inputProgramActivated();
    settle();
}

COLORREF TestDriver::screenPixel(int x, int y) const
{
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

COLORREF TestDriver::windowPixel(HWND window, int x, int y) const
{
    RECT r;
    // The failure value cannot be mistaken for a colour, since a COLORREF leaves its top byte
    // zero.
    if (!GetWindowRect(window, &r))
        return 0xFFFFFFFF;
    // x and y count from the window's outer corner, frame included. The pixel is read from the
    // screen, so a window lying on top shows instead.
    return screenPixel(r.left + x, r.top + y);
}

std::string TestDriver::saveScreenshot(const std::string& name) const
{
    const char* folder = std::getenv("KAVEL_SCREENSHOTS");
    std::filesystem::path path
        = folder && *folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    std::string file = name;
    // Separators are replaced so that the name stays a single file in the folder: "menu/open" is
    // saved as menu_open.png.
    for (char& c : file)
        if (c == '/' || c == '\\')
            c = '_';
    path /= file + ".png";
    return screenshot(path.string()) ? path.string() : std::string();
}

bool TestDriver::screenshot(const std::string& path, HWND window) const
{
    auto screen = gdi::screenSurface();
    RECT area{0, 0, screen->width(), screen->height()};
    // Without a window the whole screen is saved; with one, its rectangle replaces `area`, and
    // writePng clips whatever hangs off the screen.
    if (window && !GetWindowRect(window, &area))
        return false;
    return writePng(*screen, area, path);
}

} // namespace platform::display
