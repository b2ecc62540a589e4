#pragma once

// The screen's size and its work area (the part that panels and docks leave free), from which
// the screen, virtual screen, full-screen, maximized (the work area's own size) and tracking
// metrics follow.

#include "platform/gditypes.h"

namespace platform::gdi {

// The work area is cut to the screen; none left is the whole screen. The virtual screen's
// pixels are not touched. resetSystemSettings puts back 1024 x 768 with no panels.
void setScreenArea(int width, int height, const RECT& workArea);
RECT workArea();

} // namespace platform::gdi
