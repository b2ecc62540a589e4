#pragma once

// Measuring and drawing runs of text in a device context with its selected font.

#include "FontEngine.h"
#include "Raster.h"

#include <string>
#include <vector>

namespace platform::gdi {

// UTF-8 (bytes that are not UTF-8 are taken as Latin-1) and UTF-16 text as code points;
// a negative length means up to the terminating zero.
std::u32string decodeUtf8(const char* text, int length);
std::u32string decodeUtf16(const WCHAR* text, int length);

// The context's font at its device size.
std::shared_ptr<RealizedFont> fontOf(const DeviceContext& dc);

// Lengths between device pixels and logical units.
int lengthToLogical(const DeviceContext& dc, int pixels, bool vertical);

// Device-pixel advances of each character, with the character extra and the justification
// that SetTextJustification asked for spread over the break characters (spaces).
std::vector<int> advances(const DeviceContext& dc, RealizedFont& font, const std::u32string& text);

// Draws glyphs with their top-left reference at a surface point (top of the cell), in the text
// colour, blending anti-aliased edges; characters flagged in `underlined` get a line. The
// background is not painted. Clipped to the context and to `clip` when given.
void drawGlyphs(DeviceContext& dc, RealizedFont& font, int x, int top, const std::u32string& text,
    const std::vector<int>& advance, const Region* clip, const std::vector<bool>* underlined);

} // namespace platform::gdi
