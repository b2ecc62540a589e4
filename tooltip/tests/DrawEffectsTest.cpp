/*
 * Pins the pixel results of CDrawEffects: fills, palette patterns, colour arithmetic, image
 * recolouring, blending, shadows, lines, bitmaps, image lists and icons. A typical test paints
 * into a PixelCanvas, which starts white unless a colour is given, and compares single pixels with
 * numbers worked out in arithmetic that cuts fractions off. Effect codes and image flags are plain
 * numbers here, so renumbering them breaks the tests. Tests that run the palette patterns seed
 * platform::srand first to make a run repeatable. Others feed empty, huge or missing input and
 * expect no change or simply a return.
 */
#include "tooltip/DrawEffects.h"
#include "PixelCanvas.h"
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Owns one GDI bitmap for a scope, so an ASSERT that leaves the test early still frees it. It must
// not be copied, because both copies would delete the same handle.
struct BitmapGuard {
    HBITMAP bitmap;
    ~BitmapGuard() { DeleteObject(bitmap); }
};

} // namespace

TEST(DrawEffects, GradientHas64BandsThatNeverReachTheEnd)
{
    PixelCanvas canvas(64, 2);
    CDrawEffects effects;
    effects.DrawGradient(canvas.dc(), RECT{0, 0, 64, 2}, kBlack, kWhite, true);
    for (int k = 0; k < 64; ++k) {
        // Band k takes 255 x k / 64, cut to a whole number: band 1 gives 3 and band 63 gives 16065
        // / 64 = 251. The divisor is the number of bands, not one less, which is why pure white is
        // missing from the strip.
        const BYTE v = static_cast<BYTE>(255 * k / 64);
        ASSERT_EQ(canvas.at(k, 1), RGB(v, v, v)) << "band " << k;
    }
    EXPECT_EQ(canvas.at(1, 0), RGB(3, 3, 3));
    EXPECT_EQ(canvas.at(63, 0), RGB(251, 251, 251));

    // Vertical bands over 128 rows are two pixels high.
    PixelCanvas tall(1, 128);
    effects.DrawGradient(tall.dc(), RECT{0, 0, 1, 128}, kBlack, RGB(0, 0, 128), false);
    // Rows 126 and 127 are both band 63, whose blue is 128 x 63 / 64 = 126.
    EXPECT_EQ(tall.at(0, 126), RGB(0, 0, 126));
    EXPECT_EQ(tall.at(0, 127), RGB(0, 0, 126));
}

TEST(DrawEffects, SolidCodesAndHalfSplits)
{
    CDrawEffects effects;
    const COLORREF begin = RGB(200, 10, 10);
    const COLORREF middle = RGB(10, 200, 10);
    const COLORREF end = RGB(10, 10, 200);
    // Code 0 is the solid fill, and the other three numbers fall back to it. Granularity and blend
    // are both 5 to show that they leave a solid fill alone.
    for (int code : {0, 16, 99, -1}) {
        PixelCanvas canvas(8, 8);
        effects.FillEffect(canvas.dc(), code, RECT{0, 0, 8, 8}, begin, middle, end, 5, 5);
        EXPECT_TRUE(canvas.all(begin)) << "code " << code;
    }

    // Height 129: the top half is rows 0-63, the bottom half starts at row 64 with the end colour.
    PixelCanvas canvas(1, 129);
    effects.FillEffect(canvas.dc(), 4, RECT{0, 0, 1, 129}, begin, middle, end, 0, 0);
    EXPECT_EQ(canvas.at(0, 0), begin);
    // The first gradient stops one band short of the end colour, so row 64 is the first to show
    // it. On the way back the last row likewise stays short of the begin colour.
    EXPECT_NE(canvas.at(0, 63), end);
    EXPECT_EQ(canvas.at(0, 64), end);
    EXPECT_NE(canvas.at(0, 128), begin);

    // The three-colour split runs begin to middle, then middle to end.
    PixelCanvas wide(128, 1);
    effects.FillEffect(wide.dc(), 5, RECT{0, 0, 128, 1}, begin, middle, end, 0, 0);
    EXPECT_EQ(wide.at(0, 0), begin);
    // Column 64 opens the second gradient, whose first band is the exact middle colour.
    EXPECT_EQ(wide.at(64, 0), middle);
}

TEST(DrawEffects, PaletteRunsFromEndToBeginWithOptionalBlend)
{
    CDrawEffects effects;
    const COLORREF begin = RGB(200, 0, 0);
    const COLORREF middle = RGB(0, 200, 0);
    const COLORREF end = RGB(0, 0, 200);
    platform::srand(1);
    {
        // Horizontal shade over 256 rows: the bottom row is index 0 (the end colour), the top row
        // index 254, one step short of the begin colour.
        PixelCanvas canvas(4, 256);
        effects.FillEffect(canvas.dc(), 9, RECT{0, 0, 4, 256}, begin, middle, end, 0, 0);
        EXPECT_EQ(canvas.at(0, 255), end);
        // Entry 254 lies 127 of 128 steps from middle to begin: red is 200 x 127 / 128 = 198, and
        // green has 200 / 128 = 1 left.
        EXPECT_EQ(canvas.at(3, 0), RGB(198, 1, 0));
    }
    {
        PixelCanvas canvas(4, 256);
        // The last argument mixes 5 percent of the begin colour into the fill: the bottom row gets
        // 200 x 0.05 = 10 red and keeps 200 x 0.95 = 190 blue. At the top the leftover green, 1 x
        // 0.95, is cut to 0.
        effects.FillEffect(canvas.dc(), 9, RECT{0, 0, 4, 256}, begin, middle, end, 0, 5);
        EXPECT_EQ(canvas.at(0, 255), RGB(10, 0, 190));
        EXPECT_EQ(canvas.at(0, 0), RGB(198, 0, 0));
    }
    {
        // Noise without granularity is palette entry 128: one step from middle toward begin.
        PixelCanvas canvas(16, 16);
        effects.FillEffect(canvas.dc(), 7, RECT{0, 0, 16, 16}, begin, middle, end, 0, 0);
        EXPECT_TRUE(canvas.all(RGB(1, 198, 0)));
    }
}

TEST(DrawEffects, EveryEffectSurvivesDegenerateRectangles)
{
    CDrawEffects effects;
    PixelCanvas canvas(64, 64);
    platform::srand(7);
    // Nothing is compared for these rectangles; the effects just have to return. The list has
    // empty, one-pixel, one-column, one-row, very wide and inverted rectangles, and one whose
    // width, INT_MAX - INT_MIN, does not fit in an int.
    const RECT rects[] = {
        {10, 10, 10, 10},
        {10, 10, 11, 11},
        {10, 10, 11, 50},
        {10, 10, 50, 11},
        {0, 0, 40000, 2},
        {20, 20, 10, 10},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {0, 0, 5, 64},
    };
    // Eight rectangles, seventeen codes and three granularities make 408 calls on one canvas.
    for (const RECT& r : rects)
        for (int code = 0; code <= 16; ++code)
            for (int granularity : {0, 5, 255})
                effects.FillEffect(
                    canvas.dc(), code, r, RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), granularity, 5);

    // A wide strip in a canvas of its own is filled, not skipped.
    PixelCanvas strip(40000, 2, kWhite);
    effects.FillEffect(strip.dc(), 15, RECT{0, 0, 40000, 2}, RGB(10, 10, 10), RGB(20, 20, 20), kBlack, 0, 0);
    // Reading the last column of the lower row shows that the fill reaches the far end.
    EXPECT_NE(strip.at(39999, 1), kWhite);
}

TEST(DrawEffects, TileRepeatsTheSourceAndIgnoresAnEmptyOne)
{
    CDrawEffects effects;
    PixelCanvas source(2, 2);
    // One red pixel in a white 2 x 2 tile makes the phase visible: red falls where x and y are
    // both even.
    source.fill(RECT{0, 0, 1, 1}, RGB(255, 0, 0));
    PixelCanvas target(5, 5, kBlack);
    // A source width of 0, and then a height of 0, gives the tiling no step to advance by, so the
    // target must stay black.
    effects.TileBlt(target.dc(), 0, 0, 5, 5, source.dc(), 0, 0, 0, 2);
    effects.TileBlt(target.dc(), 0, 0, 5, 5, source.dc(), 0, 0, 2, 0);
    EXPECT_TRUE(target.all(kBlack));

    effects.TileBlt(target.dc(), 0, 0, 5, 5, source.dc(), 0, 0, 2, 2);
    EXPECT_EQ(target.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(target.at(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(target.at(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(target.at(3, 2), kWhite);

    // An area far beyond the target costs only its visible part.
    effects.TileBlt(target.dc(), -1000000000, -1000000000, INT_MAX, INT_MAX, source.dc(), 0, 0, 2, 2);
    // -1000000000 is a multiple of the tile size 2, so target pixel (0, 0) still falls on the red
    // source pixel.
    EXPECT_EQ(target.at(0, 0), RGB(255, 0, 0));
}

TEST(DrawEffects, ColourOperationsFollowTheIntegerFormulas)
{
    struct Case {
        COLORREF in;
        COLORREF grey, darker, lighter, inverted;
    };
    // Colours as 32-bit numbers with the low byte first: grey weighs bits 16-23 by 0.299.
    const Case cases[] = {
        {0x0A64C8, 0x545454, 0x074B96, 0x0C7DFA, 0xF59B37},
        {0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF},
        {0xFF8000, 0x979797, 0xBF6000, 0xFFA000, 0x007FFF},
        {0x123456, 0x2D2D2D, 0x0D2740, 0x16416B, 0xEDCBA9},
    };
    // For 0x0A64C8 the bytes are 10, 100 and 200. Grey is 10 x 0.299 + 100 x 0.587 + 200 x 0.114 =
    // 84.49, cut to 0x54. Darkening by 0.75 gives 7, 75 and 150. Lightening multiplies by 1.25,
    // giving 12, 125 and 250, and stops at 255, as the 0xFF byte in the third row shows; black
    // therefore stays black.
    for (const auto& c : cases) {
        EXPECT_EQ(CDrawEffects::GetGrayColor(c.in), c.grey) << std::hex << c.in;
        EXPECT_EQ(CDrawEffects::DarkenColor(c.in, 0.75), c.darker) << std::hex << c.in;
        EXPECT_EQ(CDrawEffects::LightenColor(c.in, 0.25), c.lighter) << std::hex << c.in;
        // The top byte is set on the way in and must come back clear, since the expected values
        // have 24 bits.
        EXPECT_EQ(CDrawEffects::InvertColor(c.in | 0xFF000000u), c.inverted) << std::hex << c.in;
    }
    EXPECT_EQ(CDrawEffects::DarkenColor(0x808080, 1.0), 0x808080u);
    EXPECT_EQ(CDrawEffects::LightenColor(0x808080, 0.0), 0x808080u);
    EXPECT_EQ(CDrawEffects::MixColors(0xFA6432, 0.5, 0x000000, 0.5), 0x7D3219u);
}

TEST(DrawEffects, ImageEffectsMaskAndRecolour)
{
    CDrawEffects effects;
    const COLORREF magenta = RGB(255, 0, 255);
    const COLORREF sample = RGB(200, 100, 10); // DIB number 0xC8640A
    // Pixel 0 holds the mask colour and pixel 1 an ordinary one, so a single image shows both
    // paths of the conversion.
    BitmapGuard source{makeBitmap(2, 1, [&](int x, int) { return x == 0 ? magenta : sample; })};

    struct Case {
        int flags;
        COLORREF masked, other;
    };
    // Masked pixels turn black before inversion, so flag 32768 makes them white, while recolouring
    // with 8 passes them by. Flag 2 multiplies by 0.75 and 4 by 1.25: 200, 100, 10 become 150, 75,
    // 7 or 250, 125, 12. Flags combine: 1 + 2 gives the grey 119 x 0.75 = 89.
    const Case cases[] = {
        {8 + 32768, kWhite, kBlack}, // a transparency mask
        {0, kBlack, sample},
        {1, kBlack, RGB(119, 119, 119)},
        {2, kBlack, RGB(150, 75, 7)},
        {4, kBlack, RGB(250, 125, 12)},
        {8, kBlack, RGB(1, 2, 3)},
        {32768, kWhite, RGB(55, 155, 245)},
        {1 + 2, kBlack, RGB(89, 89, 89)},
    };
    for (const auto& c : cases) {
        // The mask row needs white as its new colour, because recolouring comes first and the
        // inversion then turns that white into the expected black.
        const COLORREF newColor = c.flags == 8 + 32768 ? kWhite : RGB(1, 2, 3);
        BitmapGuard result{effects.CreateImageEffect(source.bitmap, 2, 1, c.flags, true, magenta, newColor)};
        ASSERT_NE(result.bitmap, nullptr);
        EXPECT_EQ(pixelOf(result.bitmap, 0, 0), c.masked) << "flags " << c.flags;
        EXPECT_EQ(pixelOf(result.bitmap, 1, 0), c.other) << "flags " << c.flags;
    }
    EXPECT_FALSE(effects.SourceHasAlpha());
    // A zero width and a size of 10000000000 pixels both give no bitmap at all.
    EXPECT_EQ(effects.CreateImageEffect(source.bitmap, 0, 1, 0, false, 0, 0), nullptr);
    EXPECT_EQ(effects.CreateImageEffect(source.bitmap, 100000, 100000, 0, false, 0, 0), nullptr);
}

TEST(DrawEffects, BlendingByOpacityAndByAlpha)
{
    CDrawEffects effects;
    PixelCanvas source(3, 1);
    source.fill(RGB(250, 100, 50));
    struct Case {
        int percent;
        COLORREF expected;
    };
    // At 88 percent the blue is 50 x 0.88 + 255 x 0.12 = 74.6, cut to 74. A negative percentage
    // counts as 0.
    const Case cases[]
        = {{0, RGB(0, 0, 255)}, {88, RGB(220, 88, 74)}, {100, RGB(250, 100, 50)}, {-5, RGB(0, 0, 255)}};
    for (const auto& c : cases) {
        PixelCanvas target(3, 1, RGB(0, 0, 255));
        effects.AlphaBitBlt(target.dc(), 0, 0, 3, 1, source.dc(), 0, 0, c.percent);
        EXPECT_EQ(target.at(1, 0), c.expected) << c.percent << "%";
    }

    // Per-pixel alpha: opaque, clear and half.
    source.raw(0, 0) = 0xFFFA6432;
    source.raw(1, 0) = 0x00FA6432;
    source.raw(2, 0) = 0x80FA6432;
    PixelCanvas target(3, 1, kBlack);
    effects.AlphaChannelBitBlt(target.dc(), 0, 0, 3, 1, source.dc(), 0, 0);
    EXPECT_EQ(target.at(0, 0), RGB(250, 100, 50));
    EXPECT_EQ(target.at(1, 0), kBlack);
    EXPECT_EQ(target.at(2, 0), RGB(125, 50, 25));
}

TEST(DrawEffects, ShadowDarkensByTheMask)
{
    CDrawEffects effects;
    const COLORREF grey = RGB(200, 200, 200);
    {
        BitmapGuard white{makeBitmap(10, 10, [](int, int) { return kWhite; })};
        PixelCanvas canvas(10, 10, grey);
        // White in the mask means no shadow, so neither the plain nor the gradient form may change
        // a pixel.
        effects.DrawShadow(canvas.dc(), 0, 0, 10, 10, white.bitmap, false, 4, 4);
        effects.DrawShadow(canvas.dc(), 0, 0, 10, 10, white.bitmap, true, 4, 4);
        EXPECT_TRUE(canvas.all(grey));
    }
    {
        // Plain: half-grey mask halves the colour.
        BitmapGuard half{makeBitmap(4, 4, [](int, int) { return RGB(128, 128, 128); })};
        PixelCanvas canvas(4, 4, grey);
        effects.DrawShadow(canvas.dc(), 0, 0, 4, 4, half.bitmap, false, 0, 0);
        EXPECT_EQ(canvas.at(2, 2), RGB(100, 100, 100));
    }
    {
        // Gradient with depth 4 (made 5): a black mask is stretched to columns 2-17 of 21, and
        // the 5 x 5 window reaches two columns beyond it on each side.
        BitmapGuard black{makeBitmap(21, 21, [](int, int) { return kBlack; })};
        PixelCanvas canvas(21, 21, grey);
        effects.DrawShadow(canvas.dc(), 0, 0, 21, 21, black.bitmap, true, 4, 4);
        EXPECT_EQ(canvas.at(10, 10), kBlack);
        // At column 4 the window covers columns 2-6, which lie inside the black mask, so the
        // result is full black; at column 3 it already takes in column 1. Column 19 still reaches
        // mask column 17, but column 20 covers 18-22 and meets none of it.
        EXPECT_EQ(canvas.at(4, 10), kBlack);
        EXPECT_NE(canvas.at(3, 10), kBlack);
        EXPECT_NE(canvas.at(19, 10), grey);
        EXPECT_EQ(canvas.at(20, 10), grey);
        EXPECT_EQ(canvas.at(10, 20), grey);
    }
}

TEST(DrawEffects, LinesAndRectangles)
{
    CDrawEffects effects;
    {
        PixelCanvas canvas(12, 8);
        // Style 6 with width 1 gives a double line: rows 2 and 4, with an untouched row between
        // them.
        effects.DrawLine(canvas.dc(), 0, 2, 10, 2, kBlack, 6, 1);
        EXPECT_EQ(canvas.at(5, 2), kBlack);
        EXPECT_EQ(canvas.at(5, 3), kWhite);
        EXPECT_EQ(canvas.at(5, 4), kBlack);
        // Style 0 draws no line, and neither does a width of 0.
        effects.DrawLine(canvas.dc(), 0, 6, 10, 6, kBlack, 0, 1);
        effects.DrawLine(canvas.dc(), 0, 6, 10, 6, kBlack, 1, 0);
        EXPECT_EQ(canvas.at(5, 6), kWhite);
    }
    {
        const COLORREF light = RGB(255, 0, 0);
        const COLORREF dark = RGB(0, 0, 255);
        PixelCanvas canvas(12, 12);
        // The first colour goes to the left and top edges, the second to the right and bottom. The
        // far edges lie on coordinate 10 itself, unlike a usual GDI rectangle, which excludes its
        // right and bottom.
        effects.DrawRectangle(canvas.dc(), RECT{1, 1, 10, 10}, light, dark, 1, 1);
        EXPECT_EQ(canvas.at(1, 5), light);
        EXPECT_EQ(canvas.at(5, 1), light);
        EXPECT_EQ(canvas.at(10, 5), dark);
        EXPECT_EQ(canvas.at(5, 10), dark);
        EXPECT_EQ(canvas.at(5, 5), kWhite);
    }
}

TEST(DrawEffects, BitmapsKeepTheBackgroundUnderTheMaskColour)
{
    CDrawEffects effects;
    const COLORREF magenta = RGB(255, 0, 255);
    const COLORREF red = RGB(255, 0, 0);
    BitmapGuard picture{
        makeBitmap(4, 4, [&](int x, int y) { return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? red : magenta; })};
    PixelCanvas canvas(6, 6, RGB(0, 128, 0));
    effects.DrawBitmap(canvas.dc(), 1, 1, 4, 4, picture.bitmap, true, magenta, 0, false, 0, 0, 0, 0, 0);
    // Drawn at (1, 1), the picture puts its mask-coloured corners on canvas pixels (1, 1) and (4,
    // 4) and its red square on 2-3, so both outcomes of the mask are seen.
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 128, 0));
    EXPECT_EQ(canvas.at(2, 2), red);
    EXPECT_EQ(canvas.at(3, 3), red);
    EXPECT_EQ(canvas.at(4, 4), RGB(0, 128, 0));

    // Without a bitmap or with an empty size nothing is drawn.
    effects.DrawBitmap(canvas.dc(), 0, 0, 4, 4, nullptr, true, magenta, 0, false, 0, 0, 0, 0, 0);
    effects.DrawBitmap(canvas.dc(), 0, 0, 0, 4, picture.bitmap, true, magenta, 0, false, 0, 0, 0, 0, 0);
    effects.DrawBitmap(
        canvas.dc(), 0, 0, 100000, 100000, picture.bitmap, true, magenta, 0, false, 0, 0, 0, 0, 0);
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 128, 0));
}

TEST(DrawEffects, ImageListPicksTheFrameOrNothing)
{
    CDrawEffects effects;
    const COLORREF frames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // Four 2 x 2 frames in two rows of two.
    BitmapGuard strip{makeBitmap(4, 4, [&](int x, int y) { return frames[(y / 2) * 2 + x / 2]; })};
    for (int index = 0; index < 4; ++index) {
        PixelCanvas canvas(2, 2);
        effects.DrawImageList(
            canvas.dc(), 0, 0, 2, 2, strip.bitmap, index, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
        EXPECT_TRUE(canvas.all(frames[index])) << "frame " << index;
    }
    // The strip holds frames 0-3, so 4 is one past the end. Such an index draws nothing instead of
    // wrapping round to another frame.
    for (int index : {4, -1, INT_MAX}) {
        PixelCanvas canvas(2, 2);
        effects.DrawImageList(
            canvas.dc(), 0, 0, 2, 2, strip.bitmap, index, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
        EXPECT_TRUE(canvas.all(kWhite)) << "index " << index;
    }
    PixelCanvas canvas(2, 2);
    // A frame width of 0 leaves no frame to cut out.
    effects.DrawImageList(canvas.dc(), 0, 0, 2, 2, strip.bitmap, 0, 0, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
    EXPECT_TRUE(canvas.all(kWhite));
}

TEST(DrawEffects, ShadowsOfPictures)
{
    CDrawEffects effects;
    const COLORREF red = RGB(255, 0, 0);
    BitmapGuard picture{makeBitmap(4, 4, [&](int, int) { return red; })};
    {
        // A plain shadow in grey 128 halves what it falls on beside the picture.
        PixelCanvas canvas(10, 10);
        // The picture covers 1-4 and the shadow, moved by 2, covers 3-6. Pixel (5, 5) is therefore
        // shadow alone, white scaled to 128, and (7, 7) lies beyond both.
        effects.DrawBitmap(
            canvas.dc(), 1, 1, 4, 4, picture.bitmap, false, 0, 256, true, 2, 2, 0, 0, RGB(128, 128, 128));
        EXPECT_EQ(canvas.at(2, 2), red);
        EXPECT_EQ(canvas.at(5, 5), RGB(128, 128, 128));
        EXPECT_EQ(canvas.at(7, 7), kWhite);
        EXPECT_EQ(canvas.at(0, 0), kWhite);
    }
    {
        // Without a shadow flag the picture itself stands in for the shadow.
        PixelCanvas canvas(10, 10);
        effects.DrawBitmap(
            canvas.dc(), 1, 1, 4, 4, picture.bitmap, false, 0, 0, true, 2, 2, 0, 0, RGB(128, 128, 128));
        // Pixel (6, 6) lies in the moved copy alone, since the picture itself ends at 4.
        EXPECT_EQ(canvas.at(6, 6), red);
        EXPECT_EQ(canvas.at(1, 1), red);
    }
}

TEST(DrawEffects, IconsAreDrawnThroughTheirMask)
{
    CDrawEffects effects;
    const COLORREF red = RGB(255, 0, 0);
    // A 4 x 4 icon: a red 2 x 2 square in the middle, transparent around it.
    BitmapGuard color{makeBitmap(4, 4, [&](int x, int y) { return x % 3 && y % 3 ? red : kBlack; })};
    // In an icon mask a set bit leaves the background and a clear bit shows the colour bitmap.
    // Each row takes two bytes because CreateBitmap expects rows padded to 16 bits.
    const BYTE maskRows[4][2] = {{0xF0, 0}, {0x90, 0}, {0x90, 0}, {0xF0, 0}};
    BitmapGuard mask{CreateBitmap(4, 4, 1, 1, maskRows)};
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.bitmap;
    info.hbmColor = color.bitmap;
    // CreateIconIndirect copies both bitmaps, so the guards still own theirs and the icon needs
    // its own DestroyIcon.
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    const SIZE size = CDrawEffects::GetSizeOfIcon(icon);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(size.cy, 4);

    const COLORREF green = RGB(0, 128, 0);
    {
        PixelCanvas canvas(4, 4, green);
        effects.DrawIcon(canvas.dc(), 0, 0, 4, 4, icon, 0, false, 0, 0, 0, 0, 0);
        EXPECT_EQ(canvas.at(0, 0), green);
        EXPECT_EQ(canvas.at(1, 1), red);
        EXPECT_EQ(canvas.at(2, 2), red);
        EXPECT_EQ(canvas.at(3, 2), green);
    }
    {
        // Stretched to twice the size, and recoloured: the shape in the given colour.
        PixelCanvas canvas(8, 8, green);
        // Each icon pixel covers 2 x 2 canvas pixels, so (3, 3) and (4, 4) come from the opaque
        // icon pixels (1, 1) and (2, 2). Flag 8 replaces their red with the last argument.
        effects.DrawIcon(canvas.dc(), 0, 0, 8, 8, icon, 8, false, 0, 0, 0, 0, RGB(0, 0, 255));
        EXPECT_EQ(canvas.at(0, 0), green);
        EXPECT_EQ(canvas.at(3, 3), RGB(0, 0, 255));
        EXPECT_EQ(canvas.at(4, 4), RGB(0, 0, 255));
        EXPECT_EQ(canvas.at(7, 7), green);
    }
    // The stretched icon is a new one that the caller destroys, separately from the original.
    HICON big = effects.StretchIcon(icon, 16, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(CDrawEffects::GetSizeOfIcon(big).cx, 16);
    DestroyIcon(big);
    EXPECT_EQ(effects.StretchIcon(icon, 0, 16), nullptr);
    DestroyIcon(icon);

    PixelCanvas canvas(4, 4, green);
    effects.DrawIcon(canvas.dc(), 0, 0, 4, 4, nullptr, 0, false, 0, 0, 0, 0, 0);
    EXPECT_TRUE(canvas.all(green));
    EXPECT_EQ(CDrawEffects::GetSizeOfIcon(nullptr).cx, 0);
}

TEST(DrawEffects, OnePixelSourcesAreStretched)
{
    CDrawEffects effects;
    PixelCanvas column(1, 2);
    column.fill(RECT{0, 0, 1, 1}, RGB(255, 0, 0));
    column.fill(RECT{0, 1, 1, 2}, RGB(0, 0, 255));
    PixelCanvas target(5, 4, kBlack);
    // The source is one pixel wide, so its rows must spread over all five columns; target row 3
    // shows the lower source row.
    effects.TileBlt(target.dc(), 0, 0, 5, 4, column.dc(), 0, 0, 1, 2);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(target.at(x, 0), RGB(255, 0, 0));
        EXPECT_EQ(target.at(x, 3), RGB(0, 0, 255));
    }
}

TEST(DrawEffects, PalettePatternsFollowTheirFormulas)
{
    // White, grey 128 and black make the palette the identity, so each pixel shows its index.
    CDrawEffects effects;
    struct Case {
        int code, width, height, x, y, index;
    };
    // In the bump formula t = 127 adds 127³ / 16384 = 125, giving 253, and t = -127 takes 125
    // away, giving 3. Code 12 starts at t = 128, where the term is exactly 128 and the sum 256 no
    // longer fits a byte. For code 8 the top-left corner is 125.73 + 127, cut to 252.
    const Case cases[] = {
        {9, 1, 100, 0, 0, 252}, // horizontal shade: (r × 255) / H, r counted from the bottom
        {9, 1, 100, 0, 49, 127},
        {10, 255, 1, 0, 0, 255}, // vertical shade: 255 × (W - j) / W
        {10, 255, 1, 100, 0, 155},
        {10, 255, 1, 254, 0, 1},
        {8, 100, 100, 0, 0, 252}, // diagonal: 127 r / H + 127 (W - j) / W
        {8, 100, 100, 99, 99, 1},
        {11, 1, 256, 0, 0, 253}, // bump: 128 + t³ / 16384
        {11, 1, 256, 0, 127, 128},
        {11, 1, 256, 0, 255, 3},
        {12, 256, 1, 0, 0, 0}, // 128 + 128 wraps to 0: indices are bytes
        {12, 256, 1, 255, 0, 3},
        {13, 256, 256, 0, 0, 255}, // soft bump held at 255 - w
        {14, 96, 64, 95, 31, 8}, // hard bump: the lit right edge
        {14, 96, 64, 0, 31, 255}, // the shaded left edge
        {14, 96, 64, 48, 31, 128},
        {14, 96, 64, 0, 63, 3},
    };
    for (const auto& c : cases) {
        // Reseeding for each case keeps its result independent of the cases before it.
        platform::srand(3);
        // The canvas starts in a colour with three different bytes, so an unpainted pixel cannot
        // pass for an index, which shows as three equal bytes.
        PixelCanvas canvas(c.width, c.height, RGB(1, 2, 3));
        effects.FillEffect(canvas.dc(), c.code, RECT{0, 0, c.width, c.height}, RGB(255, 255, 255),
            RGB(128, 128, 128), RGB(0, 0, 0), 0, 0);
        const BYTE v = static_cast<BYTE>(c.index);
        EXPECT_EQ(canvas.at(c.x, c.y), RGB(v, v, v)) << "code " << c.code << " at " << c.x << "," << c.y;
    }
}

TEST(DrawEffects, ExtremeCoordinatesAndWidthsDoNotOverflow)
{
    CDrawEffects effects;
    PixelCanvas canvas(8, 8);
    BitmapGuard picture{makeBitmap(2, 2, [](int, int) { return RGB(255, 0, 0); })};
    // The shapes span INT_MIN to INT_MAX, also with swapped corners and line widths up to INT_MAX.
    // The span alone is 4294967295, which no int can hold, so plain int differences would
    // overflow.
    for (int style : {1, 2, 6}) {
        effects.DrawRectangle(
            canvas.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, kBlack, kWhite, style, INT_MAX);
        effects.DrawRectangle(canvas.dc(), INT_MAX, INT_MAX, INT_MIN, INT_MIN, kBlack, kBlack, style, 3);
        effects.DrawLine(canvas.dc(), INT_MIN, INT_MAX, INT_MAX, INT_MIN, kBlack, style, INT_MAX);
        effects.DrawLine(canvas.dc(), INT_MAX, 0, INT_MAX, 5, kBlack, style, 7);
    }
    // Here the shadow offset meets a position already at the limit: INT_MAX + INT_MAX, and INT_MIN
    // + INT_MIN in the next call.
    effects.DrawBitmap(canvas.dc(), INT_MAX, INT_MAX, 2, 2, picture.bitmap, false, 0, 512, true, INT_MAX,
        INT_MAX, 7, 7, RGB(128, 128, 128));
    effects.DrawBitmap(canvas.dc(), INT_MIN, 0, 2, 2, picture.bitmap, false, 0, 0, true, INT_MIN, 4, 7, 7, 0);
    effects.DrawShadow(canvas.dc(), 0, 0, 8, 8, picture.bitmap, true, INT_MAX, INT_MIN);
    // Returning from the calls is the whole check; no pixel is compared.
    SUCCEED();
}
