#pragma once

// The permanent map of window objects, and the temporary wrappers of foreign windows.

#include "platform/afx/Wnd.h"

namespace platform::afx {

CWnd* permanentWindow(HWND window);
void addPermanentWindow(HWND window, CWnd* object);
void removePermanentWindow(HWND window);
CWnd* temporaryWindow(HWND window);

} // namespace platform::afx
