#pragma once

// The size a picture is shrunk to so that it fits a box, keeping its proportions; a side that
// would round to nothing keeps one pixel, so the result always fits. A picture that fits
// already keeps its size.

#include "platform/wintypes.h"

#include <algorithm>

inline SIZE FitInBox(LONG width, LONG height, LONG boxWidth, LONG boxHeight)
{
    if (width <= boxWidth && height <= boxHeight)
        return SIZE{width, height};
    const double w = width, h = height, W = boxWidth, H = boxHeight;
    const double f = h * (W / H) > w ? H / h : W / w;
    return SIZE{std::max<LONG>(1, static_cast<LONG>(w * f)), std::max<LONG>(1, static_cast<LONG>(h * f))};
}
