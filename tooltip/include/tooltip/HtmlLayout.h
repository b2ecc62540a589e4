#pragma once

// The records a measure pass of the HTML drawer writes and its draw passes read back: one per
// line, one per table with a record per grid position, one per drawn piece of a link and one per
// animated image strip.

#include "platform/wintypes.h"

#include <string>
#include <vector>

// One line of the whole text.
struct HtmlLineInfo {
    int width = 0; // pixels, without the percentage part
    int height = 0; // while built, the ascent; once ended, ascent plus descent
    int descent = 0;
    int percentWidth = 0; // the percentages of rules with a "%" width on this line
    int alignment = 0; // HtmlHorzAlign of the last item placed
    int breakCount = 0; // spaces in the line's text
    int justify = 0; // 1 when the line ended because the next item did not fit
};

// A grid position of a table: a cell, or one covered by another cell's span.
struct HtmlCellInfo {
    static constexpr int kCovered = -1;
    int columnSpan = 1; // kCovered for a position another cell spans
    int rowSpan = 1;
    int contentWidth = 0;
    int contentHeight = 0;
    int neededWidth = 0; // with border and padding
    int neededHeight = 0;
    int fixedWidth = 0; // 1 when the cell asked for a width

    bool IsCovered() const { return columnSpan == kCovered; }
};

struct HtmlTableInfo {
    std::vector<std::vector<HtmlCellInfo>> grid; // rows of columns
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<int> fixedColumns; // 1 when a cell of the column asked for a width
};

// Values of HtmlLinkArea::kind.
constexpr int kHtmlLinkHref = 1;
constexpr int kHtmlLinkMessage = 2;

// A drawn piece of a link, in the coordinates of the draw pass. Edges are inclusive.
struct HtmlLinkArea {
    RECT rect{};
    int kind = 0;
    int link = -1; // number of the link in the text, from 0
    std::string target;
};

// An image strip that changes its frame on timer ticks.
struct HtmlAnimation {
    int currentFrame = 0;
    int frameCount = 0;
    int tick = 0;
    int ticksPerFrame = 0;
};
