#pragma once

// The folder chooser behind Open Folder.

#include "platform/user.h"

#include <cstddef>

// Lets the user choose a file-system folder, starting at `start` (the current folder when it
// is empty). True with the chosen path in `out` (cut to `size` - 1 bytes); false when the
// user cancels, the item has no path, or `out` is missing or smaller than 260 bytes.
bool BrowseForFolder(HWND owner, const char* start, char* out, size_t size);
