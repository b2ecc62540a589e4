#pragma once

// The message by which a record window's page asks its main window to follow a link.

#include "platform/user.h"

// Posted to the main window that opened the record window: wParam the item's CLinkData,
// lParam the record that holds the item. The main window opens a folder target in a further
// main window and any other target in a record window; it answers 1.
extern const UINT WM_OPENKAVELLINK;
