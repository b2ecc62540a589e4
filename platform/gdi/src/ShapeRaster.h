#pragma once

// Which pixels shapes cover: rows of spans for filled shapes, and the pixels of lines.

#include "Region.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::gdi {

// Rows outside the clip box are never visited: a shape far larger than the surface costs
// what its visible rows cost. Within the box the pixels are those of the whole shape.
inline constexpr RECT kNoClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

// The pixels of an ellipse inside the box (right and bottom exclusive).
Region ellipseRegion(int left, int top, int right, int bottom, const RECT& clip = kNoClip);
// A rectangle with corners rounded by ellipses of the given width and height.
Region roundRectRegion(
    int left, int top, int right, int bottom, int width, int height, const RECT& clip = kNoClip);
// Polygons sampled at pixel centres, with ALTERNATE or WINDING filling.
Region polygonRegion(
    const std::vector<std::vector<POINT>>& polygons, int fillMode, const RECT& clip = kNoClip);

// Walks the pixels of a line from a to b, the last one included or not, calling visit with
// each pixel's index along the line and its position, for the pixels inside the clip box
// only; answers the number of pixels of the whole line. Indices let styled pens keep their
// pattern across the pixels that were not visited.
int64_t walkLine(POINT a, POINT b, bool includeLast, const RECT& clip,
    const std::function<void(int64_t index, POINT pixel)>& visit);
// A region of single pixels (duplicates allowed).
Region pixelRegion(std::vector<POINT> pixels);

} // namespace platform::gdi
