#pragma once

// Which pixels shapes cover: rows of spans for filled shapes, and the pixels of lines.

#include "Region.h"

#include <vector>

namespace platform::gdi {

// The pixels of an ellipse inside the box (right and bottom exclusive).
Region ellipseRegion(int left, int top, int right, int bottom);
// A rectangle with corners rounded by ellipses of the given width and height.
Region roundRectRegion(int left, int top, int right, int bottom, int width, int height);
// Polygons sampled at pixel centres, with ALTERNATE or WINDING filling.
Region polygonRegion(const std::vector<std::vector<POINT>>& polygons, int fillMode);

// The pixels of a line from a to b, the last one included or not.
void linePixels(POINT a, POINT b, bool includeLast, std::vector<POINT>& out);
// A region of single pixels (duplicates allowed).
Region pixelRegion(std::vector<POINT> pixels);

} // namespace platform::gdi
