#pragma once

// CS_SAVEBITS: a pop-up keeps the screen under it while it shows and puts it back when it
// hides, so that what lies beneath need not paint again. The copy is worth keeping only while
// it is what the windows beneath would show: it is taken from a finished screen, and given up
// as soon as another window draws where it lies (the pop-up's hiding then repaints instead).

#include "Window.h"

namespace platform::user {

// Keeps the screen pixels under a top-level window (its rectangle on the screen).
void saveBitsUnder(Window& window);
// Puts kept pixels back and forgets them; false when there were none to put back.
bool restoreBitsUnder(Window& window);
// A window is about to draw within `reach` (screen coordinates): pop-ups other than the window
// itself, or the top-level window it belongs to, forget what they kept there.
void forgetSavedBitsUnder(HWND drawer, HRGN reach);

} // namespace platform::user
