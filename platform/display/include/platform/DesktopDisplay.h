#pragma once

// The display of a desktop (X11, or Wayland where SDL2 serves it): each shown top-level window
// of the window system is a window of the desktop, the desktop's input arrives as the window
// system's input, and only what changed on the virtual screen is sent to the screen. While
// nothing happens it waits for the desktop's events or the next timer and uses no processor.

#include "platform/userdisplay.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform::display {

class DesktopDisplay : public user::Display {
public:
    // Connects to the desktop and sizes the virtual screen to it; throws std::runtime_error
    // when there is no desktop to connect to.
    DesktopDisplay();
    ~DesktopDisplay() override;
    DesktopDisplay(const DesktopDisplay&) = delete;
    DesktopDisplay& operator=(const DesktopDisplay&) = delete;

    void screenChanged(const RECT& area) override;
    void cursorChanged(HCURSOR cursor) override;
    void topLevelChanged(HWND window, const RECT& rect, bool shown) override;
    // The desktop's bell, never a character on the error output.
    void beep(UINT kind) override;

    void debugOutput(const std::string& text) override;
    bool idle(uint64_t deadline) override;
    void wake() override;
    bool deliversText() const override { return true; }

    // How the desktop names the top-level window `window` to other programs ("x11:<id>"); empty
    // where it has none to give.
    std::string desktopWindowName(HWND window) const;

    // Sends what changed to the desktop now; answers how many pixels were sent.
    size_t present();
    // Takes the desktop's waiting events into the window system without waiting.
    void takeEvents();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace platform::display
