#pragma once

// A folder's item list read into a buffer of any size, for paths as long as the system
// allows (the common call stops at MAX_PATH bytes).

#include "platform/commondialogs.h"

// The native path of a folder's item list into a buffer of `size` bytes; `options` is 0.
// FALSE, with an empty text, when the list names no folder or the path does not fit.
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPSTR path, DWORD size, int options);
