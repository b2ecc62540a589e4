#pragma once

#include "platform/user.h"

namespace platform::user {

// A press on the frame: the scroll bars answer with WM_HSCROLL or WM_VSCROLL.
LRESULT onNonClientButtonDown(HWND window, WPARAM hit, LPARAM screenPoint);

} // namespace platform::user
