/*
 * Checks the two quarter turns, the half turn, flip and mirror by comparing each result pixel with
 * the source pixel that a coordinate formula names. A table pairs every operation with its
 * formula, and one test runs the whole table at four depths over random pixels and alpha. The
 * other tests cover a separate destination, the loss of the selection and the refusal of a picture
 * without pixels.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using fixtures::FillRandom;
using fixtures::SameColour;

namespace {

struct Orientation {
    std::string name;
    std::function<bool(CPicture&)> apply;
    bool swapsSides;
    // The source pixel that lands at result (x, y) of a picture w wide and h high.
    std::function<POINT(LONG x, LONG y, LONG w, LONG h)> source;
};

// The w and h passed to a formula are the source's sides, also where the result's are exchanged.
// For RotateRight on 130 x 70, result (0, 0) comes from (129, 0): with row 0 at the bottom, the
// lower right corner moves to the lower left.
const Orientation kOrientations[] = {
    {"RotateLeft", [](CPicture& p) { return p.RotateLeft(); }, true,
        [](LONG x, LONG y, LONG w, LONG h) {
            return POINT{y, h - 1 - x};
        }},
    {"RotateRight", [](CPicture& p) { return p.RotateRight(); }, true,
        [](LONG x, LONG y, LONG w, LONG h) {
            return POINT{w - 1 - y, x};
        }},
    {"Rotate180", [](CPicture& p) { return p.Rotate180(); }, false,
        [](LONG x, LONG y, LONG w, LONG h) {
            return POINT{w - 1 - x, h - 1 - y};
        }},
    {"Flip", [](CPicture& p) { return p.Flip(); }, false,
        [](LONG x, LONG y, LONG w, LONG h) {
            return POINT{x, h - 1 - y};
        }},
    {"Mirror", [](CPicture& p) { return p.Mirror(); }, false,
        [](LONG x, LONG y, LONG w, LONG h) {
            return POINT{w - 1 - x, y};
        }},
};

} // namespace

TEST(Orientation, EveryPixelAndAlphaValueFollowsItsCoordinateFormula)
{
    // 130 x 70 crosses the 64-pixel tiles of the rotations in both directions and leaves
    // partial bytes at 1 and 4 bits.
    constexpr LONG kWidth = 130;
    constexpr LONG kHeight = 70;
    for (const Orientation& o : kOrientations) {
        for (DWORD bpp : {1u, 4u, 8u, 24u}) {
            CPicture source;
            FillRandom(source, kWidth, kHeight, bpp, true, bpp);
            // 33 differs from the default quality of 90, so the check below shows that the setting
            // was carried over.
            source.SetJpegQuality(33);
            CPicture turned(source);
            ASSERT_TRUE(o.apply(turned)) << o.name << " " << bpp;

            const LONG w = o.swapsSides ? kHeight : kWidth;
            const LONG h = o.swapsSides ? kWidth : kHeight;
            ASSERT_EQ(turned.GetWidth(), static_cast<DWORD>(w)) << o.name;
            ASSERT_EQ(turned.GetHeight(), static_cast<DWORD>(h)) << o.name;
            EXPECT_EQ(turned.GetBpp(), bpp);
            EXPECT_EQ(turned.GetJpegQuality(), 33) << o.name;
            EXPECT_TRUE(turned.IsIndexed() ? turned.IsSamePalette(source) : true);
            ASSERT_TRUE(turned.AlphaIsValid()) << o.name;

            // Mismatches are counted, so a broken operation gives one failure per depth, not up to
            // 9100.
            int wrong = 0;
            for (LONG y = 0; y < h; ++y) {
                for (LONG x = 0; x < w; ++x) {
                    const POINT s = o.source(x, y, kWidth, kHeight);
                    // Indexed depths compare indices, because two palette entries may hold the
                    // same colour.
                    const bool same = bpp == 24
                        ? SameColour(turned.GetPixelColor(x, y), source.GetPixelColor(s.x, s.y))
                        : turned.GetPixelIndex(x, y) == source.GetPixelIndex(s.x, s.y);
                    if (!same || turned.AlphaGet(x, y) != source.AlphaGet(s.x, s.y))
                        ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << o.name << " at " << bpp << " bits";
        }
    }
}

TEST(Orientation, RotationsCanWriteIntoADestination)
{
    CPicture source;
    FillRandom(source, 3, 2, 8, false, 1);
    CPicture dest;
    ASSERT_TRUE(source.RotateRight(&dest));
    EXPECT_EQ(dest.GetWidth(), 2u);
    EXPECT_EQ(dest.GetHeight(), 3u);
    EXPECT_EQ(source.GetWidth(), 3u);
    // By the table's formula, (0, 0) comes from (3 - 1 - 0, 0).
    EXPECT_EQ(dest.GetPixelIndex(0, 0), source.GetPixelIndex(2, 0));
}

TEST(Orientation, FlipAndMirrorDropTheSelection)
{
    CPicture picture(4, 4, 24);
    picture.SelectionAddPixel(1, 1);
    ASSERT_TRUE(picture.Flip());
    EXPECT_FALSE(picture.SelectionIsValid());
    // Flip has dropped the selection; without a new one the last check would pass whatever Mirror
    // did.
    picture.SelectionAddPixel(1, 1);
    ASSERT_TRUE(picture.Mirror());
    EXPECT_FALSE(picture.SelectionIsValid());
}

TEST(Orientation, AnEmptyPictureIsRefused)
{
    CPicture empty;
    EXPECT_FALSE(empty.Flip());
    EXPECT_FALSE(empty.Mirror());
    EXPECT_FALSE(empty.RotateLeft());
    EXPECT_FALSE(empty.RotateRight());
    EXPECT_FALSE(empty.Rotate180());
}
