/*
 * Draws small pictures onto a canvas filled with a known colour and compares the canvas pixels
 * with what the picture holds. ShownAt supplies the expected colour from the picture itself, so
 * random content needs no stored reference. Blend repeats the integer arithmetic expected of alpha
 * drawing, rounding included. The tests go from plain and scaled drawing through transparency and
 * clipping to Draw2, Stretch and Tile. Rectangles are half-open, and mask() is compared as text,
 * with # where a pixel has the given colour and one line per row.
 */
#include "DrawCanvas.h"
#include "PictureFixtures.h"

#include "imaging/Picture.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPaper = RGB(250, 240, 230);

// The colour the picture shows at (x, y) counted from its top-left corner.
COLORREF ShownAt(const CPicture& picture, LONG x, LONG y)
{
    // The picture counts rows from the bottom: with height 3, the top row y 0 is picture row 2.
    return ColourRef(picture.GetPixelColor(x, static_cast<LONG>(picture.GetHeight()) - 1 - y, false));
}

// True when every canvas pixel inside the rectangle shows the picture at its own size from
// (left, top) and every pixel outside it is still the background.
::testing::AssertionResult ShowsPictureAt(const DrawCanvas& canvas, int canvasWidth, int canvasHeight,
    const CPicture& picture, LONG left, LONG top, COLORREF background)
{
    const LONG width = static_cast<LONG>(picture.GetWidth());
    const LONG height = static_cast<LONG>(picture.GetHeight());
    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            const COLORREF expected = inside ? ShownAt(picture, x - left, y - top) : background;
            // Stops at the first difference. A COLORREF in hex reads blue, green, red from the
            // left, so pure red prints as ff.
            if (canvas.at(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << canvas.at(x, y) << ", expected " << expected;
        }
    return ::testing::AssertionSuccess();
}

// Shifting by 8 divides by 256 although the weights add up to 255, so results come out slightly
// low: 200 over 0 at alpha 128 gives 100, but 255 over 255 gives 254. The tests use this to tell a
// blended pixel from one that was copied or left alone.
BYTE Blend(BYTE source, BYTE background, int alpha)
{
    return static_cast<BYTE>((source * alpha + background * (255 - alpha)) >> 8);
}

TEST(Draw, OwnSizeShowsThePictureUprightAtItsPlace)
{
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
        CPicture picture;
        fixtures::FillRandom(picture, 4, 3, bpp, false, bpp);
        DrawCanvas canvas(10, 8, kPaper);
        EXPECT_EQ(picture.Draw(canvas.dc(), 2, 1), 1);
        EXPECT_TRUE(ShowsPictureAt(canvas, 10, 8, picture, 2, 1, kPaper)) << bpp << " bits";

        // Right and bottom are exclusive, so this rectangle is 4 by 3, the picture's own size, and
        // must give the same result as the call with a position.
        DrawCanvas same(10, 8, kPaper);
        EXPECT_EQ(picture.Draw(same.dc(), RECT{2, 1, 6, 4}), 1);
        EXPECT_TRUE(ShowsPictureAt(same, 10, 8, picture, 2, 1, kPaper)) << bpp << " bits";
    }
}

// Each refusal returns 0, and the mask at the end shows that none of them touched the canvas.
// Enable(false) comes last, because a disabled picture would be refused whatever the other
// arguments are.
TEST(Draw, RefusesWhatCannotBeDrawn)
{
    CPicture picture;
    fixtures::FillRandom(picture, 4, 3, 24, false, 1);
    DrawCanvas canvas(6, 6, kPaper);
    EXPECT_EQ(picture.Draw(canvas.dc(), 0, 0, 0, 3), 0);
    EXPECT_EQ(picture.Draw(canvas.dc(), 0, 0, 4, 0), 0);
    EXPECT_EQ(picture.Draw(nullptr, 0, 0), 0);
    EXPECT_EQ(CPicture().Draw(canvas.dc(), 0, 0), 0);
    picture.Enable(false);
    EXPECT_EQ(picture.Draw(canvas.dc(), 0, 0), 0);
    EXPECT_EQ(picture.Draw2(canvas.dc(), 0, 0), 0);
    EXPECT_EQ(canvas.mask(kPaper), "######\n######\n######\n######\n######\n######\n");
}

// Each picture pixel covers a 2 by 2 block: canvas offsets 0 and 1 show column 0, offsets 2 and 3
// show column 1.
TEST(Draw, ScaledDrawingTakesTheNearestPixelBelow)
{
    CPicture picture;
    fixtures::FillRandom(picture, 2, 2, 24, false, 4);
    DrawCanvas canvas(6, 6, kPaper);
    EXPECT_EQ(picture.Draw(canvas.dc(), 1, 1, 4, 4), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.at(1 + x, 1 + y), ShownAt(picture, x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(canvas.at(0, 0), kPaper);
    EXPECT_EQ(canvas.at(5, 5), kPaper);
}

// Checks the shape of the ramp and not its exact levels: the ends keep their colours, the values
// never fall, and at least two lie strictly between. Nearest-pixel scaling would give four times 0
// and four times 200, with none between.
TEST(Draw, SmoothScalingBlendsNeighbours)
{
    CPicture picture(2, 1, 24);
    picture.SetPixelColor(0, 0, fixtures::Quad(0, 0, 0));
    picture.SetPixelColor(1, 0, fixtures::Quad(200, 200, 200));
    DrawCanvas canvas(8, 1, kPaper);
    EXPECT_EQ(picture.Draw(canvas.dc(), 0, 0, 8, 1, nullptr, true), 1);
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(7, 0), RGB(200, 200, 200));
    int between = 0;
    for (int x = 1; x < 7; ++x) {
        const BYTE level = GetRValue(canvas.at(x, 0));
        EXPECT_GE(level, GetRValue(canvas.at(x - 1, 0)));
        between += level > 0 && level < 200;
    }
    EXPECT_GE(between, 2);
}

// A pixel's opacity is its alpha times the maximum plus one, shifted by 8. Alpha 128 with a
// maximum of 255 stays 128 and gives (100, 50, 126) over blue. Alpha 0 must leave the pixel alone,
// since blending it would turn blue 255 into 254.
TEST(Draw, AlphaBlendsOverTheDevicesPixels)
{
    CPicture picture(2, 1, 24);
    picture.SetPixelColor(0, 0, fixtures::Quad(200, 100, 0));
    picture.SetPixelColor(1, 0, fixtures::Quad(200, 100, 0));
    picture.AlphaCreate();
    picture.AlphaSet(0, 0, 128);
    picture.AlphaSet(1, 0, 0);

    DrawCanvas canvas(3, 1, kBlue);
    EXPECT_EQ(picture.Draw(canvas.dc(), 0, 0), 1);
    const int a = 128 * 256 >> 8;
    EXPECT_EQ(canvas.at(0, 0), RGB(Blend(200, 0, a), Blend(100, 0, a), Blend(0, 255, a)));
    EXPECT_EQ(canvas.at(1, 0), kBlue);

    // The alpha maximum scales every pixel's opacity.
    picture.AlphaSet(255);
    picture.AlphaSetMax(127);
    canvas.fill(kBlue);
    picture.Draw(canvas.dc(), 0, 0);
    // The maximum of 127 turns full alpha into 255 x 128 >> 8 = 127, which gives (99, 49, 127)
    // over blue.
    const int b = 255 * 128 >> 8;
    EXPECT_EQ(canvas.at(1, 0), RGB(Blend(200, 0, b), Blend(100, 0, b), Blend(0, 255, b)));
}

TEST(Draw, TransparentIndexAndColourLeaveTheDeviceShowing)
{
    CPicture indexed(3, 1, 8);
    indexed.SetPaletteColor(0, 255, 0, 0);
    indexed.SetPaletteColor(1, 0, 255, 0);
    indexed.SetPixelIndex(1, 0, 1);
    indexed.SetTransIndex(1);
    DrawCanvas canvas(3, 1, kPaper);
    EXPECT_EQ(indexed.Draw(canvas.dc(), 0, 0), 1);
    EXPECT_EQ(canvas.mask(RGB(255, 0, 0)), "#.#\n");
    EXPECT_EQ(canvas.at(1, 0), kPaper);

    // Scaled drawing skips the same pixels.
    DrawCanvas scaled(6, 2, kPaper);
    EXPECT_EQ(indexed.Draw(scaled.dc(), 0, 0, 6, 2), 1);
    EXPECT_EQ(scaled.mask(kPaper), "..##..\n..##..\n");

    // A 24-bit pixel has no palette index, so the key is compared as a colour; the index is set
    // along with it. The two outer pixels match and keep the paper.
    CPicture colour(3, 1, 24);
    colour.SetPixelColor(0, 0, fixtures::Quad(9, 8, 7));
    colour.SetPixelColor(2, 0, fixtures::Quad(9, 8, 7));
    colour.SetTransIndex(0);
    colour.SetTransColor(fixtures::Quad(9, 8, 7));
    canvas.fill(kPaper);
    EXPECT_EQ(colour.Draw(canvas.dc(), 0, 0), 1);
    EXPECT_EQ(canvas.mask(kPaper), "#.#\n");
}

TEST(Draw, PaletteAlphaMakesIndexedPixelsSeeThrough)
{
    CPicture indexed(2, 1, 8);
    indexed.SetPaletteColor(0, 255, 0, 0, 0);
    indexed.SetPaletteColor(1, 0, 255, 0, 255);
    indexed.SetPixelIndex(1, 0, 1);
    indexed.AlphaPaletteEnable(true);
    DrawCanvas canvas(2, 1, kPaper);
    EXPECT_EQ(indexed.Draw(canvas.dc(), 0, 0), 1);
    // Entry 0's alpha of 0 gives an opacity of 255 x 1 >> 8 = 0: the pixel is left out.
    EXPECT_EQ(canvas.at(0, 0), kPaper);
    // Blending at 255 would give 254 here, so the exact 255 means that full opacity copies the
    // pixel.
    EXPECT_EQ(canvas.at(1, 0), RGB(0, 255, 0));

    indexed.SetPaletteColor(0, 255, 0, 0, 127);
    indexed.Draw(canvas.dc(), 0, 0);
    // Alpha 127 gives an opacity of 127 and the colour (251, 120, 115). The canvas needs no
    // refill, as the first drawing left this pixel as paper.
    const int a = 255 * 128 >> 8;
    EXPECT_EQ(canvas.at(0, 0), RGB(Blend(255, 250, a), Blend(0, 240, a), Blend(0, 230, a)));
}

TEST(Draw, ClipRectangleLimitsTheDrawingAndTheContextsClipComesBack)
{
    CPicture picture;
    fixtures::FillRandom(picture, 6, 4, 24, false, 8);
    picture.AlphaCreate(); // the blending path reads the device through the clip box too

    for (bool alpha : {false, true}) {
        if (!alpha)
            picture.AlphaDelete();
        DrawCanvas canvas(8, 6, kPaper);
        const RECT clip{2, 1, 4, 3};
        EXPECT_EQ(picture.Draw(canvas.dc(), 1, 1, -1, -1, &clip), 1);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(canvas.at(x, y) == kPaper, !inside) << x << "," << y << (alpha ? " alpha" : "");
            }
        // The context had no clip region and has none again.
        HRGN after = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn writes into an existing region and returns 0 when the context has none, 1
        // when it copied one.
        EXPECT_EQ(GetClipRgn(canvas.dc(), after), 0);
        DeleteObject(after);
    }

    // A clip region that is no rectangle comes back as it was, not as its bounding box.
    DrawCanvas canvas(8, 6, kPaper);
    // Two separate rectangles whose bounding box is the whole canvas. Pixel (3, 3) lies in that
    // box but in neither part, so it stays paper only if the region itself limits the drawing.
    // SelectClipRgn takes a copy, so shape still belongs to the test and can be compared and
    // deleted later.
    HRGN shape = CreateRectRgn(0, 0, 2, 2);
    HRGN second = CreateRectRgn(5, 4, 8, 6);
    CombineRgn(shape, shape, second, RGN_OR);
    SelectClipRgn(canvas.dc(), shape);
    const RECT clip{0, 0, 8, 6};
    picture.Draw(canvas.dc(), 0, 0, 8, 6, &clip);
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc(), after), 1);
    EXPECT_TRUE(EqualRgn(after, shape));
    EXPECT_EQ(canvas.at(3, 3), kPaper);
    for (HRGN region : {shape, second, after})
        DeleteObject(region);
}

// At (-2, -3) only the picture's last two columns of its bottom row remain visible, in canvas row
// 0. A picture wholly outside the device still counts as drawn and returns 1.
TEST(Draw, PartlyOutsideTheDeviceDrawsWhatIsVisible)
{
    CPicture picture;
    fixtures::FillRandom(picture, 4, 4, 24, false, 12);
    picture.AlphaCreate();
    DrawCanvas canvas(4, 4, kPaper);
    EXPECT_EQ(picture.Draw(canvas.dc(), -2, -3), 1);
    EXPECT_EQ(canvas.at(0, 0), ShownAt(picture, 2, 3));
    EXPECT_EQ(canvas.at(2, 0), kPaper);
    EXPECT_EQ(picture.Draw(canvas.dc(), 100, 100), 1);
}

TEST(Draw2, StretchesTheWholePicture)
{
    CPicture picture;
    fixtures::FillRandom(picture, 2, 2, 8, false, 6);
    DrawCanvas canvas(6, 4, kPaper);
    EXPECT_EQ(picture.Draw2(canvas.dc(), RECT{0, 0, 4, 4}), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.at(x, y), ShownAt(picture, x / 2, y / 2));
    EXPECT_EQ(canvas.at(5, 0), kPaper);
}

// The key pixels are set in bottom-up rows, so (2, 1) shows in the top half and (1, 0) in the
// bottom half of the mask, doubled in size. The ink mask is the exact complement, which rules out
// mixed colours at the edges. The background colour set beforehand must survive the call.
TEST(Draw2, TransparentColourKeepsTheDevicesPixels)
{
    for (DWORD bpp : {8u, 24u}) {
        CPicture picture(4, 2, bpp);
        const RGBQUAD key = fixtures::Quad(0, 255, 0);
        const RGBQUAD ink = fixtures::Quad(200, 20, 20);
        if (bpp == 8) {
            picture.SetPaletteColor(0, ink);
            picture.SetPaletteColor(1, key);
            picture.SetPixelIndex(1, 0, 1);
            picture.SetPixelIndex(2, 1, 1);
            picture.SetTransIndex(1);
        } else {
            for (LONG y = 0; y < 2; ++y)
                for (LONG x = 0; x < 4; ++x)
                    picture.SetPixelColor(x, y, ink);
            picture.SetPixelColor(1, 0, key);
            picture.SetPixelColor(2, 1, key);
            picture.SetTransIndex(0);
            picture.SetTransColor(key);
        }
        DrawCanvas canvas(8, 4, kBlue);
        SetBkColor(canvas.dc(), RGB(1, 2, 3));
        EXPECT_EQ(picture.Draw2(canvas.dc(), 0, 0, 8, 4), 1);
        EXPECT_EQ(canvas.mask(kBlue), "....##..\n....##..\n..##....\n..##....\n") << bpp;
        EXPECT_EQ(canvas.mask(ColourRef(ink)), "####..##\n####..##\n##..####\n##..####\n") << bpp;
        EXPECT_EQ(GetBkColor(canvas.dc()), RGB(1, 2, 3));
    }
}

// Stretch ignores both the transparent colour and the disabled state: the key is a colour the
// picture really contains, yet no paper may show through.
TEST(Stretch, CoversTheRectangleWithTheRasterOperation)
{
    CPicture picture;
    fixtures::FillRandom(picture, 3, 2, 24, false, 13);
    picture.SetTransIndex(0);
    picture.SetTransColor(picture.GetPixelColor(0, 0));
    picture.Enable(false);
    DrawCanvas canvas(8, 4, kPaper);
    EXPECT_EQ(picture.Stretch(canvas.dc(), RECT{1, 0, 7, 4}), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.at(1 + x, y), ShownAt(picture, x / 2, y / 2));
    EXPECT_EQ(canvas.at(0, 0), kPaper);

    EXPECT_EQ(picture.Stretch(canvas.dc(), 1, 0, 6, 4, NOTSRCCOPY), 1);
    EXPECT_EQ(canvas.at(1, 0), ShownAt(picture, 0, 0) ^ 0xFFFFFF);
    EXPECT_EQ(CPicture().Stretch(canvas.dc(), 0, 0, 2, 2), 0);
    EXPECT_EQ(picture.Stretch(nullptr, 0, 0, 2, 2), 0);
}

// The pattern starts at the rectangle's corner, not at the canvas origin. An 8 by 5 area holds two
// whole 3 by 2 tiles each way, then a cut tile of two columns and one of a single row.
TEST(Tile, RepeatsThePictureOverTheRectangleOnly)
{
    CPicture picture;
    fixtures::FillRandom(picture, 3, 2, 24, false, 14);
    DrawCanvas canvas(10, 7, kPaper);
    const RECT area{1, 1, 9, 6};
    EXPECT_EQ(picture.Tile(canvas.dc(), &area), 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x < 9 && y >= 1 && y < 6;
            const COLORREF expected = inside ? ShownAt(picture, (x - 1) % 3, (y - 1) % 2) : kPaper;
            EXPECT_EQ(canvas.at(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(picture.Tile(canvas.dc(), nullptr), 0);
    EXPECT_EQ(CPicture().Tile(canvas.dc(), &area), 0);
}

} // namespace
