#pragma once

#include "Window.h"

namespace platform::user {

// The layer's own classes are registered before the first window is made.
void ensureSystemClasses();
// Forgets every window without sending anything (tests start afresh).
void dropAllWindows();
// The pop-up menu and dialog classes, registered with the desktop one.
void registerMoreSystemClasses();

} // namespace platform::user
