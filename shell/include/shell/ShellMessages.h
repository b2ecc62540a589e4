#pragma once

// Messages between the shell's windows and its workers.

#include "platform/user.h"

// From the metadata worker to the list: a record has been read (wParam its row, lParam the
// record).
constexpr UINT WM_IMAGEDATA_READ = WM_APP + 1000;
// From the thumbnail worker to the list: pictures wait in the worker's queue.
constexpr UINT WM_THUMBNAILS_READY = WM_APP + 1001;
// From the preview bar's picture worker to the bar: the picture asked for is ready.
constexpr UINT WM_PREVIEW_PICTURE_READY = WM_APP + 1010;
// From the preview bar's full-view worker to the bar: the picture for the full-size pop-up is
// ready.
constexpr UINT WM_PREVIEW_FULL_VIEW_READY = WM_APP + 1021;
