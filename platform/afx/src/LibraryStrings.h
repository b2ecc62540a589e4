#pragma once

// The texts the class library brings itself, in the interface language.

#include "platform/wintypes.h"

namespace platform::afx {
// The text of one of the library's own string ids, or null.
const char* libraryString(UINT id);
} // namespace platform::afx
