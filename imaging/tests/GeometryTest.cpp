/*
 * Runs CPicture's resizing, turning, cropping, shrinking and depth changes on small pictures and
 * compares the results with values worked out here, with another operation that must agree, or
 * with the share of white pixels. Given a destination picture, an operation leaves its source
 * alone; without one it changes the picture it is called on, so refused calls are followed by a
 * check that nothing changed. Pixel rows count from the bottom, while Crop takes its rows from the
 * top, which is why the crop checks convert between the two.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using fixtures::FillRandom;
using fixtures::Quad;
using fixtures::SameColour;

namespace {

// Fails with the first pixel (colour and alpha) where the two pictures differ.
void ExpectSamePixels(const CPicture& a, const CPicture& b, const std::string& what)
{
    // The sizes must agree before the loops start, since their limits come from a alone. A failed
    // ASSERT leaves only this helper, so the calling test goes on with its next statement.
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << what;
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << what;
    ASSERT_EQ(a.GetBpp(), b.GetBpp()) << what;
    for (LONG y = 0; y < static_cast<LONG>(a.GetHeight()); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(a.GetWidth()); ++x) {
            // Indexed pictures are compared by index, so a difference in their palettes alone
            // would not show here.
            if (a.IsIndexed())
                ASSERT_EQ(a.GetPixelIndex(x, y), b.GetPixelIndex(x, y)) << what << " at " << x << "," << y;
            else
                ASSERT_TRUE(SameColour(a.GetPixelColor(x, y), b.GetPixelColor(x, y)))
                    << what << " at " << x << "," << y;
            ASSERT_EQ(a.AlphaGet(x, y), b.AlphaGet(x, y)) << what << " at " << x << "," << y;
        }
    }
}

// Counts pixels whose red is 255 and divides by the number of pixels. Only red is looked at, so
// the result is a share of white only for pictures in pure black and white, and the picture must
// not be empty.
double WhiteShare(const CPicture& picture)
{
    int white = 0;
    for (LONG y = 0; y < static_cast<LONG>(picture.GetHeight()); ++y)
        for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x)
            white += picture.GetPixelColor(x, y).rgbRed == 255;
    return static_cast<double>(white) / (picture.GetWidth() * picture.GetHeight());
}

} // namespace

TEST(Resample, NearestPixelRepeatsEachPixelAndItsAlpha)
{
    for (DWORD bpp : {8u, 24u}) {
        CPicture source;
        FillRandom(source, 3, 2, bpp, true, 7);
        CPicture doubled;
        // Mode 1 takes the nearest pixel. Both sides double, so target column 5 comes from source
        // column 5 / 2 = 2.
        ASSERT_TRUE(source.Resample(6, 4, 1, &doubled));
        ASSERT_EQ(doubled.GetWidth(), 6u);
        ASSERT_EQ(doubled.GetHeight(), 4u);
        EXPECT_EQ(source.GetWidth(), 3u) << "with a destination the source stays";
        for (LONG y = 0; y < 4; ++y) {
            for (LONG x = 0; x < 6; ++x) {
                EXPECT_TRUE(SameColour(doubled.GetPixelColor(x, y), source.GetPixelColor(x / 2, y / 2)))
                    << bpp << " at " << x << "," << y;
                EXPECT_EQ(doubled.AlphaGet(x, y), source.AlphaGet(x / 2, y / 2)) << bpp;
            }
        }
    }
}

TEST(Resample, BilinearAndSplineModes)
{
    // Enlarging with mode 0 is bilinear: x = 1 lies half-way, the last columns repeat the edge.
    CPicture pair(2, 1, 24);
    pair.SetPixelColor(0, 0, Quad(0, 100, 200));
    // The blue values 200 and 101 have an odd sum on purpose: their mean of 150.5 must come out as
    // 150, which pins down truncation rather than rounding up.
    pair.SetPixelColor(1, 0, Quad(200, 0, 101));
    ASSERT_TRUE(pair.Resample(4, 1, 0));
    const RGBQUAD expected[] = {Quad(0, 100, 200), Quad(100, 50, 150), Quad(200, 0, 101), Quad(200, 0, 101)};
    for (LONG x = 0; x < 4; ++x)
        EXPECT_TRUE(SameColour(pair.GetPixelColor(x, 0), expected[x])) << x;

    // The spline weights sum to one, so a plain picture stays plain at any size (within the
    // truncation of the sums).
    for (const auto& [w, h] : {std::pair{9, 7}, std::pair{3, 2}}) {
        // From 5 x 4, the size 9 x 7 enlarges and 3 x 2 shrinks, so the weights are checked in
        // both directions.
        CPicture plain(5, 4, 24);
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 5; ++x)
                plain.SetPixelColor(x, y, Quad(10, 200, 77));
        ASSERT_TRUE(plain.Resample(w, h, 2));
        ASSERT_EQ(plain.GetWidth(), static_cast<DWORD>(w));
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                const RGBQUAD c = plain.GetPixelColor(x, y);
                EXPECT_NEAR(c.rgbRed, 10, 1) << w << "x" << h << " at " << x << "," << y;
                EXPECT_NEAR(c.rgbGreen, 200, 1);
                EXPECT_NEAR(c.rgbBlue, 77, 1);
            }
        }
    }
}

TEST(Resample, SameSizeCopiesAndEmptySizesAreRefused)
{
    CPicture source;
    FillRandom(source, 5, 4, 24, true, 3);
    CPicture copy;
    ASSERT_TRUE(source.Resample(5, 4, 1, &copy));
    ExpectSamePixels(copy, source, "same size");

    // Calls without a destination would change source itself, so a copy taken beforehand shows
    // that the refusals left size, pixels and alpha as they were.
    const CPicture before(source);
    EXPECT_FALSE(source.Resample(0, 4));
    EXPECT_FALSE(source.Resample(5, 0));
    EXPECT_FALSE(source.Resample(-3, 4));
    EXPECT_FALSE(source.Resample2(0, 4));
    ExpectSamePixels(source, before, "after refusals");
    CPicture empty;
    EXPECT_FALSE(empty.Resample(2, 2));
}

TEST(Rotate, AnyAngleGivesTheTurnedBoxPlusTwoWithTransparentCorners)
{
    for (float degrees : {30.0f, -45.0f, 90.0f, 200.0f}) {
        CPicture picture;
        FillRandom(picture, 20, 10, 24, true, 5);
        // With every source pixel opaque, an alpha of 0 in a corner can only come from the area
        // the turn added.
        for (LONG y = 0; y < 10; ++y)
            for (LONG x = 0; x < 20; ++x)
                picture.AlphaSet(x, y, 255);
        ASSERT_TRUE(picture.Rotate(degrees)) << degrees;

        // Degrees become radians with the sign reversed; acos(0) is a quarter turn. The factor is
        // rounded to float before it is widened, and that matters at 90 degrees: a cosine just
        // below zero makes floor(20 * cs) -1 instead of 0, which changes the expected size.
        const double turn = degrees * std::acos(0.0) * static_cast<double>(-1.0f / 90.0f);
        const double cs = std::cos(turn), sn = std::sin(turn);
        // These are the turned corners of the 20 x 10 picture, each rounded down before the extent
        // is taken. At 30 degrees the x values are 0, 17, 5 and 21, so the width is 21 - 0 + 2 =
        // 23. The fourth corner uses 19, not 20, and swapping them can move the result by a pixel.
        const double xs[] = {0, std::floor(20 * cs), std::floor(-10 * sn), std::floor(19 * cs - 10 * sn)};
        const double ys[] = {0, std::floor(20 * sn), std::floor(10 * cs), std::floor(19 * sn + 10 * cs)};
        const double width = *std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4) + 2;
        const double height = *std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4) + 2;
        EXPECT_EQ(picture.GetWidth(), static_cast<DWORD>(width)) << degrees;
        EXPECT_EQ(picture.GetHeight(), static_cast<DWORD>(height)) << degrees;
        ASSERT_TRUE(picture.AlphaIsValid());
        // Corners are checked only for 30 and -45 degrees. At 90 degrees the picture nearly fills
        // its box, so its corners need not be empty.
        if (degrees != 90.0f && degrees != 200.0f) {
            const LONG right = static_cast<LONG>(picture.GetWidth()) - 1;
            const LONG top = static_cast<LONG>(picture.GetHeight()) - 1;
            for (const POINT corner : {POINT{0, 0}, POINT{right, 0}, POINT{0, top}, POINT{right, top}})
                EXPECT_EQ(picture.AlphaGet(corner.x, corner.y), 0) << degrees;
        }
    }
}

TEST(Rotate, RightAnglesOfTheInterpolatedTurnTakeTheExactRotations)
{
    for (DWORD bpp : {1u, 8u, 24u}) {
        CPicture source;
        FillRandom(source, 13, 7, bpp, false, bpp);
        // Each angle is paired with the exact rotation it must equal: positive angles turn right,
        // negative ones left. The 13 x 7 source is not square, so a quarter turn that failed to
        // swap width and height would be noticed.
        const struct {
            float degrees;
            bool (CPicture::*exact)(CPicture*);
        } cases[] = {{90, &CPicture::RotateRight}, {-90, &CPicture::RotateLeft}, {180, &CPicture::Rotate180}};
        for (const auto& c : cases) {
            CPicture turned, exact;
            ASSERT_TRUE(source.Rotate2(c.degrees, &turned));
            ASSERT_TRUE((source.*c.exact)(&exact));
            ExpectSamePixels(turned, exact, std::to_string(c.degrees) + " at " + std::to_string(bpp));
        }
        // An angle of 0 still has to fill the destination, with a plain copy of the source.
        CPicture unturned;
        ASSERT_TRUE(source.Rotate2(0, &unturned));
        ExpectSamePixels(unturned, source, "no turn at " + std::to_string(bpp));
    }
}

TEST(Crop, KeepsTheRectangleCountedFromTheTop)
{
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
        CPicture source;
        FillRandom(source, 10, 8, bpp, true, bpp + 11);
        // Turns a row counted from the top into a pixel row: the top row 0 is y = h - 1 = 7.
        const LONG h = 8;

        CPicture topRow;
        ASSERT_TRUE(source.Crop(0, 0, 10, 1, &topRow)) << bpp;
        ASSERT_EQ(topRow.GetWidth(), 10u);
        ASSERT_EQ(topRow.GetHeight(), 1u);
        for (LONG x = 0; x < 10; ++x) {
            EXPECT_TRUE(SameColour(topRow.GetPixelColor(x, 0), source.GetPixelColor(x, h - 1))) << bpp;
            EXPECT_EQ(topRow.AlphaGet(x, 0), source.AlphaGet(x, h - 1)) << bpp;
        }

        // Columns 2-4 and, seen from the top, rows 3-5; corners in either order.
        CPicture inner, swapped;
        // The right and bottom edges are exclusive, so 2 to 5 and 3 to 6 give 3 x 3 pixels.
        ASSERT_TRUE(source.Crop(2, 3, 5, 6, &inner));
        ASSERT_TRUE(source.Crop(5, 6, 2, 3, &swapped));
        ExpectSamePixels(swapped, inner, "corners swapped at " + std::to_string(bpp));
        ASSERT_EQ(inner.GetWidth(), 3u);
        ASSERT_EQ(inner.GetHeight(), 3u);
        EXPECT_EQ(inner.GetBpp(), bpp);
        // Row y = 0 of the result is its bottom row, row 5 from the top, which is source row 0 + 8
        // - 6 = 2.
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 3; ++x)
                EXPECT_TRUE(SameColour(inner.GetPixelColor(x, y), source.GetPixelColor(x + 2, y + h - 6)))
                    << bpp;

        // Clamped to the picture; an empty rectangle is refused and changes nothing.
        CPicture clamped;
        ASSERT_TRUE(source.Crop(-5, -5, 50, 50, &clamped));
        ExpectSamePixels(clamped, source, "clamped at " + std::to_string(bpp));
        // The three refused rectangles have equal left and right edges, equal top and bottom
        // edges, and a left edge beyond the 10 columns. None has a destination, so an accepted one
        // would have cropped source itself and changed the width checked below.
        EXPECT_FALSE(source.Crop(4, 0, 4, 8));
        EXPECT_FALSE(source.Crop(0, 3, 10, 3));
        EXPECT_FALSE(source.Crop(20, 0, 30, 8));
        EXPECT_EQ(source.GetWidth(), 10u);
    }

    // Below 0.0002 radians a turned rectangle is a plain crop.
    CPicture source, plain, turned;
    FillRandom(source, 12, 9, 24, false, 2);
    ASSERT_TRUE(source.Crop(1, 2, 7, 6, &plain));
    // Crop takes two corners, this call a corner with width and height: 1 + 6 = 7 and 2 + 4 = 6
    // give the same rectangle.
    ASSERT_TRUE(source.CropRotatedRectangle(1, 2, 6, 4, 0.0001f, &turned));
    ExpectSamePixels(turned, plain, "turned by almost nothing");
}

TEST(QIShrink, AveragesWholeBoxesAndNeverEnlarges)
{
    CPicture source(4, 4, 24);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            source.SetPixelColor(x, y, Quad(static_cast<BYTE>(x * 10 + y), static_cast<BYTE>(y * 20), 7));
    CPicture half;
    ASSERT_TRUE(source.QIShrink(2, 2, &half));
    ASSERT_EQ(half.GetWidth(), 2u);
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 2; ++x) {
            int red = 0, green = 0;
            for (LONG dy = 0; dy < 2; ++dy) {
                for (LONG dx = 0; dx < 2; ++dx) {
                    red += source.GetPixelColor(2 * x + dx, 2 * y + dy).rgbRed;
                    green += source.GetPixelColor(2 * x + dx, 2 * y + dy).rgbGreen;
                }
            }
            // Each channel is the sum over a 2 x 2 box divided by 4 and truncated. For the box at
            // 0,0 the reds 0, 10, 1 and 11 add up to 22 and give 5, the greens 0, 0, 20 and 20
            // give 10.
            EXPECT_TRUE(SameColour(half.GetPixelColor(x, y), Quad(red / 4, green / 4, 7))) << x << "," << y;
        }
    }

    // One side larger than the source is enough for a refusal, even though the height would
    // shrink.
    EXPECT_FALSE(source.QIShrink(5, 2));
    EXPECT_STREQ(source.GetLastError(), "QIShrink can't enlarge image");
    EXPECT_EQ(source.GetWidth(), 4u);
    CPicture same;
    ASSERT_TRUE(source.QIShrink(4, 4, &same));
    ExpectSamePixels(same, source, "same size");
}

TEST(Depth, IncreaseAndDecreaseRoundTripThroughTheStandardPalettes)
{
    for (DWORD bpp : {1u, 4u, 8u}) {
        // At 1 and 4 bits per pixel a row of 17 pixels ends inside a byte, so packing at the end
        // of the row is tested too.
        CPicture source(17, 5, bpp);
        if (bpp == 1) {
            source.SetPaletteColor(0, 0, 0, 0);
            source.SetPaletteColor(1, 255, 255, 255);
        } else {
            source.SetStdPalette();
        }
        fixtures::Random random(bpp);
        // The remainder keeps every index inside the palette.
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 17; ++x)
                source.SetPixelIndex(x, y, static_cast<BYTE>(random.Next() % source.GetNumColors()));

        // The work is done on a copy, because source is the reference for both the widened and the
        // reduced picture.
        CPicture wide(source);
        ASSERT_TRUE(wide.IncreaseBpp(24)) << bpp;
        ASSERT_EQ(wide.GetBpp(), 24);
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 17; ++x)
                ASSERT_TRUE(SameColour(wide.GetPixelColor(x, y), source.GetPixelColor(x, y))) << bpp;

        // With false the error is not diffused, so each pixel is matched by itself. The standard
        // palette holds every colour in use, and colours are compared rather than indices.
        ASSERT_TRUE(wide.DecreaseBpp(bpp, false)) << bpp;
        ASSERT_EQ(wide.GetBpp(), bpp);
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 17; ++x)
                EXPECT_TRUE(SameColour(wide.GetPixelColor(x, y), source.GetPixelColor(x, y)))
                    << bpp << " at " << x << "," << y;
    }

    // 4 to 8 bits keeps every index; no depth goes down by IncreaseBpp or up by DecreaseBpp.
    CPicture nibbles;
    FillRandom(nibbles, 9, 3, 4, false, 4);
    CPicture bytes(nibbles);
    ASSERT_TRUE(bytes.IncreaseBpp(8));
    EXPECT_EQ(bytes.GetBpp(), 8);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 9; ++x)
            EXPECT_EQ(bytes.GetPixelIndex(x, y), nibbles.GetPixelIndex(x, y));
    // Two kinds of refusal are mixed here: 4 for an 8-bit picture and 8 for a 4-bit one go the
    // wrong way, while 16 and 2 go the right way but are not accepted as target depths.
    EXPECT_FALSE(bytes.IncreaseBpp(4));
    EXPECT_FALSE(bytes.IncreaseBpp(16));
    EXPECT_FALSE(nibbles.DecreaseBpp(8, false));
    EXPECT_FALSE(nibbles.DecreaseBpp(2, false));
    EXPECT_EQ(nibbles.GetBpp(), 4);
}

TEST(Depth, DitherGivesABlackAndWhitePictureOfTheSameLightness)
{
    // Mid grey: both ordered dithers set exactly half the pixels white.
    for (LONG method : {1, 7}) {
        CPicture grey(8, 8, 24);
        grey.Clear(128);
        ASSERT_TRUE(grey.Dither(method));
        ASSERT_EQ(grey.GetBpp(), 1);
        EXPECT_TRUE(SameColour(grey.GetPaletteColor(0), Quad(0, 0, 0)));
        EXPECT_TRUE(SameColour(grey.GetPaletteColor(1), Quad(255, 255, 255)));
        // The comparison can be exact: 32 of 64 pixels give 0.5 without rounding.
        EXPECT_DOUBLE_EQ(WhiteShare(grey), 0.5) << method;
    }
    // The error-diffusion methods keep the mean lightness.
    for (LONG method : {0, 2, 3, 4, 5, 6}) {
        CPicture grey(64, 64, 24);
        grey.Clear(100);
        ASSERT_TRUE(grey.Dither(method));
        ASSERT_EQ(grey.GetBpp(), 1);
        // Lightness 100 should turn about 39 % of the pixels white, some 1606 of 4096. The
        // tolerance of 0.03 allows roughly 123 pixels either way for error that is lost at the
        // borders or not yet paid out.
        EXPECT_NEAR(WhiteShare(grey), 100.0 / 255.0, 0.03) << method;
    }
    // Diffusing the error into a coarser palette keeps the mean too.
    CPicture grey(64, 64, 24);
    grey.Clear(100);
    // DecreaseBpp with true takes another way to a two-colour picture, so it is held to the same
    // bound as the Dither methods.
    ASSERT_TRUE(grey.DecreaseBpp(1, true));
    EXPECT_NEAR(WhiteShare(grey), 100.0 / 255.0, 0.03);
}
