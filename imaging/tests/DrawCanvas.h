#pragma once

// The canvas the picture tests draw into, and a palette entry as a colour.

#include "platform/TestCanvas.h"

#include <cstdint>

using DrawCanvas = TestCanvas;

inline COLORREF ColourRef(const RGBQUAD& c)
{
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}
