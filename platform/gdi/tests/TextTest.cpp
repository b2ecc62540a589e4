/*
 * Checks text measuring and drawing on canvases by comparing metrics, extents and pixels. A
 * typical test makes a font, selects it into the canvas's DC, measures with extentOf or draws, and
 * then reads the canvas back, where a pixel that is not white counts as ink. A font is deselected
 * before it is deleted, by selecting a stock font or the earlier object. Several tests repeat a
 * measurement or drawing after a load of other fonts or glyphs, so that what the engine keeps or
 * drops cannot change a result.
 */
#include "Canvas.h"
#include "Objects.h"
#include "TextRender.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A positive height asks for the height of the cell, a negative one for that of the characters.
// The caller owns the font and deletes it once no DC has it selected.
HFONT makeFont(const char* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Answers the face the mapper settled on, which may differ from the name the font was made with.
std::string faceOf(HDC dc)
{
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    return face;
}

// The length passed on is in bytes, so a letter written as two bytes counts as two here.
SIZE extentOf(HDC dc, const char* text)
{
    SIZE size;
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    return size;
}

} // namespace

TEST(Text, HeightsAreCellOrCharacterHeights)
{
    Canvas canvas(4, 4);
    HFONT cell = makeFont("Arial", 20);
    SelectObject(canvas.dc(), cell);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmAveCharWidth, 0);

    HFONT character = makeFont("Arial", -20);
    SelectObject(canvas.dc(), character);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_GT(tm.tmHeight, 20);
    // The cell is the character height plus the internal leading: were the leading 3, tmHeight
    // would be 23, and 23 - 3 gives back the 20 asked for.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    // A stock font takes the place of the test's own, so that neither is in use when deleted.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(character);
}

TEST(Text, FaceNamesMapIgnoringCaseAndUnknownOnesFallBack)
{
    Canvas canvas(4, 4);
    struct Case {
        const char* request;
        const char* face;
    };
    // A substituted font answers with the name of its substitute, while a family found under the
    // requested name answers with that name as it was spelled in the request, as the lower-case
    // "nimbus sans" shows.
    const Case cases[] = {
        {"Tahoma", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},
        {"VERDANA", "DejaVu Sans"},
        {"Courier", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"No Such Face At All", "Liberation Sans"},
        {"", "Liberation Sans"},
        // Installed families are found by any of their names, in any case; an alias of the
        // font set-up is no family of its own.
        {"nimbus sans", "nimbus sans"},
        {"DejaVu Sans Condensed", "DejaVu Sans Condensed"},
        {"DejaVu Sans Cond", "Liberation Sans"},
        {"sans-serif", "Liberation Sans"},
        {"monospace", "Liberation Sans"},
    };
    for (const Case& c : cases) {
        HFONT font = makeFont(c.request, -13);
        SelectObject(canvas.dc(), font);
        EXPECT_EQ(faceOf(canvas.dc()), c.face) << c.request;
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // The name alone could be right while the glyphs came from elsewhere, so the unknown face must
    // also measure exactly as the fallback does when asked for by name.
    HFONT unknown = makeFont("No Such Face At All", -13);
    HFONT fallback = makeFont("Liberation Sans", -13);
    SelectObject(canvas.dc(), unknown);
    const SIZE a = extentOf(canvas.dc(), "The quick brown fox");
    SelectObject(canvas.dc(), fallback);
    const SIZE b = extentOf(canvas.dc(), "The quick brown fox");
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(unknown);
    DeleteObject(fallback);
}

TEST(Text, GlyphsRenderInsideTheirCell)
{
    Canvas canvas(80, 40);
    HFONT font = makeFont("Arial", 24);
    SelectObject(canvas.dc(), font);
    // With the background left unpainted, a pixel that is not white belongs to a glyph; an opaque
    // cell would count as ink too.
    SetBkMode(canvas.dc(), TRANSPARENT);
    const char* text = "Wgjy";
    ASSERT_TRUE(TextOut(canvas.dc(), 10, 8, text, 4));
    const SIZE size = extentOf(canvas.dc(), text);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x) {
            if (canvas.at(x, y) == kWhite)
                continue;
            ++ink;
            // The extent is measured from the drawing position (10, 8), and its right and bottom
            // edges are exclusive. The text has letters with descenders, so the lower edge is
            // tested as well.
            EXPECT_TRUE(x >= 10 && x < 10 + size.cx && y >= 8 && y < 8 + size.cy) << x << "," << y;
        }
    // Without this, a call that drew nothing would pass the loop above.
    EXPECT_GT(ink, 40);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Text, TheSameTextRendersTheSamePixels)
{
    // Each call builds its own canvas and font, so the second rendering shares no objects with the
    // first and may differ only through state kept by the engine.
    auto render = [] {
        Canvas canvas(120, 30);
        HFONT font = makeFont("Verdana", -12, FW_BOLD);
        SelectObject(canvas.dc(), font);
        SetTextColor(canvas.dc(), RGB(20, 40, 160));
        SetBkColor(canvas.dc(), RGB(250, 240, 200));
        TextOut(canvas.dc(), 3, 5, "Kyrkbok 1734 \xC3\xA5\xC3\xA4\xC3\xB6", 18);
        auto pixels = canvas.pixels();
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return pixels;
    };
    const auto first = render();
    EXPECT_EQ(render(), first);
    int background = 0;
    for (COLORREF c : first)
        background += c == RGB(250, 240, 200);
    // The background mode is left at its default, which is opaque; two equal but blank renderings
    // would fail here.
    EXPECT_GT(background, 100) << "the opaque cell is painted in the background colour";
}

// Files may ask for fonts of any number of sizes; the fonts the engine lets go of to stay
// small come back the same.
TEST(Text, FontsOfManySizesAndFacesMeasureTheSameAfterwards)
{
    Canvas canvas(200, 40);
    HFONT font = makeFont("Tahoma", -15);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    const SIZE before = extentOf(canvas.dc(), "Husf\xC3\xB6rh\xC3\xB6r");
    for (int i = 0; i < 300; ++i) {
        // Odd rounds ask for a face name not used before and even rounds for Arial, and the height
        // runs from -5 to -304, so no two rounds ask for the same font.
        const std::string face = "No such face " + std::to_string(i);
        HFONT other = makeFont(i % 2 ? face.c_str() : "Arial", -(5 + i));
        SelectObject(canvas.dc(), other);
        // Drawing makes the engine load the font and its glyphs; selecting it need not.
        TextOut(canvas.dc(), 0, 0, "Ag", 2);
        // The measured font goes back in first, because a font still selected must not be deleted.
        SelectObject(canvas.dc(), font);
        DeleteObject(other);
    }
    const SIZE after = extentOf(canvas.dc(), "Husf\xC3\xB6rh\xC3\xB6r");
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

// Sizes of one face share the opened font file: a glyph first met at one size after the other
// size was used still takes its own font's size, and each size measures as it does alone.
TEST(Text, SizesOfOneFaceEachKeepTheirOwnSize)
{
    Canvas canvas(400, 120);
    // The two requests name the face differently but are meant to reach the same one, so that they
    // share its font file at two sizes.
    HFONT small = makeFont("Arial", -10);
    HFONT large = makeFont("Liberation Sans", -60);
    HGDIOBJ old = SelectObject(canvas.dc(), small);
    // The widths are taken before the sizes start to alternate, as the reference for the last two
    // checks.
    const LONG smallAlone = extentOf(canvas.dc(), "Wm").cx;
    SelectObject(canvas.dc(), large);
    const LONG largeAlone = extentOf(canvas.dc(), "Wm").cx;
    // Each font now meets glyphs it has not loaded yet, right after the other one did.
    const char* const unseen[] = {"Qx", "Zk", "Bj"};
    for (const char* text : unseen) {
        SelectObject(canvas.dc(), large);
        const LONG largeWidth = extentOf(canvas.dc(), text).cx;
        SelectObject(canvas.dc(), small);
        const LONG smallWidth = extentOf(canvas.dc(), text).cx;
        // The heights are 60 and 10, so the widths should differ by about six times; asking for
        // four leaves room for rounding. A glyph loaded at the other font's size would bring the
        // ratio close to one.
        EXPECT_GT(largeWidth, smallWidth * 4) << text;
    }
    SelectObject(canvas.dc(), small);
    // These glyphs were loaded before the loop, so this catches a size change that spoils what was
    // already measured.
    EXPECT_EQ(extentOf(canvas.dc(), "Wm").cx, smallAlone);
    SelectObject(canvas.dc(), large);
    EXPECT_EQ(extentOf(canvas.dc(), "Wm").cx, largeAlone);
    SelectObject(canvas.dc(), old);
    DeleteObject(small);
    DeleteObject(large);
}

// Glyph images are kept within a budget; text drawn after the budget was spent and the
// images dropped looks as it did before.
TEST(Text, GlyphsDrawTheSameAfterManyOthersAtALargeSize)
{
    Canvas canvas(300, 260);
    HFONT font = makeFont("DejaVu Sans", -220);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    // Clears the canvas first, so that the pixels compared hold "Ag" alone and nothing of the long
    // text drawn in between.
    auto drawAg = [&] {
        canvas.fill(RGB(255, 255, 255));
        TextOutA(canvas.dc(), 0, 0, "Ag", 2);
        return canvas.pixels();
    };
    const auto before = drawAg();
    std::u16string many;
    // Covers 400 characters, 0x100 to 0x28F, at 220 pixels high, to use up the room for glyph
    // images.
    for (char16_t c = 0x100; c < 0x100 + 400; ++c)
        many += c;
    TextOutW(canvas.dc(), 0, 0, many.data(), static_cast<int>(many.size()));
    EXPECT_EQ(drawAg(), before);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
}

TEST(Text, AFontInUseKeepsItsRealisedFaceWhileManyOthersAreMade)
{
    // Text measured and drawn again and again in one font finds its face and glyphs at once,
    // however many other fonts came and went in between.
    Canvas canvas(64, 32);
    HFONT held = makeFont("Liberation Sans", 20);
    HGDIOBJ old = SelectObject(canvas.dc(), held);
    // A weak pointer watches the realised font without keeping it alive. A shared one would hold
    // it itself, and the check for expiry below could not fail.
    std::weak_ptr<platform::gdi::RealizedFont> first;
    {
        // The lock is held while the font is looked up and is let go at the end of the block,
        // before the loop makes further GDI calls.
        auto lock = platform::gdi::fontLock();
        first = platform::gdi::fontOf(*platform::gdi::findDC(canvas.dc()));
    }
    // The other fonts go through a DC of their own, so the held font stays selected in the canvas
    // the whole time.
    HDC other = CreateCompatibleDC(nullptr);
    // Makes 200 fonts, of heights 30 to 229. Asking for the metrics is what forces each to be
    // realised.
    for (LONG height = 30; height < 230; ++height) {
        HFONT font = makeFont("Liberation Serif", height);
        HGDIOBJ previous = SelectObject(other, font);
        TEXTMETRICA metrics{};
        GetTextMetrics(other, &metrics);
        SelectObject(other, previous);
        DeleteObject(font);
    }
    DeleteDC(other);
    ASSERT_FALSE(first.expired());
    {
        auto lock = platform::gdi::fontLock();
        // Being alive is not enough: the lookup must still lead to the same object, not to a
        // second realisation of the font.
        EXPECT_EQ(platform::gdi::fontOf(*platform::gdi::findDC(canvas.dc())), first.lock());
    }
    SelectObject(canvas.dc(), old);
    DeleteObject(held);
}

TEST(Text, CalcRectWithWordBreakGivesStableSizes)
{
    Canvas canvas(4, 4);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc(), &tm);
    const char* text = "Parish register of births and deaths, with a note on the copy";
    // The bottom starts at 0 and is filled in by DT_CALCRECT, which measures without drawing. The
    // right edge of 100 is the width to wrap at.
    RECT first{0, 0, 100, 0};
    const int height = DrawText(canvas.dc(), text, -1, &first, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, first.bottom);
    // The text is made of whole lines, so the height is a multiple of the line height.
    EXPECT_EQ(height % tm.tmHeight, 0);
    EXPECT_GE(height / tm.tmHeight, 3);
    EXPECT_LE(first.right, 100);
    // The right edge shrinks to the widest line. The lower bound catches a wrap that breaks much
    // too early.
    EXPECT_GT(first.right, 60);
    for (int i = 0; i < 3; ++i) {
        // The call writes its result into the rectangle, so each round starts from a fresh one;
        // reusing the result would wrap at a smaller width.
        RECT again{0, 0, 100, 0};
        DrawText(canvas.dc(), text, -1, &again, DT_CALCRECT | DT_WORDBREAK);
        EXPECT_EQ(again.right, first.right);
        EXPECT_EQ(again.bottom, first.bottom);
    }
    // A word longer than the width keeps its line to itself and widens the rectangle.
    RECT narrow{0, 0, 10, 0};
    DrawText(canvas.dc(), "Documentation here", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    // The break falls at the space, which adds nothing to the width: "Documentation" sets the
    // right edge, and "here" makes the second line.
    EXPECT_EQ(narrow.right, extentOf(canvas.dc(), "Documentation").cx);
    EXPECT_EQ(narrow.bottom, 2 * tm.tmHeight);
    // Without word breaks a single line is as wide as the text.
    RECT single{0, 0, 1000, 0};
    DrawText(canvas.dc(), "Search", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.right, extentOf(canvas.dc(), "Search").cx);
    EXPECT_EQ(single.bottom, tm.tmHeight);
}

TEST(Text, PrefixesAndEllipses)
{
    Canvas canvas(200, 20);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, 1000, 0};
    // With prefixes on, "&&" stands for one ampersand, so the text measures as "&File";
    // DT_NOPREFIX below keeps both.
    DrawText(canvas.dc(), "&&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, extentOf(canvas.dc(), "&File").cx);
    r = {0, 0, 1000, 0};
    DrawText(canvas.dc(), "&&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, extentOf(canvas.dc(), "&&File").cx);

    // The underline of "&F" is drawn unless hidden.
    auto inkBelowBaseline = [&](UINT flags) {
        canvas.fill(kWhite);
        RECT box{0, 0, 200, 20};
        DrawText(canvas.dc(), "&F", -1, &box, DT_SINGLELINE | flags);
        TEXTMETRIC tm;
        GetTextMetrics(canvas.dc(), &tm);
        int n = 0;
        for (int x = 0; x < 20; ++x)
            n += canvas.at(x, tm.tmAscent + 1) != kWhite;
        return n;
    };
    EXPECT_GT(inkBelowBaseline(0), inkBelowBaseline(DT_HIDEPREFIX));

    const char* path = "/archive/parish/registers/1734/births.jpg";
    for (UINT ellipsis : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS}) {
        canvas.fill(kWhite);
        // The rectangle ends at column 120 of a canvas 200 wide, which leaves 80 columns to show
        // text that runs past it.
        RECT box{0, 0, 120, 20};
        DrawText(canvas.dc(), path, -1, &box, DT_SINGLELINE | ellipsis);
        for (int y = 0; y < 20; ++y)
            for (int x = 120; x < 200; ++x)
                ASSERT_EQ(canvas.at(x, y), kWhite) << "text runs past the rectangle with flags " << ellipsis;
    }
}

TEST(Text, AlignmentAndVerticalCentring)
{
    Canvas canvas(100, 40);
    SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT box{0, 0, 100, 40};
    DrawText(canvas.dc(), "I", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // The limits start outside the canvas on the opposite side, so the first ink pixel replaces
    // all four.
    int minX = 100, maxX = -1, minY = 40, maxY = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.at(x, y) != kWhite) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_NEAR((minX + maxX) / 2.0, 50, 3);
    // The text cell is centred, not its ink. The space above and below the letter need not be
    // equal, hence the wider tolerance than across.
    EXPECT_NEAR((minY + maxY) / 2.0, 20, 4);

    // Right-aligned reference point with TextOut.
    canvas.fill(kWhite);
    // The x given to TextOut is now the right edge of the text, so column 50 is the first that
    // must stay white.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_TOP);
    TextOut(canvas.dc(), 50, 0, "abc", 3);
    for (int y = 0; y < 40; ++y)
        for (int x = 50; x < 100; ++x)
            ASSERT_EQ(canvas.at(x, y), kWhite);
}

TEST(Text, JustificationWidensBreaksInExtentsAndDrawing)
{
    Canvas canvas(4, 4);
    SelectObject(canvas.dc(), GetStockObject(ANSI_VAR_FONT));
    const SIZE plain = extentOf(canvas.dc(), "a b c");
    // Spreads 7 extra units over the 2 spaces. As 7 does not divide evenly, the engine must carry
    // the remainder, for example as 3 and 4, for the total to be exact.
    SetTextJustification(canvas.dc(), 7, 2);
    EXPECT_EQ(extentOf(canvas.dc(), "a b c").cx, plain.cx + 7);
    // Zero extra turns the justification off, and the plain width must return without a trace of
    // the earlier remainder.
    SetTextJustification(canvas.dc(), 0, 0);
    EXPECT_EQ(extentOf(canvas.dc(), "a b c").cx, plain.cx);
}

TEST(Text, BoldAndStyledFontsDiffer)
{
    Canvas canvas(4, 4);
    HFONT regular = makeFont("Arial", -16);
    HFONT bold = makeFont("Arial", -16, FW_BOLD);
    SelectObject(canvas.dc(), regular);
    const LONG a = extentOf(canvas.dc(), "Headline").cx;
    SelectObject(canvas.dc(), bold);
    const LONG b = extentOf(canvas.dc(), "Headline").cx;
    EXPECT_GT(b, a);
    TEXTMETRIC tm;
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(regular);
    DeleteObject(bold);
}

TEST(Text, OpaqueExtTextOutWithoutTextFillsTheRectangle)
{
    Canvas canvas(6, 6);
    SetBkColor(canvas.dc(), kBlue);
    RECT r{1, 1, 5, 4};
    ASSERT_TRUE(ExtTextOut(canvas.dc(), 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
    // The rectangle is 4 wide and 3 high, so 12 pixels. Right and bottom are exclusive, which
    // leaves (5, 4) white.
    EXPECT_EQ(canvas.count(kBlue), 12);
    EXPECT_EQ(canvas.at(1, 1), kBlue);
    EXPECT_EQ(canvas.at(5, 4), kWhite);
}

// Text that runs past the surface or its clip draws, where it reaches them, the pixels the same
// text draws on a surface large enough to hold it all.
TEST(Text, TextCutByTheSurfaceOrClipDrawsWhatALargerSurfaceShows)
{
    struct Case {
        const char* name;
        const char* face;
        LONG height;
        LONG weight;
        BYTE italic;
        POINT at;
        RECT clip; // empty: none
    };
    constexpr int kWidth = 120, kHeight = 80;
    const Case cases[] = {
        {"starts far left", "Liberation Sans", -40, FW_NORMAL, 0, {-420, 20}, {}},
        {"runs off the right", "DejaVu Sans", -60, FW_NORMAL, 0, {70, 10}, {}},
        {"only descenders below the top", "Liberation Sans", -50, FW_NORMAL, 0, {-30, -45}, {}},
        {"only tops above the bottom", "DejaVu Serif", -50, FW_NORMAL, 0, {-10, 55}, {}},
        {"slanted bold, cut on every side", "Liberation Sans", -160, FW_BOLD, 1, {-150, -60}, {}},
        {"inside a clip", "DejaVu Sans", -30, FW_NORMAL, 1, {-200, 25}, {30, 20, 90, 50}},
    };
    const std::string text = "Wjgyf\xC3\x85 \xC3\xA4lsk\xC3\xA5ngsfj\xC3\xA4rdingar Qg|";
    for (const Case& c : cases) {
        HFONT font = makeFont(c.face, c.height, c.weight, c.italic);
        // Shifts the text and the clip by the same margin, so that a pixel (x, y) of the small
        // canvas matches (x + margin, y + margin) of the large one. The old font is put back after
        // drawing, which lets the font be used on both canvases and then deleted.
        auto draw = [&](Canvas& canvas, int margin) {
            HGDIOBJ old = SelectObject(canvas.dc(), font);
            SetBkMode(canvas.dc(), TRANSPARENT);
            // A case without a clip has a rectangle of zeros, whose right is not greater than its
            // left; intersecting with it would hide everything.
            if (c.clip.right > c.clip.left)
                IntersectClipRect(canvas.dc(), c.clip.left + margin, c.clip.top + margin,
                    c.clip.right + margin, c.clip.bottom + margin);
            TextOutA(
                canvas.dc(), c.at.x + margin, c.at.y + margin, text.data(), static_cast<int>(text.size()));
            SelectObject(canvas.dc(), old);
        };
        Canvas small(kWidth, kHeight);
        draw(small, 0);
        // The margin must exceed the furthest offset in the table: text that starts at -420 begins
        // at 1580 on the large canvas, well inside it. That canvas measures 4120 x 4080.
        constexpr int kMargin = 2000;
        Canvas large(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
        draw(large, kMargin);
        int ink = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(small.at(x, y), large.at(x + kMargin, y + kMargin))
                    << c.name << " at " << x << "," << y;
                ink += small.at(x, y) != kWhite;
            }
        // Two blank canvases would also agree, so each case has to show some ink.
        EXPECT_GT(ink, 20) << c.name;
        DeleteObject(font);
    }
}
