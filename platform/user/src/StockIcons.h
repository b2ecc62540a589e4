#pragma once

// The pictures of the system's own icons (application, error, question, warning, information),
// drawn here at 32x32 in the classic desktop look rather than read from any file.

#include "IconFile.h"

namespace platform::user {

// The picture for one of the IDI_ numbers, or an empty image for any other number.
IconImage stockIconImage(WORD id);

} // namespace platform::user
