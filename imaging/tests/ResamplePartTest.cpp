#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

using fixtures::FillRandom;
using fixtures::SameColour;

namespace {

// The colour at (x, y) counted from the top, as on screen.
RGBQUAD shownAt(const CPicture& picture, LONG x, LONG y)
{
    return picture.GetPixelColor(x, static_cast<LONG>(picture.GetHeight()) - 1 - y);
}

} // namespace

// A part of a nearest-pixel enlargement is the same part of the whole enlargement, at every
// depth, for parts at the corners, in the middle, one pixel, or the whole; the odd factors make
// the rows and columns repeat unevenly.
TEST(ResamplePart, APartShowsWhatTheWholeResampleShowsThere)
{
    struct Case {
        DWORD bpp;
        LONG width, height, newWidth, newHeight;
    };
    const Case cases[] = {
        {24, 37, 23, 101, 71}, {8, 37, 23, 100, 57}, {4, 19, 31, 40, 93}, {1, 16, 9, 49, 30},
        {24, 40, 30, 40, 30}, // no enlargement at all
        {24, 120, 90, 70, 50}, // a shrink samples as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.newWidth << " x " << c.newHeight);
        CPicture source;
        FillRandom(source, DWORD(c.width), DWORD(c.height), c.bpp, false, 7);
        CPicture whole;
        ASSERT_TRUE(source.Resample(c.newWidth, c.newHeight, 1, &whole));
        const RECT parts[] = {
            {0, 0, c.newWidth, c.newHeight},
            {0, 0, 13, 11},
            {c.newWidth - 17, c.newHeight - 5, c.newWidth, c.newHeight},
            {c.newWidth / 3, c.newHeight / 4, c.newWidth / 3 + 21, c.newHeight / 4 + 19},
            {c.newWidth - 1, 0, c.newWidth, 1},
        };
        for (const RECT& part : parts) {
            SCOPED_TRACE(testing::Message() << part.left << ", " << part.top);
            CPicture piece;
            ASSERT_TRUE(source.ResamplePart(c.newWidth, c.newHeight, part, piece));
            ASSERT_EQ(LONG(piece.GetWidth()), part.right - part.left);
            ASSERT_EQ(LONG(piece.GetHeight()), part.bottom - part.top);
            int different = 0;
            for (LONG y = part.top; y < part.bottom; ++y)
                for (LONG x = part.left; x < part.right; ++x)
                    different
                        += !SameColour(shownAt(piece, x - part.left, y - part.top), shownAt(whole, x, y));
            EXPECT_EQ(different, 0);
        }
    }
}

TEST(ResamplePart, APartOutsideTheNewSizeOrOfAnEmptyPictureIsRefused)
{
    CPicture source;
    FillRandom(source, 10, 10, 24, false, 3);
    CPicture piece;
    for (const RECT& part :
        {RECT{0, 0, 0, 5}, RECT{-1, 0, 5, 5}, RECT{0, 0, 21, 5}, RECT{0, 15, 5, 21}, RECT{5, 5, 4, 6}}) {
        EXPECT_FALSE(source.ResamplePart(20, 20, part, piece));
    }
    EXPECT_FALSE(source.ResamplePart(0, 20, RECT{0, 0, 1, 1}, piece));
    EXPECT_FALSE(CPicture().ResamplePart(20, 20, RECT{0, 0, 1, 1}, piece));
}
