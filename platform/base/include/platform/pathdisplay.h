#pragma once

// How a path or file name is shown to the user.

#include <string>
#include <string_view>

namespace platform {

// Each name of the path UTF-8 as it is; any other name read as Windows-1252, the encoding old
// archives' names mostly have. The file itself is still reached by its bytes.
std::string PathForDisplay(std::string_view bytes);

} // namespace platform
