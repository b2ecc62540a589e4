#pragma once

// Update regions and the paint messages made from them.

#include "Window.h"

namespace platform::user {

// The first window of the calling thread (parents before children, top to bottom) that
// needs painting and passes the filter, or null. Windows whose only need is their frame get
// WM_NCPAINT here, as they have no WM_PAINT to wait for.
HWND windowNeedingPaint(HWND filter);
// Adds to a window's update region (client coordinates; null rect: all of it).
void invalidateClient(Window& window, const RECT* rect, bool erase);
void invalidateClientRegion(Window& window, HRGN region, bool erase);
// Marks the frame for WM_NCPAINT and, when the client area is included, all of it.
void invalidateWholeWindow(Window& window);
// Makes every window that shows part of a screen area repaint that part.
void exposeScreenArea(HRGN screenArea);
// The part of the screen a window or its client area shows, after clipping by its
// ancestors, its own region, siblings above and, with WS_CLIPCHILDREN, its children.
HRGN visibleRegion(const Window& window, bool clientOnly, bool clipChildren);
void paintNow(HWND window);
// Paints now, parents before children, what the calling thread's windows (all but `except`
// and its children) wait to paint within a screen area, so that the screen there is finished
// before someone keeps or reads it.
void finishPaintingIn(const RECT& screenArea, HWND except);
// Tells the display what was drawn through window contexts that are still held.
void showHeldDrawing();
// Makes GetDC, GetWindowDC and ReleaseDC of windows the drawing layer's work ours.
void installWindowDCProvider();

} // namespace platform::user
