#pragma once

// Which display a program runs on: the desktop's when one can be reached, else the headless
// one. KAVEL_DISPLAY=desktop or KAVEL_DISPLAY=headless forces either.

#include "platform/userdisplay.h"

#include <memory>
#include <string>

namespace platform::display {

enum class DisplayKind { Headless, Desktop };

// What the environment asks for; throws std::invalid_argument naming a bad KAVEL_DISPLAY value.
DisplayKind chosenDisplayKind();

// Makes the chosen display and gives it to the window system. A forced desktop that cannot be
// reached throws std::runtime_error; an unforced one falls back to headless.
std::shared_ptr<user::Display> openDisplay();

} // namespace platform::display
