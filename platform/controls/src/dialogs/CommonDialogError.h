#pragma once

#include "platform/wintypes.h"

namespace platform::controls {

// What CommDlgExtendedError answers next on this thread: 0 for success or cancel.
void setCommonDialogError(DWORD error);

} // namespace platform::controls
