#pragma once

// Operations the parts of the window system share.

#include "Window.h"

namespace platform::user {

// Lifetime.
void finalDestroyWindow(HWND window);

// Geometry.
MINMAXINFO defaultMinMaxInfo(const Window& window);
// WM_SIZE and WM_MOVE with the window's present client size and position.
void sendSizeAndMove(HWND window);
// The screen area a shown window covers (its rectangle within its ancestors' client areas
// and its own region); empty when it is not shown.
HRGN coveredArea(const Window& window);

// Keeps the screen pixels a CS_SAVEBITS window is about to cover.
void saveScreenUnder(Window& window);
// A menu is being tracked (its loop reads the input itself).
bool inMenuLoop();

// The mouse moves (edge 0) or sizes (a WMSZ_ edge) a window until its button comes up.
void runMoveSizeLoop(HWND window, WPARAM edge);

// Focus and activation.
void activateWindow(HWND window, WPARAM how);
void activateAnotherThan(HWND window);
// Clears every reference the window system keeps to a window about to go.
void forgetWindow(HWND window);

} // namespace platform::user
