#pragma once

// What the desktop backend asks of the X server itself, where SDL offers nothing: the work
// area the window manager sets, the bell, handing a window's move or size to the window
// manager, and the meaning of X events SDL passes on (a window destroyed by another program,
// the point where a drop lands). Xlib's names stay inside DesktopX11.cpp.

#include "platform/usertypes.h"

#include <SDL.h>

#include <array>
#include <memory>

struct _XDisplay;

namespace platform::display {

// An X event SDL passed on, as far as the backend cares about it.
struct DesktopXEvent {
    // Pointer: the pointer moved, a button went down or up, or the pointer came in or left.
    // Key: a key went down (down) or up on the keyboard, by its X key code.
    // Keymap: the keys down on the keyboard as one of the program's windows gained the keyboard
    // or the pointer, ahead of every key event that came later.
    enum class Kind { Other, WindowDestroyed, DropPosition, Pointer, Key, Keymap };
    Kind kind = Kind::Other;
    unsigned long window = 0; // the X window it is about
    POINT root{}; // DropPosition, Pointer: the point on the X screen
    unsigned long source = 0; // DropPosition: the window of the program that drags
    unsigned keyCode = 0; // Key: the X key code
    bool down = false; // Key: pressed rather than let go
    std::array<unsigned char, 32> keys{}; // Keymap: a bit for each X key code that is down
};

class DesktopX11 {
public:
    // A connection of its own to the X server SDL shows its windows on; null when SDL's desktop
    // is not X11 or the server does not answer. It hears when the work area changes.
    static std::unique_ptr<DesktopX11> connect();
    ~DesktopX11();
    DesktopX11(const DesktopX11&) = delete;
    DesktopX11& operator=(const DesktopX11&) = delete;

    // The part of `screen` (X screen coordinates) that the window manager's work area for the
    // current desktop (_NET_WORKAREA) covers, relative to the screen's corner; the whole
    // screen where no window manager sets one.
    RECT workArea(const SDL_Rect& screen) const;
    // The X screen's present size (it changes when outputs are added or resized).
    SDL_Rect rootSize() const;
    // The work area or the screen may have changed since last asked.
    bool areaMayHaveChanged();
    // Rings the desktop's bell.
    void bell();
    // Whether the key (an X key code) is down on the keyboard now, as the server knows it,
    // whichever window has the keyboard or none.
    bool isKeyDown(unsigned keyCode) const;

    // The X window that shows an SDL window, or 0.
    static unsigned long windowOf(SDL_Window* window);
    // Readies an SDL window whose X window another program destroyed to be let go: letting go
    // hides it first, and SDL then waits for the X server to say it was unmapped, which it
    // never says of a window that is gone. That word is given now, in the server's place.
    static void prepareToLetGo(SDL_Window* window);
    // Hands the move (edge 0) or the sizing (a WMSZ_ edge) of a window whose caption or border
    // the left button holds to the window manager. False when no window manager offers it or
    // the button is up already; the window system's own loop then goes on.
    static bool moveSizeByWindowManager(SDL_Window* window, int edge);
    static DesktopXEvent understand(const SDL_SysWMEvent& event);
    // Tells the program that drags over `window` that a drop there would not be taken, so that
    // it shows the refusal and does not drop. SDL answers every position with a yes of its own;
    // this answer follows SDL's on the same connection, so the dragging program hears it last.
    static void refuseDrop(SDL_Window* window, unsigned long source);

private:
    explicit DesktopX11(_XDisplay* display);
    _XDisplay* m_display = nullptr;
    unsigned long m_workAreaAtom = 0;
    unsigned long m_currentDesktopAtom = 0;
};

} // namespace platform::display
