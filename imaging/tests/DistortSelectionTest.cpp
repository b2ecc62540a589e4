/*
 * Runs two skews and two circle transforms, each on the same random picture with a rectangle
 * selected, and compares the result pixel by pixel with a copy taken beforehand.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using fixtures::FillRandom;
using fixtures::SameColour;

// With a selection, skew and the circle transforms change the selected pixels and keep every
// other pixel as it was.
TEST(Distort, WithASelectionOnlyTheSelectedPixelsChange)
{
    const std::function<bool(CPicture&)> transforms[] = {
        [](CPicture& p) { return p.Skew(0.5f, 0.25f, 0, 0, false); },
        [](CPicture& p) { return p.Skew(0.5f, 0.25f, 3, 4, true); },
        [](CPicture& p) { return p.CircleTransform(0, 20); },
        [](CPicture& p) { return p.CircleTransform(2, 0, 3.5f); },
    };
    for (size_t t = 0; t < std::size(transforms); ++t) {
        CPicture picture;
        FillRandom(picture, 40, 30, 24, false, 7);
        // Rows count from the bottom, so the top edge is the larger number. Right and top are
        // exclusive, which makes 20 by 14 = 280 selected pixels.
        ASSERT_TRUE(picture.SelectionAddRect(RECT{10, 22, 30, 8})); // columns 10-29, rows 8-21
        CPicture original;
        original.Copy(picture);
        ASSERT_TRUE(transforms[t](picture)) << "transform " << t;
        ASSERT_EQ(picture.GetWidth(), 40u);
        ASSERT_EQ(picture.GetHeight(), 30u);

        int changedInside = 0;
        for (LONG y = 0; y < 30; ++y) {
            for (LONG x = 0; x < 40; ++x) {
                const bool same = SameColour(picture.GetPixelColor(x, y), original.GetPixelColor(x, y));
                if (x >= 10 && x < 30 && y >= 8 && y < 22)
                    changedInside += same ? 0 : 1;
                else
                    EXPECT_TRUE(same) << "transform " << t << " changed (" << x << ", " << y << ")";
            }
        }
        // Without this check a transform that did nothing would pass. One changed pixel is enough,
        // since some may keep their colour.
        EXPECT_GT(changedInside, 0) << "transform " << t;
    }
}
