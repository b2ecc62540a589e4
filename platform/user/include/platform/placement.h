#pragma once

// Where top-level windows go: on the work area of the screen, the part the desktop leaves to
// programs. A dialog, a message box or a pop-up is centred over its owner and then moved
// inside the work area, so that no caption, close box or corner of it is ever out of reach.

#include "platform/user.h"

namespace platform::user {

// The work area in screen coordinates (SystemParametersInfo with SPI_GETWORKAREA).
RECT workArea();

// A window of `size` centred over `over`'s window rectangle (over the work area when `over`
// is null, hidden or minimised), moved inside the work area.
RECT centredOnWorkArea(SIZE size, HWND over);

// The rectangle moved, keeping its size, so that it lies inside the work area; one larger
// than the work area keeps its top-left corner, where the caption and system menu are, in it.
RECT insideWorkArea(RECT rect);

} // namespace platform::user
