/*
 * Pins the rules of the HTML dialect that CHtmlDrawer reads: entities and brackets, nested style
 * levels, attributes, colours, lengths, style sheet rules and the built-in vocabulary. Whole
 * markup strings go through the plainText and runStyles helpers, which give back the shown text or
 * a list of pieces with their styles; other tests hand a short string straight to one parsing
 * step. The drawer keeps state between calls, such as its style sheet, line-break flag, hovered
 * link and enabled flag. Each test therefore builds its own drawer and sets that state before the
 * calls that depend on it.
 */
#include "HtmlPass.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);

} // namespace

TEST(HtmlDialect, EntitiesTagsAndStrayBrackets)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* html;
        const char* shown;
    };
    // A doubled opening bracket stands for one literal bracket, and a single one at the very end
    // of the text is kept. An entity that has been replaced is not replaced again by the same
    // rule, so the double-escaped ampersand loses one layer and stops there. Unknown entities stay
    // as typed.
    const Case cases[] = {
        {"&amp;lt;", "<"}, // "&amp;" goes first, so the result is read again as "&lt;"
        {"a&lt;b", "a<b"},
        {"a<<b", "a<b"},
        {"a<", "a<"},
        {"a<b", "ab"}, // a "<" without ">" vanishes
        {"a<b<<c", "ab<c"},
        {"x&copy;&euro;&trade;&bull;y", "x\xC2\xA9\xE2\x82\xAC\xE2\x84\xA2\xE2\x80\xA2y"},
        {"&nbsp;&quot;&gt;", " \">"},
        {"&amp;amp;", "&amp;"},
        {"&unknown;", "&unknown;"},
        {"<B>x</B>y", "xy"},
        {"<>x", "x"},
        {"caf\xC3\xA9<b>\xE2\x82\xAC</b>", "caf\xC3\xA9\xE2\x82\xAC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(drawer, c.html), c.shown) << c.html;

    // The upper-case tag is taken out of the text but opens no level: a single piece remains, at
    // the normal weight 400.
    const auto pieces = runStyles(drawer, "<B>x</B>");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].style.fontWeight, 400) << "an upper-case tag is not a tag of the dialect";
}

TEST(HtmlDialect, TextPreparationHonoursTheLineBreakFlag)
{
    CHtmlDrawer drawer;
    std::string text = "a\r\nb\tc";
    drawer.PrepareText(text);
    // Carriage return and line feed together make one break, and the tab becomes a t tag, so both
    // reach the parser as ordinary content tags.
    EXPECT_EQ(text, "a<br>b<t>c");

    drawer.SetLineBreak(false);
    text = "a\r\nb\tc";
    drawer.PrepareText(text);
    // With the flag off the line end and the tab are dropped without a blank in their place.
    EXPECT_EQ(text, "abc");
}

TEST(HtmlDialect, StyleLevelsNestAndCloseOnlyTheirOwnLevel)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* html;
        std::vector<int> weights;
        std::vector<int> italics;
    };
    // One b level gives weight 800 and a second inside it 900, while a second i level switches
    // italic off again. In the third case the first closing b meets an open i level and does
    // nothing, so y is still bold and italic; the b level ends at the last closing tag. A closing
    // tag with no level open is ignored too.
    const Case cases[] = {
        {"<b><b>x</b>y</b>z", {900, 800, 400}, {0, 0, 0}},
        {"<i>a<i>b</i>c</i>d", {400, 400, 400, 400}, {1, 0, 1, 0}},
        // A closing tag that is not the innermost level is ignored.
        {"<b><i>x</b>y</i>z</b>w", {800, 800, 800, 400}, {1, 1, 0, 0}},
        {"</b>x<b>y", {400, 800}, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto pieces = runStyles(drawer, c.html);
        // The counts must agree before the loop, which uses one index for the pieces and both
        // expected lists.
        ASSERT_EQ(pieces.size(), c.weights.size()) << c.html;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].style.fontWeight, c.weights[i]) << c.html << " piece " << i;
            EXPECT_EQ(pieces[i].style.italic, c.italics[i]) << c.html << " piece " << i;
        }
    }

    // The closing bottom tag closes an opening vcenter level: both carry "vcenter".
    const auto pieces = runStyles(drawer, "<vcenter>a</bottom>b");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].style.verticalAlign, 1);
    // The value 3 is what applies outside a vertical alignment level; 1 is the middle, and 0, used
    // further down, the top.
    EXPECT_EQ(pieces[1].style.verticalAlign, 3);
}

TEST(HtmlDialect, FontAttributes)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* html;
        int size, weight, italic, underline;
        COLORREF color;
    };
    // A piece starts from size 16, weight 400 and black. A percentage scales the current size, 16
    // x 150 / 100 = 24, but +1 is not relative and gives 8. A plain number is a colour with red in
    // its low byte, so 255 is red. Colour names are case-sensitive, hence the black for the
    // capitalised one. In the style attribute a minus takes a property away and a plus adds it.
    const Case cases[] = {
        {"<font size=3>x", 12, 400, 0, 0, 0},
        {"<font size=+1>x", 8, 400, 0, 0, 0},
        {"<font size=150%>x", 24, 400, 0, 0, 0},
        {"<font size=20px>x", 20, 400, 0, 0, 0},
        {"<font color=#ff0000>x", 16, 400, 0, 0, kRed},
        {"<font color=255>x", 16, 400, 0, 0, kRed},
        {"<font color=red>x", 16, 400, 0, 0, kRed},
        {"<font color=Red>x", 16, 400, 0, 0, 0},
        {"<b><font style=-b+u>x", 16, 400, 0, 1, 0},
        {"<font style=bi>x", 16, 700, 1, 0, 0},
        {"<font weight=bolder>x", 16, 900, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto pieces = runStyles(drawer, c.html);
        ASSERT_EQ(pieces.size(), 1u) << c.html;
        const HtmlStyle& s = pieces[0].style;
        EXPECT_EQ(s.fontSize, c.size) << c.html;
        EXPECT_EQ(s.fontWeight, c.weight) << c.html;
        EXPECT_EQ(s.italic, c.italic) << c.html;
        EXPECT_EQ(s.underline, c.underline) << c.html;
        EXPECT_EQ(s.textColor, c.color) << c.html;
    }

    // The quotes let the font name contain a blank. Naming a background colour also switches the
    // background mode to opaque, and the word transparent switches it back.
    const auto pieces
        = runStyles(drawer, "<font face='Courier New' bkgnd=yellow>x</font><font bkgnd=transparent>y");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].style.fontFamily, "Courier New");
    EXPECT_EQ(pieces[0].style.backgroundMode, OPAQUE);
    EXPECT_EQ(pieces[0].style.backgroundColor, RGB(255, 255, 0));
    EXPECT_EQ(pieces[1].style.backgroundMode, TRANSPARENT);
}

TEST(HtmlDialect, ColourValues)
{
    CHtmlDrawer drawer;
    const COLORREF current = RGB(1, 2, 3);
    struct Case {
        const char* value;
        COLORREF expected;
    };
    // A hash colour needs exactly six hex digits in either case. Other values are tried as
    // numbers, with 0x for hex and a leading 0 for octal, so 010 is 8; the low byte is red, which
    // makes 0xff00 green. A number too large for the type ends as white. What cannot be read
    // leaves the current colour in place.
    const Case cases[] = {
        {"#ff0000", kRed},
        {"#FF0000", kRed},
        {"#f00", current},
        {"#ff00000", current},
        {"#gg0000", current},
        {"red", kRed},
        {"Red", current},
        {"nosuchcolour", current},
        {"", current},
        {"255", kRed},
        {"0xff00", RGB(0, 255, 0)},
        {"010", RGB(8, 0, 0)},
        {"99999999999", 0x00FFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawer.GetStyleColor(c.value, current), c.expected) << '"' << c.value << '"';
}

TEST(HtmlDialect, StyleSheetRulesAndDeclarations)
{
    CHtmlDrawer drawer;
    {
        // The green and the italic come from the built-in sheet, whose class rule is found through
        // the class attribute.
        const auto pieces = runStyles(drawer, "<span class=cpp-comment>x</span>");
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].style.textColor, kGreen);
        EXPECT_EQ(pieces[0].style.italic, 1);
    }
    {
        // A value with a blank before ";" names no colour.
        HtmlStyle style;
        style.textColor = kRed;
        drawer.ApplyCssProperty("color:black ;", style);
        EXPECT_EQ(style.textColor, kRed);
        drawer.ApplyCssProperty("color:black;", style);
        EXPECT_EQ(style.textColor, RGB(0, 0, 0));
    }
    {
        HtmlStyle style;
        // Property names match in any case, one text-decoration may list several values, and the
        // last declaration needs no semicolon. Oblique counts as italic.
        drawer.ApplyCssProperty(
            "Font-Family: \"Courier New\"; FONT-WEIGHT:bold; text-decoration: underline, overline;"
            " text-align:right; vertical-align:top; text-transform:uppercase; margin:5px;"
            " padding:1; font-style:oblique; background-color:#010203",
            style);
        // Values are lower-cased together with the names, unlike the face attribute of a font tag,
        // which keeps its capitals.
        EXPECT_EQ(style.fontFamily, "courier new");
        EXPECT_EQ(style.fontWeight, 700);
        EXPECT_EQ(style.underline, 1);
        EXPECT_EQ(style.overline, 1);
        EXPECT_EQ(style.horizontalAlign, 2);
        EXPECT_EQ(style.verticalAlign, 0);
        EXPECT_EQ(style.textTransform, 1);
        EXPECT_EQ(style.margin, 5);
        EXPECT_EQ(style.padding, 1);
        EXPECT_EQ(style.italic, 1);
        EXPECT_EQ(style.backgroundMode, OPAQUE);
        EXPECT_EQ(style.backgroundColor, RGB(1, 2, 3));
    }

    // A sheet of its own replaces the built-in rules; selectors and properties are read lower-cased.
    drawer.SetCssStyles("H1 {Color:#00ff00}\r\nbad rule without braces");
    {
        // The class rule is gone with the built-in sheet, so the second piece falls back to plain
        // black. The line without braces is skipped and does not spoil the rule before it.
        const auto pieces = runStyles(drawer, "<h1>x</h1><span class=cpp-comment>y</span>");
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[0].style.textColor, RGB(0, 255, 0));
        EXPECT_EQ(pieces[1].style.textColor, RGB(0, 0, 0));
        EXPECT_EQ(pieces[1].style.italic, 0);
    }
    // The sheet is handed back exactly as it was given; lower-casing affects the lookup alone.
    EXPECT_EQ(drawer.GetCssStyles(), "H1 {Color:#00ff00}\r\nbad rule without braces");

    // Sheets set in turn, each again after another and after itself, keep only their own rules.
    const char* own = ".x {color:#ff0000}";
    for (const char* sheet :
        {own, own, static_cast<const char*>(nullptr), static_cast<const char*>(nullptr), own}) {
        // A null sheet brings the built-in rules back. The h1 check also catches a leftover from
        // the sheet set earlier in this test, which had an h1 rule of its own.
        drawer.SetCssStyles(sheet);
        EXPECT_EQ(drawer.GetStyleRule(".x") != nullptr, sheet != nullptr);
        EXPECT_EQ(drawer.GetStyleRule("pre") != nullptr, sheet == nullptr);
        EXPECT_EQ(drawer.GetStyleRule("h1") != nullptr, sheet == nullptr);
    }
}

TEST(HtmlDialect, BordersAndCells)
{
    CHtmlDrawer drawer;
    {
        HtmlStyle style;
        style.borderStyle = 1;
        style.borderWidth = 2;
        // Style and width are kept consistent: width 0 removes the border style, and choosing a
        // style while the width is 0 raises the width to 1.
        drawer.ApplyCssProperty("border-width:0", style);
        EXPECT_EQ(style.borderStyle, 0);
        drawer.ApplyCssProperty("border-style:dashed", style);
        EXPECT_EQ(style.borderWidth, 1);
        // The words thin and thick are steps of two from the width reached so far: thin takes 8
        // down to 6, and thick below takes 6 back up to 8. The order of the declarations therefore
        // matters.
        drawer.ApplyCssProperty("border-width:8px; border-width:thin", style);
        EXPECT_EQ(style.borderWidth, 6);
        drawer.ApplyCssProperty("border-width:thick", style);
        EXPECT_EQ(style.borderWidth, 8);
    }
    struct Case {
        const char* attributes;
        bool table;
        int borderStyle, borderWidth, columnSpan, rowSpan;
    };
    // The border number sets the width for a table, whereas a cell gets width 1 from the same
    // text. A borderstyle that follows puts the width back to 1, so the dotted table loses its 3.
    // Spans that are not given count as 1.
    const Case cases[] = {
        {"border=3 borderstyle=dotted", true, 3, 1, 1, 1},
        {"border=3", true, 1, 3, 1, 1},
        {"border=3", false, 1, 1, 1, 1},
        {"borderstyle=solid", true, 1, 1, 1, 1},
        {"border=0 borderstyle=none", true, 0, 0, 1, 1},
        {"colspan=2 rowspan=3", false, 0, 0, 2, 3},
        {"", false, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        HtmlStyle style;
        // Both spans start at 0, so a 1 in the result must come from the call.
        int columns = 0, rows = 0;
        drawer.AnalyseCellParam(c.attributes, style, c.table, columns, rows);
        EXPECT_EQ(style.borderStyle, c.borderStyle) << c.attributes;
        EXPECT_EQ(style.borderWidth, c.borderWidth) << c.attributes;
        EXPECT_EQ(columns, c.columnSpan) << c.attributes;
        EXPECT_EQ(rows, c.rowSpan) << c.attributes;
    }

    HtmlStyle table;
    int columns = 0, rows = 0;
    drawer.AnalyseCellParam(
        "cellpadding=4 cellspacing=3 bgcolor=red bgeffect=hgradient bgmidcolor=#00ff00 "
        "bgendcolor=blue align=center valign=middle width=200 height=20 background=back.bmp "
        "bordercolorlight=white bordercolordark=black",
        table, true, columns, rows);
    // Cellpadding lands in margin and cellspacing in padding, which is easy to swap when editing
    // the parser.
    EXPECT_EQ(table.margin, 4);
    EXPECT_EQ(table.padding, 3);
    EXPECT_EQ(table.backgroundColor, kRed);
    // The effect names become the numeric codes that FillEffect takes; hgradient is 1.
    EXPECT_EQ(table.backgroundEffect, 1);
    EXPECT_EQ(table.backgroundMiddleColor, RGB(0, 255, 0));
    EXPECT_EQ(table.backgroundEndColor, RGB(0, 0, 255));
    EXPECT_EQ(table.horizontalAlign, 1);
    EXPECT_EQ(table.verticalAlign, 1);
    EXPECT_EQ(table.width, 200);
    EXPECT_EQ(table.height, 20);
    EXPECT_EQ(table.backgroundImage, "back.bmp");
    EXPECT_EQ(table.borderColorLight, RGB(255, 255, 255));

    // bgcolor turns "no effect" into a solid fill, and only that.
    HtmlStyle cell;
    drawer.AnalyseCellParam("bgcolor=red", cell, false, columns, rows);
    EXPECT_EQ(cell.backgroundEffect, 0);
}

TEST(HtmlDialect, ContentTagsAndTheirCounts)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* tag;
        int code;
        bool closing;
        int count;
    };
    const Case cases[] = {
        {"br=3", HtmlTag::Break, false, 3},
        {"br=0", HtmlTag::Break, false, 1},
        {"br", HtmlTag::Break, false, 1},
        {"/br", HtmlTag::Break, true, 1},
        {"t=2", HtmlTag::Tab, false, 2},
        {"hr", HtmlTag::Rule, false, 1},
    };
    for (const auto& c : cases) {
        std::string name, attributes, styleName;
        bool closing = false;
        // The tag goes through three steps: GetTagName splits it into name and attributes,
        // GetTagCode turns the name into a code and reports a closing slash, and GetRepeatCount
        // reads the number. A missing count and a count of 0 both give 1, so a tag takes effect at
        // least once.
        CHtmlDrawer::GetTagName(c.tag, name, attributes);
        EXPECT_EQ(drawer.GetTagCode(name, styleName, closing), c.code) << c.tag;
        EXPECT_EQ(closing, c.closing) << c.tag;
        EXPECT_TRUE(styleName.empty()) << c.tag << ": content tags open no level";
        EXPECT_EQ(drawer.GetRepeatCount(attributes), c.count) << c.tag;
    }

    HtmlImageParams image;
    drawer.AnalyseImageParam(
        "idres=7 index=2 mask=#00ff00 style=gds hotstyle=l width=50% height=20 cx=16 cy=8 "
        "file='a b.bmp' speed=3",
        image);
    EXPECT_EQ(image.resourceId, 7);
    EXPECT_EQ(image.index, 2);
    EXPECT_EQ(image.useMask, 1);
    EXPECT_EQ(image.maskColor, RGB(0, 255, 0));
    // Each letter of the style adds one flag, so the three letters give three bits. The values 1,
    // 2 and 4 are the image flags for grey, darker and lighter in the drawing tests.
    EXPECT_EQ(image.style, 1 | 2 | 512);
    EXPECT_EQ(image.hotStyle, 4);
    // A percentage is stored as the bare number with a separate marker, so width alone does not
    // tell 50 pixels from 50 percent.
    EXPECT_EQ(image.width, 50);
    EXPECT_EQ(image.widthPercent, 1);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(image.heightPercent, 0);
    EXPECT_EQ(image.frameWidth, 16);
    EXPECT_EQ(image.file, "a b.bmp");
    EXPECT_EQ(image.speed, 3);

    HtmlLineParams line;
    drawer.AnalyseLineParam("width=50% size=3 color=red", line);
    EXPECT_EQ(line.width, 50);
    EXPECT_EQ(line.widthPercent, 1);
    EXPECT_EQ(line.size, 3);
    EXPECT_EQ(line.color, kRed);

    // Both idres and iddll feed the one result; with both present the later iddll counts. No
    // attributes give 0.
    EXPECT_EQ(drawer.AnalyseStringParam("idres=12 srcdll=x.dll iddll=13"), 13);
    EXPECT_EQ(drawer.AnalyseStringParam(""), 0);
}

TEST(HtmlDialect, AttributesAndLinks)
{
    std::string name, value;
    size_t pos = 0;
    // Covers both kinds of quotes, a name without a value, blanks around the equals sign, and a
    // quote left open, whose value runs to the end of the text.
    const std::string text = "a='x y' b=\"z\" c d = e f=\"open";
    const std::pair<const char*, const char*> expected[]
        = {{"a", "x y"}, {"b", "z"}, {"c", ""}, {"d", "e"}, {"f", "open"}};
    for (const auto& [n, v] : expected) {
        // The call moves pos past what it has read, so the expected pairs must stand in text
        // order; once the text is used up it returns false.
        ASSERT_TRUE(CHtmlDrawer::GetNextAttribute(text, pos, name, value));
        EXPECT_EQ(name, n);
        EXPECT_EQ(value, v);
    }
    EXPECT_FALSE(CHtmlDrawer::GetNextAttribute(text, pos, name, value));

    CHtmlDrawer drawer;
    // Links are counted from 0, so 1 is the second link. It has to be set before the run, because
    // the hover style is chosen while the tags are read.
    drawer.SetHoveredLink(1);
    const auto pieces = runStyles(drawer, "<a href=http://x>a</a><a msg=7>b</a><a>c</a>");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].style.linkKind, 1);
    EXPECT_EQ(pieces[0].style.linkTarget, "http://x");
    EXPECT_EQ(pieces[0].style.underline, 0);
    EXPECT_EQ(pieces[1].style.linkKind, 2);
    EXPECT_EQ(pieces[1].style.linkTarget, "7");
    EXPECT_EQ(pieces[1].style.underline, 1) << "the hovered link takes a:hover";
    // A link with neither href nor msg is treated as a message link with an empty target.
    EXPECT_EQ(pieces[2].style.linkKind, 2);
    EXPECT_EQ(pieces[2].style.linkTarget, "");
    EXPECT_EQ(pieces[0].style.textColor, RGB(0, 0, 255));
    // After three links the counter holds the number of the last one, 2.
    EXPECT_EQ(drawer.GetLinkCounter(), 2);
}

TEST(HtmlDialect, LengthsAt96PixelsPerInch)
{
    CHtmlDrawer drawer;
    struct Case {
        const char* value;
        int current;
        bool fontSize;
        int expected;
    };
    // Points convert as 96 / 72 and fractions are cut: 10pt is 13.33 and gives 13, 14pt is 18.67
    // and gives 18, 1cm is 37.8 and gives 37. A minus sign is dropped. Empty text keeps the
    // current value, while unreadable text gives 0. With the font size flag, 3 and 7 are looked up
    // as 12 and 36 pixels, but +1 and 8 both give 8.
    const Case cases[] = {
        {"10pt", 0, false, 13},
        {"9pt", 0, false, 12},
        {"12pt", 0, false, 16},
        {"13pt", 0, false, 17},
        {"14pt", 0, false, 18},
        {"1in", 0, false, 96},
        {"1cm", 0, false, 37},
        {"10mm", 0, false, 37},
        {"1pc", 0, false, 16},
        {"5pc", 0, false, 80},
        {"7px", 0, false, 7},
        {"-7px", 0, false, 7},
        {"50%", 20, false, 10},
        {"", 42, false, 42},
        {"0x10", 0, false, 16},
        {"010", 0, false, 8},
        {"junk", 5, false, 0},
        {"3", 0, true, 12},
        {"7", 0, true, 36},
        {"+1", 0, true, 8},
        {"8", 0, true, 8},
        {"150%", 16, true, 24},
        {"65%", 16, true, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawer.GetLengthUnit(c.value, c.current, c.fontSize), c.expected)
            << c.value << (c.fontSize ? " (font size)" : "");

    // "ex" and "em" measure in the context's font: both positive and proportional.
    EXPECT_GT(drawer.GetLengthUnit("1em", 0), 0);
    // The font's pixel sizes are not fixed here, so the test checks the ratio instead of a number.
    EXPECT_EQ(drawer.GetLengthUnit("2ex", 0), 2 * drawer.GetLengthUnit("1ex", 0));
}

TEST(HtmlDialect, VocabularyIsPinned)
{
    CHtmlDrawer drawer;
    // Adding or removing a tag, entity or colour name must be matched by a new count here.
    EXPECT_EQ(drawer.GetTagMap().size(), 40u);
    EXPECT_EQ(drawer.GetEntityMap().size(), 13u);
    const auto& colors = drawer.GetColorMap();
    EXPECT_EQ(colors.size(), 168u);
    // A value of 0 marks a name that must be missing, so black cannot be listed in this table.
    // Note that lightgrey is known but lightgray is not.
    const std::pair<const char*, COLORREF> fixed[] = {
        {"aqua", RGB(0, 255, 255)},
        {"darkseagreen", RGB(143, 188, 143)},
        {"tomato", RGB(255, 99, 71)},
        {"gray", RGB(128, 128, 128)},
        {"lightgrey", RGB(211, 211, 211)},
        {"darkslategray", RGB(47, 79, 79)},
        {"rebeccapurple", 0},
        {"lightgray", 0},
        {"yellowgreen", RGB(154, 205, 50)},
        {"lightgoldenrodyellow", RGB(250, 250, 210)},
        {"mediumvioletred", RGB(199, 21, 133)},
    };
    for (const auto& [name, value] : fixed) {
        const auto found = colors.find(name);
        if (value == 0)
            EXPECT_EQ(found, colors.end()) << name;
        else if (found == colors.end())
            ADD_FAILURE() << name << " missing";
        else
            EXPECT_EQ(found->second, value) << name;
    }
    // These names stand for system colours, so they are compared with what GetSysColor returns at
    // run time rather than with fixed numbers.
    const std::pair<const char*, int> system[] = {{"buttonshadow", COLOR_BTNSHADOW},
        {"infobackground", COLOR_INFOBK}, {"threedlightshadow", COLOR_3DLIGHT},
        {"windowtext", COLOR_WINDOWTEXT}, {"scrollbar", COLOR_SCROLLBAR}};
    for (const auto& [name, index] : system)
        EXPECT_EQ(colors.at(name), GetSysColor(index)) << name;

    const char* selectors[] = {"body", "p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "code", "a:link",
        "a:hover", "sub", "sup", "big", "small", ".cpp-comment"};
    for (const char* selector : selectors)
        EXPECT_NE(drawer.GetStyleRule(selector), nullptr) << selector;
    // A selector is the same rule whatever its case.
    const std::pair<const char*, const char*> cased[]
        = {{"PRE", "pre"}, {"A:Hover", "a:hover"}, {".CPP-Comment", ".cpp-comment"}};
    for (const auto& [asked, rule] : cased)
        EXPECT_EQ(drawer.GetStyleRule(asked), drawer.GetStyleRule(rule)) << asked;
    ASSERT_NE(drawer.GetStyleRule("pre"), nullptr);
    // The rule is stored with its capital C; lower-casing happens when it is applied, which is why
    // the pre row below expects courier.
    EXPECT_EQ(
        *drawer.GetStyleRule("pre"), "font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb");

    struct Tag {
        const char* html;
        int size, weight;
        COLORREF color;
        const char* family;
    };
    // The family shows where a style came from: Verdana with a capital is the drawer's default,
    // left alone by big and small, while lower-case names were set by a sheet rule. In the pre
    // row, 9pt x 96 / 72 gives the size 12.
    const Tag tags[] = {
        {"<h1>x", 18, 700, RGB(0, 0, 0), "verdana"},
        {"<h2>x", 17, 700, RGB(255, 153, 0), "verdana"},
        {"<h3>x", 16, 700, RGB(255, 153, 0), "arial"},
        {"<h5>x", 12, 700, RGB(255, 153, 0), "verdana"},
        {"<h6>x", 10, 400, RGB(98, 98, 98), "verdana"},
        {"<pre>x", 12, 400, RGB(0, 0, 0), "courier"},
        {"<code>x", 16, 400, RGB(153, 0, 0), "arial"},
        {"<big>x", 20, 400, RGB(0, 0, 0), "Verdana"},
        {"<small>x", 12, 400, RGB(0, 0, 0), "Verdana"},
        {"<body>x", 13, 400, RGB(0, 0, 0), "verdana"},
    };
    for (const auto& t : tags) {
        const auto pieces = runStyles(drawer, t.html);
        ASSERT_EQ(pieces.size(), 1u) << t.html;
        EXPECT_EQ(pieces[0].style.fontSize, t.size) << t.html;
        EXPECT_EQ(pieces[0].style.fontWeight, t.weight) << t.html;
        EXPECT_EQ(pieces[0].style.textColor, t.color) << t.html;
        EXPECT_EQ(pieces[0].style.fontFamily, t.family) << t.html;
    }
    EXPECT_NE(drawer.GetHandCursor(), nullptr);
}

TEST(HtmlDialect, DisabledDrawerGreysTextAndBordersOnly)
{
    CHtmlDrawer drawer;
    drawer.SetEnabled(false);
    const COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(drawer.GetDisabledColor(), grey);
    // Even a known name resolves to grey while the drawer is disabled. Backgrounds keep their
    // colours below, so they must not take the greyed result.
    EXPECT_EQ(drawer.GetColorByName("red", 0), grey);

    const auto pieces
        = runStyles(drawer, "<font color=#ff0000 bkgnd=yellow>x</font><span class=cpp-comment>y");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].style.textColor, grey);
    EXPECT_EQ(pieces[0].style.backgroundColor, RGB(255, 255, 0));
    // A colour from a sheet rule is greyed just like one from a font attribute.
    EXPECT_EQ(pieces[1].style.textColor, grey);

    HtmlStyle style;
    drawer.ApplyCssProperty("color:#ff0000; border-color:blue; background-color:red", style);
    EXPECT_EQ(style.textColor, grey);
    // The single border-color declaration sets both the light and the dark side.
    EXPECT_EQ(style.borderColorLight, grey);
    EXPECT_EQ(style.borderColorDark, grey);
    EXPECT_EQ(style.backgroundColor, kRed);

    HtmlStyle cell;
    int columns = 0, rows = 0;
    drawer.AnalyseCellParam(
        "bgcolor=yellow bgendcolor=#0000ff bordercolor=red bgeffect=vbump", cell, false, columns, rows);
    EXPECT_EQ(cell.backgroundColor, RGB(255, 255, 0));
    EXPECT_EQ(cell.backgroundEndColor, RGB(0, 0, 255));
    EXPECT_EQ(cell.borderColorLight, grey);
    // The effect vbump is still recorded, as code 12, so a disabled cell keeps its background
    // pattern as well as its colours.
    EXPECT_EQ(cell.backgroundEffect, 12);

    HtmlLineParams line;
    drawer.AnalyseLineParam("color=red", line);
    // A rule line counts as foreground and is greyed like text and borders.
    EXPECT_EQ(line.color, grey);
}
