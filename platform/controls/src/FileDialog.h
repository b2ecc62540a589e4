#pragma once

// The explorer-style file dialog behind GetOpenFileName and GetSaveFileName: the folder's
// contents in a list view, a file name edit, a type filter, and the owner's hook as a child
// dialog that hears the CDN_ notifications and may send CDM_ messages.

#include "platform/commondialogs.h"

namespace platform::controls {

BOOL runFileDialog(OPENFILENAMEA& request, bool save);
// Sets what CommDlgExtendedError answers on this thread.
void setCommonDialogError(DWORD error);

} // namespace platform::controls
