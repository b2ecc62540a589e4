#pragma once

#include "platform/gdi_surface.h"

#include <string>

namespace platform::display {

// Writes part of a 32-bit surface as an 8-bit RGB PNG file; false when it cannot.
bool writePng(const gdi::Surface& surface, RECT area, const std::string& path);

} // namespace platform::display
