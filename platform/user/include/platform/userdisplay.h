#pragma once

// What the window system asks of the world around it: the clock its timers run on, and the
// display that shows the virtual screen and feeds input back. Tests replace the clock with a
// virtual one and the display with the headless one; the desktop backend is another display.
// Input arrives through the functions at the end, the same path for every backend.

#include "platform/usertypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

// Milliseconds since some start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t now() const = 0;
    // A virtual clock only moves when told to: waiting on it means advancing it.
    virtual bool isVirtual() const { return false; }
    virtual void advanceTo(uint64_t) { }
};

// Real time, from a monotonic clock.
class SteadyClock : public Clock {
public:
    uint64_t now() const override;
};

// Time that moves only when advanced; thread-safe.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint64_t start = 1000);
    uint64_t now() const override;
    bool isVirtual() const override { return true; }
    void advanceTo(uint64_t time) override;
    void advance(uint64_t milliseconds) { advanceTo(now() + milliseconds); }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

void setClock(std::shared_ptr<Clock> clock);
Clock& currentClock();

// Why a modal loop started, for a display that answers modal loops from a script.
// Drag: the loop of a frame being moved or sized, or of a scroll bar's thumb, following the mouse.
enum class ModalKind { Dialog, MessageBox, PopupMenu, Drag };

class Display {
public:
    virtual ~Display() = default;
    // Pixels of the screen changed inside `area` and may be presented.
    virtual void screenChanged(const RECT& area) { }
    virtual void cursorChanged(HCURSOR cursor) { }
    // A top-level window was shown, moved, sized or hidden (`rect` on the virtual screen); a
    // desktop backend keeps a desktop window for each shown one.
    virtual void topLevelChanged(HWND window, const RECT& rect, bool shown) { }
    virtual void beep(UINT kind) { }
    virtual void debugOutput(const std::string& text) { }
    // A modal loop begins with its window shown; `id` is the template id or 0, `caption`
    // the window's text. The headless display runs its script here.
    virtual void modalLoopStarted(ModalKind kind, HWND window, int id, const std::string& caption) { }
    // The queue of the calling thread is empty and nothing is due before `deadline` (clock
    // milliseconds). Answers whether waiting may go on; a display that knows nothing more
    // can ever arrive (a headless test) answers false, and a modal loop then ends.
    virtual bool idle(uint64_t deadline) { return true; }
    // Another thread posted a message while the display may be waiting in idle().
    virtual void wake() { }
    // The display sends typed characters itself (inputText), so translating a key gives only
    // the control characters (Enter, Tab, Backspace, Escape, Ctrl+letter).
    virtual bool deliversText() const { return false; }
};

void setDisplay(std::shared_ptr<Display> display);
Display& display();

// Input from the display, in screen coordinates. Each goes through hit testing, capture,
// WM_SETCURSOR and the queue of the window it reaches, as a person's input does.
enum class MouseButton { Left, Right, Middle };
void inputMouseMove(POINT screen);
void inputMouseButton(MouseButton button, bool down, POINT screen);
void inputMouseWheel(POINT screen, int delta);
void inputKey(int virtualKey, bool down);
// Text typed through an input method: one WM_CHAR per character, wParam its code point.
void inputText(std::string_view utf8);
// Files dropped at a screen point: answers whether a window there took them.
bool inputFileDrop(POINT screen, const std::vector<std::string>& paths);
// Whether files dropped at a screen point would reach a window that takes them.
bool takesFileDrop(POINT screen);
// Another program of the desktop took the keyboard, or the program got it back (the window
// that was active before becomes active again).
void inputProgramDeactivated();
void inputProgramActivated();
// The desktop activated one of the program's top-level windows, or none (null: the program
// went to the background). A window disabled by a modal dialog passes it to that dialog.
void inputActivation(HWND window);

// A menu or dialog runs its own loop: input arriving now is for that loop to take.
bool inModalLoop();

// Back to the state of a fresh program: every window destroyed, classes, hooks, timers,
// focus, capture and keys forgotten, the real clock and a silent display. For tests.
void resetWindowSystem();

} // namespace platform::user
