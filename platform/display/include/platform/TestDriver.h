#pragma once

// Drives the window system as a person would, for tests: a fresh window system on a virtual
// clock with the headless display, synthetic input through the same paths as real input,
// pumping until something is true, and screenshots for a test's failure output. One driver
// at a time; it puts the window system back to a fresh state when it goes.

#include "platform/HeadlessDisplay.h"
#include "platform/user.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {

// Modifier keys held during a key press or a click.
enum Modifiers : unsigned { NoModifiers = 0, Shift = 1, Ctrl = 2, Alt = 4 };

class TestDriver {
public:
    TestDriver(int screenWidth = 1024, int screenHeight = 768);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    HeadlessDisplay& display() { return *m_display; }
    user::VirtualClock& clock() { return *m_clock; }

    // Dispatches what is queued now, paints and due timers included, offering keys to
    // modeless dialogs first as a program's loop does; answers how many.
    int pump();
    // Dispatches messages, moving the virtual clock on to each next timer, until `done`
    // answers true or `timeoutMs` of virtual time have passed; answers whether it came true.
    bool pumpUntil(const std::function<bool()>& done, uint64_t timeoutMs);
    // Lets `milliseconds` of virtual time pass, dispatching all the while.
    void wait(uint64_t milliseconds);

    // Mouse input at a point of a window's client area (or of the screen when window is null).
    void moveTo(HWND window, POINT point);
    void click(HWND window, POINT point, user::MouseButton button = user::MouseButton::Left,
        unsigned modifiers = NoModifiers);
    void doubleClick(HWND window, POINT point);
    void drag(HWND window, POINT from, POINT to, int steps = 4);
    void wheel(HWND window, POINT point, int delta);
    // A drag by a window's caption, border or scroll bar thumb (screen points), which the
    // window follows in its own loop; with `cancel` Escape ends it before the button is let go.
    void dragFrame(POINT from, POINT to, bool cancel = false);
    // Input given while a menu or dialog runs its own loop (from a script's answer) is left
    // for that loop; elsewhere each step is dispatched at once.
    // A key pressed and released with modifiers held.
    void key(int virtualKey, unsigned modifiers = NoModifiers);
    void keyDown(int virtualKey);
    void keyUp(int virtualKey);
    // Text typed into the focused window: letters, digits and common signs as keys,
    // everything else as input-method text; UTF-8.
    void typeText(const std::string& text);
    void dropFiles(HWND window, POINT point, const std::vector<std::string>& paths);
    // A person switches to another program, and back.
    void switchAway();
    void switchBack();

    // A pixel of the screen, or of a window with coordinates relative to its top-left corner.
    COLORREF screenPixel(int x, int y) const;
    COLORREF windowPixel(HWND window, int x, int y) const;
    // Writes the screen, or the part of it a window covers, as a PNG file.
    bool screenshot(const std::string& path, HWND window = nullptr) const;
    // For a failing test's output: the screen as <name>.png in the folder KAVEL_SCREENSHOTS
    // names, else the system's temporary folder; answers the file's path ("" when not written).
    std::string saveScreenshot(const std::string& name) const;

private:
    POINT toScreen(HWND window, POINT point) const;
    void settle();
    void holdModifiers(unsigned modifiers, bool down);

    std::shared_ptr<user::VirtualClock> m_clock;
    std::shared_ptr<HeadlessDisplay> m_display;
};

} // namespace platform::display
