#pragma once

// The name by which other programs on the desktop refer to one of our windows.

#include <string>

struct SDL_Window;

namespace platform::display {

// "x11:" and the window's X id in hexadecimal; empty for no window or another window system.
std::string nameOfDesktopWindow(SDL_Window* window);

} // namespace platform::display
