#pragma once

// Runs the dialect over a text the way a layout pass does, recording the style in force for
// every stretch of plain text.

#include "tooltip/HtmlDrawer.h"

#include <string>
#include <vector>

struct StyledText {
    std::string text;
    HtmlStyle style;
};

inline std::vector<StyledText> runStyles(CHtmlDrawer& drawer, std::string text)
{
    std::vector<StyledText> pieces;
    drawer.PrepareText(text);
    drawer.BeginStyles();
    size_t pos = 0;
    std::string plain, tag, name, attributes, styleName;
    bool closing = false;
    while (CHtmlDrawer::SearchNextTag(text, pos, plain, tag)) {
        if (!plain.empty())
            pieces.push_back({plain, drawer.GetCurrentStyle()});
        if (tag.empty())
            continue;
        CHtmlDrawer::GetTagName(tag, name, attributes);
        const int code = drawer.GetTagCode(name, styleName, closing);
        if (code != HtmlTag::Unknown)
            drawer.StoreRestoreStyle(code, styleName, closing, attributes);
    }
    return pieces;
}

// The plain text a pass shows, tags removed.
inline std::string plainText(CHtmlDrawer& drawer, std::string text)
{
    std::string shown;
    for (const auto& piece : runStyles(drawer, std::move(text)))
        shown += piece.text;
    return shown;
}
