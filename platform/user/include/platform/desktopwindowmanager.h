#pragma once

// What the window system learns from the desktop's window manager and leaves to it: the screen
// and the work area that panels and docks leave free, and the dragging of a top-level window
// by its caption or border. The desktop display tells and asks through these; tests stand in.

#include "platform/usertypes.h"

#include <functional>

namespace platform::user {

// The desktop's screen size and work area, at start and whenever they change: the metrics
// follow, the virtual screen takes a new size, and maximized windows fill the new work area.
void setDesktopArea(int width, int height, const RECT& workArea);

// Asked when the left button holds a top-level window's caption (edge 0) or border (a WMSZ_
// edge) and the pointer has moved further than a click's wobble: true when the window manager
// takes the drag over (the window system's own loop then ends, and the release of the button
// comes as input); false leaves the window system to follow the mouse itself, as it does while
// nothing is set. resetWindowSystem clears it.
using DesktopMoveSize = std::function<bool(HWND window, WPARAM edge)>;
void setDesktopMoveSize(DesktopMoveSize takeOver);
bool moveSizeByDesktop(HWND window, WPARAM edge);

} // namespace platform::user
