#pragma once

// How the desktop names the program's windows to other programs on it ("x11:<id>"), so that a
// dialog another program shows for us (the desktop portal's file chooser) stays with its window.

#include "platform/usertypes.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::user {

// Installed by the desktop display; none on a headless display.
using DesktopWindowNamer = std::function<std::string(HWND topLevel)>;
void setDesktopWindowNamer(DesktopWindowNamer namer);

// The name of the top-level window that holds `window` ("" where the desktop gives none), or
// nothing when the windows are on no desktop.
std::optional<std::string> desktopWindowName(HWND window);

} // namespace platform::user
