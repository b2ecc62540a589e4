#pragma once

#include "platform/wintypes.h"

#include <array>

// The library's standard palettes for 4- and 8-bit pictures.
const std::array<RGBQUAD, 16>& StandardPalette16();
const std::array<RGBQUAD, 256>& StandardPalette256();
