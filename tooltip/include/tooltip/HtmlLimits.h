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

// Records of one layout: lines, tables with their cells, link areas and animated strips. What
// lies beyond is not laid out (lines, tables) or not recorded (areas, strips), in both passes alike.
constexpr size_t kMaxLines = 65536;
constexpr size_t kMaxTables = 4096;
constexpr size_t kMaxTableCells = 262144; // all tables of a text together
constexpr int kMaxTableRows = 1024;
constexpr int kMaxTableColumns = 256;
constexpr int kMaxTableDepth = 16; // a table nested deeper is skipped whole
constexpr size_t kMaxLinkAreas = 65536;
constexpr size_t kMaxAnimations = 4096;
// Fonts one pass makes; a style asking for another keeps the font in use.
constexpr size_t kMaxPassFonts = 64;
// Fonts a drawer keeps between passes; past them, those the current pass does not use go.
constexpr size_t kMaxKeptFonts = 2 * kMaxPassFonts;
// Layout coordinates (pixels from the top left of a pass): positions and sizes saturate here.
constexpr int kMaxCoordinate = 1 << 26;
// Bytes of a picture file or table background read from disk.
constexpr long long kMaxPictureFile = 16LL * 1024 * 1024;

// Pixels of one effect picture: the largest width times the largest height.
constexpr long long kMaxPictureArea = static_cast<long long>(kMaxLength) * kMaxLength;

constexpr int clampValue(long long value, int low, int high)
{
    return value < low ? low : value > high ? high : static_cast<int>(value);
}

} // namespace tooltip
