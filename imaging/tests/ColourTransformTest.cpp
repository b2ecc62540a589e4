/*
 * Checks grey conversion and inversion on small pictures whose results can be worked out by hand.
 * Each operation changes the picture in place, so the expected values are compared with what was
 * set just before the call.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

using fixtures::Quad;

TEST(ColourTransform, GrayScaleOfATrueColourPictureKeepsSelectionAndAlpha)
{
    CPicture picture(3, 1, 24, 3);
    picture.SetPixelColor(0, 0, Quad(255, 0, 0));
    picture.SetPixelColor(1, 0, Quad(0, 255, 0));
    picture.SetPixelColor(2, 0, Quad(10, 200, 90));
    picture.AlphaCreate();
    picture.AlphaSet(2, 0, 7);
    picture.SelectionAddPixel(1, 0);

    ASSERT_TRUE(picture.GrayScale());
    EXPECT_EQ(picture.GetBpp(), 8);
    EXPECT_EQ(picture.GetType(), 3u);
    EXPECT_TRUE(picture.IsGrayScale());
    // The weights 306, 601 and 117 add up to 1024, so shifting by 10 divides by their sum and
    // white stays 255. Here pure red gives 78030 >> 10 = 76, and the mixed pixel below gives
    // 133790 >> 10 = 130.
    EXPECT_EQ(picture.GetPixelIndex(0, 0), (255 * 306) >> 10);
    EXPECT_EQ(picture.GetPixelIndex(1, 0), (255 * 601) >> 10);
    EXPECT_EQ(picture.GetPixelIndex(2, 0), (10 * 306 + 200 * 601 + 90 * 117) >> 10);
    EXPECT_EQ(picture.AlphaGet(2, 0), 7);
    EXPECT_TRUE(picture.SelectionIsInside(1, 0));
    EXPECT_FALSE(picture.SelectionIsInside(0, 0));
}

TEST(ColourTransform, GrayScaleOfIndexedPicturesMapsEntriesToLevels)
{
    // Entries 0 and 1 are the only ones used, since a 1-bit picture has no more.
    for (DWORD bpp : {1u, 4u, 8u}) {
        CPicture picture(2, 1, bpp);
        picture.SetPaletteColor(0, 0, 0, 255);
        picture.SetPaletteColor(1, 255, 255, 255);
        picture.SetPixelIndex(0, 0, 1);
        picture.SetPixelIndex(1, 0, 0);
        picture.SetTransIndex(0);

        ASSERT_TRUE(picture.GrayScale()) << bpp;
        EXPECT_EQ(picture.GetBpp(), 8);
        EXPECT_TRUE(picture.IsGrayScale());
        EXPECT_EQ(picture.GetPixelIndex(0, 0), 255) << bpp;
        EXPECT_EQ(picture.GetPixelIndex(1, 0), (255 * 117) >> 10) << bpp;
        // The transparent index must follow its entry: blue at index 0 becomes level 29835 >> 10 =
        // 29.
        EXPECT_EQ(picture.GetTransIndex(), (255 * 117) >> 10) << bpp;
    }
}

TEST(ColourTransform, NegativeInvertsPixelsPaletteOrIndices)
{
    // True colour: every byte, and the transparent colour.
    CPicture colour(2, 1, 24);
    colour.SetPixelColor(0, 0, Quad(1, 2, 3));
    colour.SetTransColor(Quad(10, 20, 30));
    ASSERT_TRUE(colour.Negative());
    EXPECT_TRUE(fixtures::SameColour(colour.GetPixelColor(0, 0), Quad(254, 253, 252)));
    EXPECT_TRUE(fixtures::SameColour(colour.GetTransColor(), Quad(245, 235, 225)));

    // True colour with a selection: only the selected pixels.
    CPicture selected(2, 1, 24);
    // Only the second pixel is selected, so the first must stay black.
    selected.SelectionAddPixel(1, 0);
    ASSERT_TRUE(selected.Negative());
    EXPECT_EQ(selected.GetPixelColor(0, 0).rgbRed, 0);
    EXPECT_EQ(selected.GetPixelColor(1, 0).rgbRed, 255);

    // A coloured palette is inverted; the indices stay.
    CPicture indexed(2, 1, 4);
    indexed.SetPaletteColor(3, 100, 0, 255);
    indexed.SetPixelIndex(1, 0, 3);
    ASSERT_TRUE(indexed.Negative());
    EXPECT_EQ(indexed.GetPixelIndex(1, 0), 3);
    EXPECT_TRUE(fixtures::SameColour(indexed.GetPaletteColor(3), Quad(155, 255, 0)));

    // A grey ramp keeps its palette and inverts the indices.
    CPicture grey(2, 1, 8);
    grey.SetGrayPalette();
    grey.SetPixelIndex(0, 0, 40);
    ASSERT_TRUE(grey.Negative());
    EXPECT_TRUE(grey.IsGrayScale());
    // 255 - 40 = 215; the second pixel was never set and goes from 0 to 255.
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 215);
    EXPECT_EQ(grey.GetPixelIndex(1, 0), 255);

    CPicture empty;
    EXPECT_FALSE(empty.Negative());
    EXPECT_FALSE(empty.GrayScale());
}
