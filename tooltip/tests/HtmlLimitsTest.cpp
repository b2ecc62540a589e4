/*
 * Feeds oversized, negative and overlong values to the HTML drawer and checks what it keeps of
 * them: a bound from HtmlLimits.h, a fixed fallback or an empty string. Styles are read through
 * runStyles, which prepares a text, runs the style pass and returns a piece for each stretch of
 * plain text with the style in force there. Image, cell, line and CSS values go straight to the
 * drawer's own parsers. Within a test one drawer serves several passes, so a sheet set for one
 * pass still applies to the next until it is replaced.
 */
#include "tooltip/HtmlLimits.h"
#include "HtmlPass.h"

#include <gtest/gtest.h>

using namespace tooltip;

TEST(HtmlLimits, NumbersFromTextAreClamped)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* html;
        int fontSize;
    };
    const Case fonts[] = {
        {"<font size=100000>x", kMaxFontHeight},
        {"<font size=99999999999999999999px>x", kMaxFontHeight},
        {"<font size=0px>x", kMinFontHeight},
        {"<font size=1000000000%>x", kMaxFontHeight},
        {"<font size=-1000000000%>x", kMinFontHeight},
        {"<span class=big>x", 16},
    };
    // The class rule is tried first and the sheet then put back with nullptr, so the last entry of
    // fonts, which names the same class, must come out at the plain 16.
    drawer.SetCssStyles(".big {font-size:100000pt}");
    EXPECT_EQ(runStyles(drawer, "<span class=big>x")[0].style.fontSize, kMaxFontHeight);
    drawer.SetCssStyles(nullptr);
    for (const auto& c : fonts)
        EXPECT_EQ(runStyles(drawer, c.html)[0].style.fontSize, c.fontSize) << c.html;

    HtmlImageParams image;
    drawer.AnalyseImageParam("width=100000 height=100000% cx=99999 cy=-5", image);
    EXPECT_EQ(image.width, kMaxLength);
    EXPECT_EQ(image.height, kMaxLength);
    EXPECT_EQ(image.frameWidth, kMaxLength);
    // The sign is dropped here, so -5 gives 5, whereas the negative padding further down ends at
    // 0.
    EXPECT_EQ(image.frameHeight, 5);

    EXPECT_EQ(drawer.GetRepeatCount("=100000000"), kMaxRepeat);
    EXPECT_EQ(drawer.GetRepeatCount("=3in"), kMaxRepeat);

    HtmlStyle cell;
    int columns = 0, rows = 0;
    drawer.AnalyseCellParam(
        "colspan=1000 rowspan=0 width=5000 height=99999999999 border=70000", cell, false, columns, rows);
    EXPECT_EQ(columns, kMaxSpan);
    EXPECT_EQ(rows, kMinSpan);
    EXPECT_EQ(cell.width, kMaxLength);
    EXPECT_EQ(cell.height, kMaxLength);
    // Called with false, for a cell, border=70000 gives 1; the table call below passes true and
    // gets the clamped length.
    EXPECT_EQ(cell.borderWidth, 1);
    HtmlStyle table;
    drawer.AnalyseCellParam(
        "cellpadding=99999 cellspacing=1000000in border=70000", table, true, columns, rows);
    // cellspacing lands in margin and cellpadding in padding.
    EXPECT_EQ(table.margin, kMaxLength);
    EXPECT_EQ(table.padding, kMaxLength);
    EXPECT_EQ(table.borderWidth, kMaxLength);

    HtmlStyle style;
    drawer.ApplyCssProperty("margin:99999999999; padding:-5%; border-width:1000000000in", style);
    EXPECT_EQ(style.margin, kMaxLength);
    EXPECT_EQ(style.padding, 0);
    EXPECT_EQ(style.borderWidth, kMaxLength);

    HtmlLineParams line;
    drawer.AnalyseLineParam("width=100000 size=100000", line);
    EXPECT_EQ(line.width, kMaxLength);
    EXPECT_EQ(line.size, kMaxLength);
}

TEST(HtmlLimits, DeepNestingStopsAtTheStackLimit)
{
    CHtmlDrawer drawer;
    std::string html;
    // The openings far outnumber the levels kept, and so do the closings: the surplus ones must
    // leave an empty stack alone.
    for (int i = 0; i < 10000; ++i)
        html += "<i>";
    html += "x";
    for (int i = 0; i < 10000; ++i)
        html += "</i>";
    html += "y";
    const auto pieces = runStyles(drawer, html);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].style.italic, 0) << "256 levels toggle italic an even number of times";
    EXPECT_EQ(pieces[1].style.italic, 0);
    EXPECT_TRUE(drawer.GetStyleStack().empty());

    // Writes the tags in place over blanks: i = 2 fills positions 6 to 8. None is closed, so the
    // stack must still be full after the pass.
    html = std::string(10000 * 3, ' ');
    for (int i = 0; i < 10000; ++i)
        html.replace(static_cast<size_t>(i) * 3, 3, "<b>");
    html += "x";
    EXPECT_EQ(runStyles(drawer, html)[0].style.fontWeight, 900);
    EXPECT_EQ(drawer.GetStyleStack().size(), static_cast<size_t>(kMaxNesting));
}

TEST(HtmlLimits, LongTextValuesAreCutOrIgnored)
{
    CHtmlDrawer drawer;
    const std::string longValue(kMaxTextValue + 1, 'x');
    // A face name of 40 bytes whose 31st byte is inside a two-byte character.
    const std::string face = std::string(30, 'f') + "\xC3\xA9" + std::string(8, 'g');
    const auto pieces = runStyles(drawer, "<a href=" + longValue + "><font face=" + face + ">x");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].style.linkTarget, "");
    // A cut after 31 bytes would keep half of the two-byte character, so the name ends before it.
    EXPECT_EQ(pieces[0].style.fontFamily, std::string(30, 'f'));

    HtmlImageParams image;
    drawer.AnalyseImageParam("file=" + longValue + " srcdll=" + longValue, image);
    EXPECT_EQ(image.file, "");
    EXPECT_EQ(image.library, "");
    HtmlStyle table;
    int columns = 0, rows = 0;
    drawer.AnalyseCellParam("background=" + longValue, table, true, columns, rows);
    EXPECT_EQ(table.backgroundImage, "");

    // A link target at the limit is kept, and the stack's copies of it stay within the levels.
    const std::string target(kMaxTextValue, 'y');
    std::string html = "<a href=" + target + ">";
    for (int i = 0; i < 1000; ++i)
        html += "<u>";
    const auto deep = runStyles(drawer, html + "z");
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0].style.linkTarget, target);
    EXPECT_EQ(drawer.GetStyleStack().size(), static_cast<size_t>(kMaxNesting));
}
