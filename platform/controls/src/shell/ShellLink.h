#pragma once

#include "platform/shell.h"

namespace platform::controls {

// A new shell link object with one reference, as the class factory hands it out.
IUnknown* newShellLink();

} // namespace platform::controls
