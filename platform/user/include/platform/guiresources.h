#pragma once

// The number of drawing and window-system objects the program holds, as the desktop counts
// them per process: drawing objects (contexts, bitmaps, pens, brushes, fonts, regions,
// palettes) and user objects (windows, menus, icons and cursors, hooks, accelerator tables).

#include "platform/user.h"

constexpr DWORD GR_GDIOBJECTS = 0;
constexpr DWORD GR_USEROBJECTS = 1;

// The pseudo handle of the program's own process; the only process GetGuiResources knows.
HANDLE GetCurrentProcess();
// 0 for another process or an unknown kind.
DWORD GetGuiResources(HANDLE process, DWORD flags);
