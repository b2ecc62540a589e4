#pragma once

// The system folder that programs written for the desktop API look into for its own tools.

#include "platform/wintypes.h"

// Copies the folder's path (without a trailing separator) and returns its length. When the
// buffer is too small, or absent, nothing is copied and the size needed, terminator included,
// is returned.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
inline UINT GetWindowsDirectory(LPSTR buffer, UINT size)
{
    return GetWindowsDirectoryA(buffer, size);
}
