#pragma once

// What the desktop's keys are called in the window system.

#include <SDL.h>

namespace platform::display {

// The virtual-key code of a key of the desktop, or 0 for a key the window system has no name for.
// Letters and digits come from the key's meaning in the desktop's layout, other keys from
// where they sit.
int virtualKeyOf(SDL_Keycode key, SDL_Scancode place);

} // namespace platform::display
