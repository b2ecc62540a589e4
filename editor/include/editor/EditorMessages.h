#pragma once

// The registered messages between the record window and its pages.

#include "platform/user.h"

// From a page to the record window, posted on the first edit after a load (wParam 0, lParam 0).
extern const UINT WM_IMAGEDATA_CHANGED;
// From a page to the record window: show another record (wParam the record).
extern const UINT WM_SHOWIMGPROP;
