#pragma once

// Bounds on every number the tooltip takes from text. Tooltip text is built from record fields,
// and records come from the metadata of pictures, so each value is clamped where it is parsed:
// no size, count or depth read from text can overflow arithmetic or make an allocation grow
// without bound.

#include <cstddef>

namespace tooltip {

// Lengths in pixels (margins, paddings, border widths, rule widths and thickness), picture,
// frame, table and cell sizes, after percentages are resolved.
constexpr int kMinLength = 0;
constexpr int kMaxLength = 4096;

// Font heights in pixels.
constexpr int kMinFontHeight = 1;
constexpr int kMaxFontHeight = 256;

// Repeat counts of "br" and "t".
constexpr int kMinRepeat = 0;
constexpr int kMaxRepeat = 100;

// Column and row spans of table cells.
constexpr int kMinSpan = 1;
constexpr int kMaxSpan = 64;

// Levels of the style stack and of nested tags; an opening tag beyond them is ignored.
constexpr int kMaxNesting = 256;

// Bytes of a font family name (what a font description holds); a longer one is cut.
constexpr size_t kMaxFaceName = 31;
// Bytes of a link target, picture or library file name, or background picture; a longer value
// is ignored. Each level of the style stack holds a copy, so these bound its memory.
constexpr size_t kMaxTextValue = 4096;

// Pixels of one effect picture: the largest width times the largest height.
constexpr long long kMaxPictureArea = static_cast<long long>(kMaxLength) * kMaxLength;

constexpr int clampValue(long long value, int low, int high)
{
    return value < low ? low : value > high ? high : static_cast<int>(value);
}

} // namespace tooltip
