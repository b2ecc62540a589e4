#pragma once

// The registered messages between the record window and its pages.

#include "platform/user.h"

// From a page to the record window, posted on the first edit after a load (wParam 0, lParam 0).
extern const UINT WM_IMAGEDATA_CHANGED;
// From a page to the record window: show another record (wParam the record).
extern const UINT WM_SHOWIMGPROP;

// From the picture canvas to its page, all posted (lParam 0): the selected region changed
// (wParam the region or 0); a region was drawn, so the list is filled again; a region
// changed; a region was double-clicked (wParam the region).
extern const UINT WM_SELECTMULTIMAPITEM;
extern const UINT WM_REFRESHMULTMAPLIST;
extern const UINT WM_MULTIMAPCHANGED;
extern const UINT WM_OPENMULTIMAPITEM;

// From the record window's picture worker to the window that asked (the sheet, or a canvas
// with a decode of its own): the picture is ready.
constexpr UINT WM_RECORD_PICTURE_READY = WM_APP + 1020;
