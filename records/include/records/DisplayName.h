#pragma once

// How a file's name or path is shown.

#include <string>

// Each name of the path: UTF-8 as it is; any other bytes read as Windows-1252, the encoding old
// archives' names mostly have. The file itself is still reached by its bytes.
std::string DisplayName(const std::string& bytes);
