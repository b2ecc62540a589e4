// Lines, word breaking, alignment, vertical positions, tab stops, rules and pictures, with the
// expected positions taken from the drawing layer's own metrics.
#include "HtmlLayoutSupport.h"

#include "platform/commoncontrols.h"
#include "platform/gdicounts.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "testsupport/TempDir.h"
#include "tooltip/HtmlLimits.h"

#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

} // namespace

TEST_F(HtmlLayoutTest, TextThatShowsNothingMeasuresNothingAndDrawsNothing)
{
    // The second string has tags only, so no text is left to show.
    for (const char* html : {"", "<nothing><foo bar=1></foo><b></b>"}) {
        SCOPED_TRACE(html);
        const SIZE size = measure(html, 256);
        EXPECT_EQ(size.cx, 0);
        EXPECT_EQ(size.cy, 0);
        EXPECT_TRUE(drawer.GetHtmlText().empty());
        draw();
        EXPECT_TRUE(canvas.all(kWhite));
    }
    // No context to measure in: the screen's serves.
    SIZE size{};
    drawer.MeasureHtml(nullptr, "abc", size);
    // Measured sizes carry one unit beyond the content, hence the + 1 here and in the tests below.
    EXPECT_EQ(size.cx, FontProbe(16).width("abc") + 1);
}

// The limit for each case is the exact width of a prefix that ends inside a word, so the line has
// to fall back to the last break byte before that point.
TEST_F(HtmlLayoutTest, LinesBreakAfterTheBreakBytesAndKeepThemAtTheLineEnd)
{
    const FontProbe font(16);
    struct Case {
        const char* text;
        const char* fits; // the widest prefix still inside the width
        const char* firstLine;
    };
    // In the first case "aaaa-bb" just fits and the third b does not, so the line ends after the
    // hyphen. The space in the second case is left out of the line's width. In the third the comma
    // wins over the earlier dot, because the last break that fits is taken.
    const Case cases[] = {
        {"aaaa-bbbb", "aaaa-bb", "aaaa-"},
        {"aaaa bbbb", "aaaa bb", "aaaa"},
        {"aa.bb,cc dd", "aa.bb,c", "aa.bb,"},
        {"x!y:z;w)v}u]t?s", "x!y:z;w)v}u]t", "x!y:z;w)v}u]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        measure(c.text, font.width(c.fits));
        const auto& lines = drawer.GetMeasuredLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].width, font.width(c.firstLine));
        // A line ended by wrapping is marked for justifying, and the last line of the text is not.
        EXPECT_EQ(lines[0].justify, 1);
        EXPECT_EQ(lines[1].justify, 0);
    }
}

TEST_F(HtmlLayoutTest, AWordWiderThanTheLimitBreaksBetweenCharacters)
{
    const FontProbe font(16);
    // The letters take one, two and three bytes in UTF-8, so a break made by counting bytes would
    // split the last two.
    for (const std::string& letter :
        {std::string("W"), std::string("\xC3\xA9"), std::string("\xE2\x82\xAC")}) {
        std::string word;
        for (int i = 0; i < 70; ++i)
            word += letter;
        const SIZE size = measure("<b>x</b> " + word, 256);
        EXPECT_LE(size.cx, 257);
        const auto& lines = drawer.GetMeasuredLines();
        ASSERT_GE(lines.size(), 3u);
        long long total = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].width, 256);
            // A line made of whole letters is an exact multiple of one letter's width. Together
            // with the total below, this shows that no letter is split, lost or repeated.
            EXPECT_EQ(lines[i].width % font.width(letter), 0) << "a character was cut on line " << i;
            total += lines[i].width;
        }
        EXPECT_EQ(total, font.width(word));
    }
}

TEST_F(HtmlLayoutTest, ABreakWithCountTwoLeavesALineOfTheFontsHeight)
{
    const FontProbe font(16);
    // The text gives three lines: "a", an empty one and "b". The empty line has no glyphs to take
    // a height from, yet counts as one full font height, the same as with two single breaks.
    SIZE size = measure("a<br=2>b");
    EXPECT_EQ(size.cy, 3 * font.height() + 1);
    size = measure("a<br><br>b");
    ASSERT_EQ(drawer.GetMeasuredLines().size(), 3u);
    EXPECT_EQ(drawer.GetMeasuredLines()[1].height, font.height());
    EXPECT_EQ(size.cy, 3 * font.height() + 1);
    EXPECT_EQ(size.cx, font.width("a") + 1);
}

TEST_F(HtmlLayoutTest, AlignedLinesStartWhereTheMetricsSay)
{
    const FontProbe font(16);
    const int w = font.width("abc");
    // Each alignment gets a line of its own, and the link around the text exposes where it was
    // placed. Right puts the left edge at 300 - w, centre at half of that, and the default at 0.
    layout("<right><a href=x>abc</a></right><br><center><a href=x>abc</a></center><br><a href=x>abc</a>");
    EXPECT_EQ(area(0).left, kWidth - w);
    EXPECT_EQ(area(0).right, kWidth);
    EXPECT_EQ(area(1).left, (kWidth - w) / 2);
    EXPECT_EQ(area(2).left, 0);
    EXPECT_EQ(area(1).top, font.height());

    // Justified wrapped lines reach both edges; the last line keeps its own width.
    const std::string text = "aa bb cc dd ee ff gg hh ii jj kk ll";
    // The wrapping limit and the drawing width are both 100, so a wrapped line has to stretch to
    // exactly that edge. The link is split over the lines and reports one area for each.
    layout("<justify><a href=x>" + text + "</a></justify>", 100, 100);
    const auto& areas = drawer.GetLinkAreas();
    ASSERT_GE(areas.size(), 3u);
    for (size_t i = 0; i + 1 < areas.size(); ++i) {
        EXPECT_EQ(areas[i].rect.left, 0);
        EXPECT_EQ(areas[i].rect.right, 100) << "line " << i;
    }
    EXPECT_EQ(areas.back().rect.left, 0);
    EXPECT_LT(areas.back().rect.right, 100);
    EXPECT_EQ(areas.back().rect.right, drawer.GetMeasuredLines().back().width);
}

TEST_F(HtmlLayoutTest, RunsOfMixedSizesShareABaselineOrSitAtTheTopOrBottom)
{
    const FontProbe big(20);
    const FontProbe small(10);
    // The line is as tall as the larger ascent plus the deeper of the two descents, since runs on
    // a shared baseline need room for both.
    const int lineHeight = big.ascent() + std::max(big.descent(), small.descent());
    struct Case {
        const char* tag;
        int top; // of the small run
    };
    // With ascents of 16 and 8 and descents of 4 and 2, for example, the line is 20 high and the
    // small run's top is 8 for baseline, 12 for bottom, 0 for top and 5 for middle. Bottom puts
    // the small run's baseline on the line's lower edge, so its descent hangs below the line.
    const Case cases[] = {
        {"baseline", big.ascent() - small.ascent()},
        {"bottom", lineHeight - small.ascent()},
        {"top", 0},
        {"middle", (lineHeight - small.height()) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string tag = c.tag;
        layout("<font size=20px><a href=x>A</a></font><" + tag + "><font size=10px><a href=y>b</a></font></"
            + tag + ">");
        EXPECT_EQ(drawer.GetMeasuredLines().at(0).height, lineHeight);
        EXPECT_EQ(area(0).top, 0);
        EXPECT_EQ(area(1).top, c.top);
    }

    // The built-in sheet: "sub" sits lower than the text around it, "sup" at the line's top.
    drawer.SetCssStyles(nullptr);
    layout("<a href=x>x</a><sub><a href=s>2</a></sub><sup><a href=t>3</a></sup>");
    EXPECT_GT(area(1).top, area(0).top);
    EXPECT_EQ(area(2).top, 0);
    const int line = drawer.GetMeasuredLines().at(0).height;
    // The subscript follows the same rule as "bottom" above: its top plus the ascent of an 8 pixel
    // font reaches the line's lower edge.
    EXPECT_EQ(area(1).top + FontProbe(8).ascent(), line);
}

TEST_F(HtmlLayoutTest, TabsMoveToTheNextStop)
{
    // Stops lie 32 apart. The text "ab" ends before the first one, so the tab lands on 32; from
    // the line's start a tab of two reaches 64 and the next one 96.
    layout("ab<t><a href=x>c</a>");
    EXPECT_EQ(area(0).left, 32);
    layout("<t=2><t><a href=x>c</a>");
    EXPECT_EQ(area(0).left, 96);
    // A huge count stays within the layout's bounds.
    const SIZE size = measure(std::string(2000, 'x') + "<t=100000000><t=100000000>x");
    EXPECT_GT(size.cx, 0);
    EXPECT_LE(size.cx, tooltip::kMaxCoordinate + 1);
}

TEST_F(HtmlLayoutTest, ARuleOfHalfTheWidthDrawsHalfTheRectangle)
{
    const SIZE size = measure("<hr width=50%>", 200);
    ASSERT_EQ(drawer.GetMeasuredLines().size(), 1u);
    EXPECT_EQ(drawer.GetMeasuredLines()[0].percentWidth, 50);
    EXPECT_EQ(size.cx, 1 + 100 + 1);
    draw(200);
    // Sampling at half the line's height hits the rule itself. Half of 200 is 100, so columns 0 to
    // 99 are black and column 100 is the first white one.
    const int y = drawer.GetMeasuredLines()[0].height / 2;
    EXPECT_EQ(canvas.at(0, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(99, y), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(100, y), kWhite);
    EXPECT_EQ(canvas.at(150, y), kWhite);
}

TEST_F(HtmlLayoutTest, APictureAtHalfWidthAndItsShadowBox)
{
    HBITMAP red = makeBitmap(40, 20, [](int, int) { return kRed; });
    drawer.RegisterHandle(7, red);
    // Half of 40 is 20, and the height stays at 20, so the picture covers columns and rows 0 to 19
    // and measures 21 each way.
    SIZE size = measure("<bmp handle=7 width=50%>");
    EXPECT_EQ(size.cx, 21);
    EXPECT_EQ(size.cy, 21);
    draw();
    EXPECT_EQ(canvas.at(0, 0), kRed);
    EXPECT_EQ(canvas.at(19, 19), kRed);
    EXPECT_EQ(canvas.at(20, 0), kWhite);
    // The shadow widens the box; the line takes the picture's own height, as text lines do.
    size = measure("<bmp handle=7 width=50% style=s>");
    EXPECT_EQ(size.cx, 25);
    EXPECT_EQ(size.cy, 21);
    // The canvas still holds the first picture, whose red pixels would satisfy the check at (2, 2)
    // without a new drawing.
    canvas.fill(kWhite);
    draw();
    EXPECT_EQ(canvas.at(2, 2), kRed);
    // Column 22 is past the 20 pixels of the picture but inside the widened box, so it has to be
    // shaded. Column 26 is past the box and stays white.
    EXPECT_NE(canvas.at(22, 10), kWhite);
    EXPECT_EQ(canvas.at(26, 10), kWhite);
    DeleteObject(red);
}

namespace {

// A bitmap as the resources hold it: the header and 32-bit rows, bottom up.
std::vector<unsigned char> bitmapBytes(int width, int height, bool withFileHeader)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::vector<unsigned char> bytes;
    if (withFileHeader) {
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        // Pixels start right after both headers, at 14 + 40 = 54 bytes.
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof header;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(width * height * 4);
        const auto* p = reinterpret_cast<const unsigned char*>(&file);
        bytes.insert(bytes.end(), p, p + sizeof file);
    }
    const auto* h = reinterpret_cast<const unsigned char*>(&header);
    bytes.insert(bytes.end(), h, h + sizeof header);
    for (int i = 0; i < width * height; ++i)
        bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0x00}); // red
    return bytes;
}

} // namespace

TEST_F(HtmlLayoutTest, PictureSourcesDrawOnlyWhatTheProgramOwnsOrRegistered)
{
    // Static storage keeps the bytes and the entry alive after the test returns, in case the
    // registration still refers to them.
    static const std::vector<unsigned char> resource = bitmapBytes(8, 6, false);
    static const platform::gdi::EmbeddedResource entries[]
        = {{"#2", "#901", resource.data(), resource.size()}};
    // The static initialiser runs once in the process, so repeating the test does not register the
    // resource twice.
    static const bool registered = [] {
        platform::gdi::registerResources({entries, 1});
        return true;
    }();
    ASSERT_TRUE(registered);

    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string bmp = folder + "/small.bmp";
    {
        const auto bytes = bitmapBytes(5, 3, true);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the drawer opens it.
        std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string fifo = folder + "/pipe.bmp";
    // Nobody writes to this pipe, so a plain blocking open for reading would wait forever and hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = folder + "/huge.bmp";
    {
        auto bytes = bitmapBytes(5, 3, true);
        std::ofstream out(huge, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Seeking ahead and writing one byte makes the file just over 17 MiB. Its headers and
        // pixels are still valid, which leaves the size as the reason to refuse it.
        out.seekp(17 * 1024 * 1024);
        out.put('\0');
    }

    // Cut into frames 10 wide, the strip holds four: 0 and 1 are red, 2 and 3 are blue, and index
    // 4 is past the end.
    HBITMAP strip = makeBitmap(40, 10, [](int x, int) { return x < 20 ? kRed : RGB(0, 0, 255); });
    drawer.RegisterHandle(7, strip);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.xHotspot = info.yHotspot = 8;
    info.hbmColor = makeBitmap(16, 16, [](int, int) { return kRed; });
    info.hbmMask = CreateBitmap(16, 16, 1, 1, nullptr);
    HICON icon = CreateIconIndirect(&info);
    drawer.RegisterHandle(3, icon);
    HIMAGELIST list = ImageList_Create(12, 12, ILC_COLOR32, 2, 0);
    // A bitmap of 24 by 12 fills the list with two images of 12 by 12, so index 1 is the last and
    // index 2 must show nothing.
    HBITMAP images = makeBitmap(24, 12, [](int, int) { return kRed; });
    ImageList_Add(list, images, nullptr);
    drawer.SetImageList(list);
    platform::controls::registerModule("fakeres.dll", {});

    struct Case {
        std::string html;
        SIZE size;
    };
    // Sizes are the picture's own plus one, so the 8 by 6 resource gives 9 by 7. A size of 0 means
    // the source is refused and the canvas stays white, and -1 means neither size nor pixels are
    // compared.
    const Case cases[] = {
        {"<bmp idres=901>", {9, 7}},
        {"<bmp file=\"" + bmp + "\">", {6, 4}},
        {"<bmp iddll=901>", {9, 7}},
        {"<icon handle=3>", {17, 17}},
        {"<ilst index=1>", {13, 13}},
        {"<ilst index=2>", {0, 0}},
        {"<ilst handle=7 cx=10 index=1>", {11, 11}},
        {"<ilst handle=7 cx=10 index=4>", {0, 0}},
        {"<bmp srcdll=fakeres.dll iddll=901>", {0, 0}},
        {"<icon srcdll=fakeres.dll iddll=1>", {0, 0}},
        {"<bmp handle=99>", {0, 0}},
        {"<bmp idres=902>", {0, 0}},
        {"<bmp file=\"" + folder + "\">", {0, 0}},
        {"<bmp file=\"" + fifo + "\">", {0, 0}},
        {"<icon file=\"" + fifo + "\">", {0, 0}},
        {"<ilst file=\"" + fifo + "\" speed=2>", {0, 0}},
        {"<bmp file=/dev/zero>", {0, 0}},
        {"<bmp file=\"" + huge + "\">", {0, 0}},
        {"<table background=\"file:" + fifo + "\" bgcolor=red><tr><td>x</td></tr></table>", {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        canvas.fill(kWhite);
        const SIZE size = measure(c.html);
        // For the table with a pipe as its background both checks are skipped: what counts is that
        // measuring and drawing return at all.
        if (c.size.cx >= 0) {
            EXPECT_EQ(size.cx, c.size.cx);
            EXPECT_EQ(size.cy, c.size.cy);
        }
        draw();
        if (c.size.cx == 0) {
            EXPECT_TRUE(canvas.all(kWhite));
        } else if (c.size.cx > 0) {
            EXPECT_EQ(canvas.at(1, 1), kRed);
        }
    }
    // The strip's fourth frame is blue.
    measure("<ilst handle=7 cx=10 index=3>");
    draw();
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 255));

    // Registered modules live outside the fixture, so they are removed here before another test
    // can see them.
    platform::controls::removeRegisteredModules();
    ImageList_Destroy(list);
    DeleteObject(images);
    DestroyIcon(icon);
    // The icon was built from copies of these two bitmaps, so destroying it does not free them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DeleteObject(strip);
}

TEST_F(HtmlLayoutTest, APassMakesABoundedNumberOfFontsAndBothPassesAgree)
{
    std::string text;
    // The text asks for twice as many sizes as one pass may make fonts for, growing by one pixel
    // each, so the link at index i asks for 8 + i pixels.
    for (int size = 8; size < 8 + 2 * static_cast<int>(tooltip::kMaxPassFonts); ++size)
        text += "<font size=" + std::to_string(size) + "px><a href=x>x</a></font> ";
    measure(text, 256);
    draw(256);
    const auto& areas = drawer.GetLinkAreas();
    // One area for each link shows that text past the bound is still laid out and that no link was
    // dropped or split.
    ASSERT_EQ(areas.size(), 2 * tooltip::kMaxPassFonts);
    // The first fonts are what they ask for; past the bound the text keeps the font in use.
    EXPECT_EQ(areas[10].rect.bottom - areas[10].rect.top, FontProbe(18).height());
    const int kept = areas.back().rect.bottom - areas.back().rect.top;
    // The last link asks for the largest size of all, so a smaller height shows that no font was
    // made for it.
    EXPECT_LT(kept, FontProbe(8 + 2 * static_cast<int>(tooltip::kMaxPassFonts) - 1).height());
    for (const auto& a : areas)
        EXPECT_GT(a.rect.right, a.rect.left);
}

TEST(HtmlDrawerFonts, RedrawsReuseTheFontsOfEarlierPassesWithinABound)
{
    // A tip is drawn again on every hover and timer tick: its fonts are made once and kept,
    // the drawer keeps no more than its bound however many styles its texts ask for, and it
    // gives them all back when it goes.
    PixelCanvas canvas(300, 240);
    // Counted after the canvas exists, so its own objects do not show up in the differences below.
    const size_t before = platform::gdi::liveGdiObjectCount();
    {
        CHtmlDrawer drawer;
        drawer.SetMaxWidth(256);
        const std::string text = "plain <b>bold</b> <i>italic</i> <font size=20px>big</font>";
        SIZE size{};
        drawer.MeasureHtml(canvas.dc(), text, size);
        drawer.DrawHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
        const size_t kept = platform::gdi::liveGdiObjectCount();
        EXPECT_GE(kept, before + 4) << "the four fonts of the text are kept";
        // These pixels are the reference for the redraws. Each one starts from white again, so a
        // redraw that drew nothing could not match by leaving the old picture in place.
        const auto pixels = canvas.pixels();
        for (int i = 0; i < 3; ++i) {
            canvas.fill(RGB(255, 255, 255));
            drawer.DrawHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
            EXPECT_EQ(platform::gdi::liveGdiObjectCount(), kept);
            EXPECT_EQ(canvas.pixels(), pixels);
        }
        // Each round moves its sizes up by 64 pixels, starting at 8, 72, 136 and 200. As long as a
        // pass makes no more than 64 fonts, no size comes back from an earlier round, so the kept
        // fonts have to make way for new ones.
        for (int round = 0; round < 4; ++round) {
            std::string many;
            for (int px = 8; px < 8 + static_cast<int>(tooltip::kMaxPassFonts); ++px)
                many += "<font size=" + std::to_string(px + round * 64) + "px>x</font>";
            drawer.MeasureHtml(canvas.dc(), many, size);
            drawer.DrawHtml(canvas.dc(), RECT{0, 0, size.cx, size.cy});
            // The limit is set against the count from before the drawer existed, so whatever else
            // the drawer holds has to fit under it too.
            EXPECT_LE(platform::gdi::liveGdiObjectCount(), before + tooltip::kMaxKeptFonts);
        }
    }
    EXPECT_EQ(platform::gdi::liveGdiObjectCount(), before);
}

TEST(HtmlDrawerFonts, APassInAScaledContextMeasuresAfreshAfterOneInPixels)
{
    // Widths kept from a pass in device pixels do not hold where the context maps lengths.
    PixelCanvas canvas(300, 240);
    const std::string text = "Measured <b>twice</b> in <i>two</i> mappings";
    // One logical unit becomes three device pixels here. The mapping mode is set first because the
    // extents are ignored in MM_TEXT, and it is put back at the end so that the next pass measures
    // in pixels.
    auto scaledSize = [&](CHtmlDrawer& drawer) {
        SetMapMode(canvas.dc(), MM_ANISOTROPIC);
        SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
        SetViewportExtEx(canvas.dc(), 3, 3, nullptr);
        SIZE size{};
        drawer.MeasureHtml(canvas.dc(), text, size);
        SetMapMode(canvas.dc(), MM_TEXT);
        return size;
    };
    // A drawer with no earlier pass gives the reference size, since it has no kept widths to
    // reuse.
    CHtmlDrawer fresh;
    const SIZE expected = scaledSize(fresh);
    CHtmlDrawer used;
    SIZE plain{};
    used.MeasureHtml(canvas.dc(), text, plain);
    // If both mappings gave the same width, reused widths would go unnoticed and the comparison
    // below would prove nothing.
    ASSERT_NE(plain.cx, expected.cx) << "the mapping changes the widths";
    const SIZE scaled = scaledSize(used);
    EXPECT_EQ(scaled.cx, expected.cx);
    EXPECT_EQ(scaled.cy, expected.cy);
    // Going back to pixels checks the other direction: the scaled pass must not leave its widths
    // behind for this one.
    SIZE again{};
    used.MeasureHtml(canvas.dc(), text, again);
    EXPECT_EQ(again.cx, plain.cx);
    EXPECT_EQ(again.cy, plain.cy);
}
