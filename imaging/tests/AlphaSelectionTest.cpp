/*
 * Checks the alpha channel, palette alpha and selection of CPicture, and the float point and
 * rectangle types, on small pictures built in memory. Most tests carry one picture through a chain
 * of calls, so a step relies on the state left by those before it and cannot be moved freely. Rows
 * count from the bottom, so a selection box has bottom below top, and its right and top normally
 * lie one past the last selected pixel. Ellipses and polygons are compared pixel by pixel with
 * geometry worked out here, leaving some tolerance along the curve or outline.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using fixtures::Quad;

namespace {

// Crossing-number test at a pixel's own coordinates.
bool InsidePolygon(const std::vector<POINT>& polygon, double x, double y)
{
    bool inside = false;
    // Starting j at the last corner makes the closing edge count like the others.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const POINT& a = polygon[i];
        const POINT& b = polygon[j];
        // Comparing both ends with the same strict test skips level edges, so the division never
        // meets a zero, and counts a shared corner once. For the triangle (4,3), (27,8), (12,28)
        // and the point (12,10), the crossings lie at x = 6.24 and 25.5; only the second is to the
        // right, so the point is inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / double(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

double DistanceToSegment(double px, double py, const POINT& a, const POINT& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy);
    // Holding t to 0..1 measures to the nearer end when the foot of the perpendicular falls off
    // the segment. From (5,3) to the segment (0,0)-(4,0), t is 1.25, becomes 1, and the distance
    // is that to (4,0).
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

RECT Box(const CPicture& picture)
{
    RECT box;
    picture.SelectionGetBox(box);
    return box;
}

} // namespace

TEST(Alpha, ChannelValuesAndWholeChannelOperations)
{
    CPicture picture(3, 2, 24);
    EXPECT_EQ(picture.AlphaGet(0, 0), 0);
    picture.AlphaSet(0, 0, 5); // no channel: ignored
    picture.AlphaCreate();
    // A new channel starts fully opaque, at 255.
    EXPECT_EQ(picture.AlphaGet(2, 1), 255);
    picture.AlphaSet(2, 1, 10);
    picture.AlphaCreate(); // an existing channel keeps its values
    EXPECT_EQ(picture.AlphaGet(2, 1), 10);
    // Column 3 is one past the last: the write is dropped, the read gives 0 and the pointer is
    // null.
    picture.AlphaSet(3, 0, 1);
    EXPECT_EQ(picture.AlphaGet(3, 0), 0);
    EXPECT_EQ(picture.AlphaGetPointer(3, 0), nullptr);
    EXPECT_EQ(*picture.AlphaGetPointer(2, 1), 10);

    // Each value becomes 255 minus itself: 10 turns into 245, and the untouched 255 into 0.
    picture.AlphaInvert();
    EXPECT_EQ(picture.AlphaGet(2, 1), 245);
    EXPECT_EQ(picture.AlphaGet(0, 0), 0);
    // The 245 serves as a marker: the flip takes it from (2,1) to (2,0), the mirror from there to
    // (0,0).
    ASSERT_TRUE(picture.AlphaFlip());
    EXPECT_EQ(picture.AlphaGet(2, 0), 245);
    ASSERT_TRUE(picture.AlphaMirror());
    EXPECT_EQ(picture.AlphaGet(0, 0), 245);

    CPicture split;
    ASSERT_TRUE(picture.AlphaSplit(&split));
    EXPECT_EQ(split.GetBpp(), 8);
    EXPECT_TRUE(split.IsGrayScale());
    EXPECT_EQ(split.GetPixelIndex(0, 0), 245);

    // AlphaSet from an identity-grey picture of the same size; AlphaCopy takes the maximum too.
    CPicture other(3, 2, 24);
    ASSERT_TRUE(other.AlphaSet(split));
    EXPECT_EQ(other.AlphaGet(0, 0), 245);
    // Entry 1 was grey level 1; once it is black the palette no longer maps each index to its own
    // grey, and the picture is refused as a source of alpha.
    split.SetPaletteColor(1, 0, 0, 0);
    EXPECT_FALSE(other.AlphaSet(split));
    picture.AlphaSetMax(99);
    // The depths may differ, 8 bits against 24, but the sizes may not, as the 2 by 2 picture
    // shows.
    CPicture copy(3, 2, 8);
    ASSERT_TRUE(copy.AlphaCopy(picture));
    EXPECT_EQ(copy.AlphaGet(0, 0), 245);
    EXPECT_EQ(copy.AlphaGetMax(), 99);
    EXPECT_FALSE(CPicture(2, 2, 8).AlphaCopy(picture));

    picture.AlphaClear();
    EXPECT_EQ(picture.AlphaGet(2, 0), 0);
    picture.AlphaDelete();
    EXPECT_FALSE(picture.AlphaIsValid());
    EXPECT_FALSE(picture.AlphaFlip());
    EXPECT_FALSE(picture.AlphaSplit(&split));
}

TEST(Alpha, StripMixesWithTheTransparentColour)
{
    CPicture colour(2, 1, 24);
    colour.SetPixelColor(0, 0, Quad(200, 100, 0));
    colour.SetPixelColor(1, 0, Quad(200, 100, 0));
    colour.SetTransColor(Quad(0, 0, 255));
    colour.AlphaCreate();
    colour.AlphaSet(0, 0, 128);
    colour.AlphaSetMax(255);
    colour.AlphaStrip();
    EXPECT_FALSE(colour.AlphaIsValid());
    // (128 × pixel + 127 × background) ÷ 255
    EXPECT_TRUE(fixtures::SameColour(colour.GetPixelColor(0, 0), Quad(100, 50, 127)));
    // Alpha is 255 here, so the background has no share and the pixel keeps its colour.
    EXPECT_TRUE(fixtures::SameColour(colour.GetPixelColor(1, 0), Quad(200, 100, 0)));

    // An indexed picture with palette alpha becomes 24 bits.
    CPicture indexed(1, 1, 8, 3);
    // White at alpha 51 gives 51 × 255 ÷ 255 = 51 in each channel, with nothing added by the
    // background.
    indexed.SetPaletteColor(0, 255, 255, 255, 51);
    indexed.AlphaPaletteEnable();
    EXPECT_TRUE(indexed.AlphaPaletteIsValid());
    indexed.AlphaStrip();
    EXPECT_EQ(indexed.GetBpp(), 24);
    // The picture was made with type 3; stripping leaves it with type 0.
    EXPECT_EQ(indexed.GetType(), 0u);
    EXPECT_TRUE(fixtures::SameColour(indexed.GetPixelColor(0, 0), Quad(51, 51, 51)));

    CPicture plain(1, 1, 24);
    plain.SetPixelColor(0, 0, Quad(7, 7, 7));
    plain.AlphaStrip(); // neither alpha nor palette alpha: nothing
    EXPECT_EQ(plain.GetPixelColor(0, 0).rgbRed, 7);
}

TEST(Alpha, PaletteAlphaSplitAndClear)
{
    CPicture picture(2, 1, 4);
    EXPECT_FALSE(picture.AlphaPaletteIsValid());
    CPicture split;
    EXPECT_FALSE(picture.AlphaPaletteSplit(&split));
    // One entry with a nonzero alpha is enough for the split to succeed, with no call to
    // AlphaPaletteEnable. The split then holds the alpha of each pixel's palette entry: 80 for
    // index 2, 0 for index 0.
    picture.SetPaletteColor(2, 0, 0, 0, 80);
    picture.SetPixelIndex(1, 0, 2);
    ASSERT_TRUE(picture.AlphaPaletteSplit(&split));
    EXPECT_EQ(split.GetPixelIndex(1, 0), 80);
    EXPECT_EQ(split.GetPixelIndex(0, 0), 0);
    picture.AlphaPaletteClear();
    EXPECT_FALSE(picture.AlphaPaletteIsValid());
}

TEST(Selection, CreateClearAndQuery)
{
    CPicture picture(10, 8, 24);
    EXPECT_TRUE(picture.SelectionIsInside(9, 7)); // no selection: the whole picture
    EXPECT_FALSE(picture.SelectionIsInside(10, 0));
    EXPECT_FALSE(picture.SelectionClear());
    EXPECT_FALSE(picture.SelectionInvert());

    ASSERT_TRUE(picture.SelectionCreate());
    RECT box = Box(picture);
    // An empty selection has its box inside out, left at the width and right at 0, so that the
    // first pixel added can set all four edges by minimum and maximum.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 0);
    EXPECT_EQ(box.bottom, 8);
    EXPECT_FALSE(picture.SelectionIsInside(0, 0));

    ASSERT_TRUE(picture.SelectionInvert());
    EXPECT_TRUE(picture.SelectionIsInside(3, 3));
    ASSERT_TRUE(picture.SelectionClear());
    EXPECT_FALSE(picture.SelectionIsInside(3, 3));

    EXPECT_FALSE(picture.SelectionAddPixel(10, 0));
    ASSERT_TRUE(picture.SelectionAddPixel(4, 5));
    EXPECT_TRUE(picture.SelectionIsInside(4, 5));
    box = Box(picture);
    // Pixel (4,5) gives 4..5 across and 5..6 upwards. So tight a box also shows that nothing is
    // left of the inverted selection cleared before.
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_EQ(box.top, 6);

    CPicture split;
    ASSERT_TRUE(picture.SelectionSplit(&split));
    EXPECT_EQ(split.GetPixelIndex(4, 5), 255);
    CPicture copy(10, 8, 8);
    ASSERT_TRUE(copy.SelectionCopy(picture));
    EXPECT_TRUE(copy.SelectionIsInside(4, 5));
    EXPECT_EQ(Box(copy).left, 4);
    EXPECT_FALSE(CPicture(9, 8, 8).SelectionCopy(picture));

    ASSERT_TRUE(picture.SelectionDelete());
    EXPECT_FALSE(picture.SelectionIsValid());
}

TEST(Selection, RectanglesTakeTheirEdgesInEitherOrder)
{
    CPicture picture(12, 12, 8);
    // RECT lists left, top, right, bottom, so both pairs are given the wrong way round here. The
    // higher edge is excluded: columns 2 to 9 and rows 5 to 7 are selected.
    ASSERT_TRUE(picture.SelectionAddRect(RECT{10, 5, 2, 8}));
    for (LONG y = 0; y < 12; ++y) {
        for (LONG x = 0; x < 12; ++x) {
            const bool expected = x >= 2 && x <= 9 && y >= 5 && y <= 7;
            EXPECT_EQ(picture.SelectionIsInside(x, y), expected) << x << "," << y;
        }
    }
    RECT box = Box(picture);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 5);
    EXPECT_EQ(box.top, 8);

    // A rectangle reaching outside is clamped; the box grows only up to the picture.
    ASSERT_TRUE(picture.SelectionAddRect(RECT{-5, 20, 1, 11}));
    EXPECT_TRUE(picture.SelectionIsInside(0, 11));
    EXPECT_FALSE(picture.SelectionIsInside(1, 11));
    box = Box(picture);
    // The left edge keeps the -5 it was given, while the top stops at the picture's height, 12.
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.top, 12);
}

TEST(Selection, EllipsesFillTheirCurve)
{
    CPicture picture(40, 30, 24);
    EXPECT_FALSE(picture.SelectionAddEllipse(RECT{5, 5, 6, 20})); // one pixel wide
    ASSERT_TRUE(picture.SelectionAddEllipse(RECT{4, 26, 36, 4}));
    // Centre (20, 15), radii 16 and 11.
    EXPECT_TRUE(picture.SelectionIsInside(20, 15));
    EXPECT_TRUE(picture.SelectionIsInside(5, 15));
    EXPECT_TRUE(picture.SelectionIsInside(20, 5));
    EXPECT_TRUE(picture.SelectionIsInside(20, 25));
    EXPECT_FALSE(picture.SelectionIsInside(4, 4));
    EXPECT_FALSE(picture.SelectionIsInside(35, 25));
    // The point lies exactly on the curve, but the right edge is excluded.
    EXPECT_FALSE(picture.SelectionIsInside(36, 15));
    int wrong = 0;
    for (LONG y = 0; y < 30; ++y) {
        for (LONG x = 0; x < 40; ++x) {
            const double u = (x - 20) / 16.0, v = (y - 15) / 11.0;
            const double r = u * u + v * v;
            // Pixels with r from 0.8 to 1.2 are not judged, since rounding the curve may go either
            // way there. On row 15, x = 6 gives 0.77 and must be selected, x = 37 gives 1.13 and
            // is left open, x = 38 gives 1.27 and must not be.
            if (r < 0.8 && !picture.SelectionIsInside(x, y))
                ++wrong; // well inside but not selected
            if (r > 1.2 && picture.SelectionIsInside(x, y))
                ++wrong; // well outside but selected
        }
    }
    EXPECT_EQ(wrong, 0);
    const RECT box = Box(picture);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.right, 36);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_EQ(box.top, 26);

    CPicture edge(10, 10, 24);
    // Centre (0,10), both radii 10: (9,9) has r = 0.82 and is inside, (9,0) has 1.81 and is
    // outside.
    ASSERT_TRUE(edge.SelectionAddEllipse(RECT{-10, 20, 10, 0})); // mostly outside the picture
    EXPECT_TRUE(edge.SelectionIsInside(0, 5));
    EXPECT_TRUE(edge.SelectionIsInside(9, 9));
    EXPECT_FALSE(edge.SelectionIsInside(9, 0));
}

TEST(Selection, APolygonSelectsItsInsideAndOutlineOnly)
{
    const std::vector<POINT> triangle = {{4, 3}, {27, 8}, {12, 28}};
    CPicture picture(32, 32, 24);
    ASSERT_TRUE(picture.SelectionAddPolygon(triangle.data(), 3));

    int missing = 0, stray = 0, insideCount = 0;
    for (LONG y = 0; y < 32; ++y) {
        for (LONG x = 0; x < 32; ++x) {
            const bool inside = InsidePolygon(triangle, x, y);
            double nearest = 1e9;
            for (size_t i = 0; i < 3; ++i)
                nearest = std::fmin(nearest, DistanceToSegment(x, y, triangle[i], triangle[(i + 1) % 3]));
            const bool selected = picture.SelectionIsInside(x, y);
            insideCount += inside;
            if (inside && !selected)
                ++missing;
            // The outline is drawn too, so a selected pixel outside the triangle is stray only if
            // it is more than one pixel from every edge.
            if (selected && !inside && nearest > 1.0)
                ++stray;
        }
    }
    // Guards the reference itself: if InsidePolygon found nothing, no pixel could be missing. The
    // triangle's area is 267.5.
    EXPECT_GT(insideCount, 150);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(stray, 0);
    for (const POINT& p : triangle)
        EXPECT_TRUE(picture.SelectionIsInside(p.x, p.y));
    const RECT box = Box(picture);
    // The box is one pixel wider on each side than the corners need: columns 4 to 27 would fit
    // 4..28, and 3..29 is expected.
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.right, 29);
    EXPECT_EQ(box.bottom, 2);
    EXPECT_EQ(box.top, 30);

    // Two contours separated by an x of -1; a third point is needed.
    CPicture two(32, 32, 8);
    const POINT contours[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {-1, 0}, {20, 20}, {28, 20}, {28, 28}};
    // The count of 8 includes the separator. The point (12,12) between the shapes stays
    // unselected, so the contours are not joined.
    ASSERT_TRUE(two.SelectionAddPolygon(contours, 8));
    EXPECT_TRUE(two.SelectionIsInside(3, 3));
    EXPECT_TRUE(two.SelectionIsInside(26, 22));
    EXPECT_FALSE(two.SelectionIsInside(12, 12));
    EXPECT_FALSE(two.SelectionAddPolygon(contours, 2));
    EXPECT_FALSE(two.SelectionAddPolygon(nullptr, 3));

    // Points far outside the picture are no trouble.
    const POINT huge[] = {{-2000000000, -2000000000}, {2000000000, -5}, {5, 2000000000}};
    // Differences between these corners reach 4,000,000,000, more than a signed 32-bit number
    // holds. Only success is asked for, not which pixels are selected.
    CPicture far(16, 16, 8);
    ASSERT_TRUE(far.SelectionAddPolygon(huge, 3));
}

TEST(Selection, AColourSelectsEveryPixelOfIt)
{
    CPicture picture(5, 4, 24);
    picture.SetPixelColor(1, 1, Quad(9, 8, 7));
    picture.SetPixelColor(3, 2, Quad(9, 8, 7));
    ASSERT_TRUE(picture.SelectionAddColor(Quad(9, 8, 7)));
    EXPECT_TRUE(picture.SelectionIsInside(1, 1));
    EXPECT_TRUE(picture.SelectionIsInside(3, 2));
    // This pixel lies within the box checked below yet is not selected: the box only bounds the
    // matches.
    EXPECT_FALSE(picture.SelectionIsInside(2, 2));
    const RECT box = Box(picture);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 1);
    EXPECT_EQ(box.top, 3);
}

TEST(Selection, FloatPointsAndRectangles)
{
    const CRectF r(0, 0, 2, 3);
    EXPECT_FLOAT_EQ(r.Surface(), 6);
    EXPECT_FLOAT_EQ(r.Center().x, 1);
    EXPECT_FLOAT_EQ(r.Center().y, 1.5f);
    const CRectF apart = r.CrossSection(CRectF(5, 5, 6, 6));
    EXPECT_EQ(apart.x1 + apart.y1 + apart.x2 + apart.y2, 0.0f);
    // Rectangles that share an edge give a section of no width that keeps its height, from 1 to 2;
    // those wholly apart give zeros throughout.
    const CRectF touching = r.CrossSection(CRectF(2, 1, 4, 2));
    EXPECT_FLOAT_EQ(touching.Width(), 0);
    EXPECT_FLOAT_EQ(touching.Height(), 1);
    const CRectF overlap = r.CrossSection(CRectF(1, 1, 4, 4));
    // The overlap runs from 1 to 2 across and from 1 to 3 in height, so its surface is 1 × 2.
    EXPECT_FLOAT_EQ(overlap.Surface(), 2);
    EXPECT_FLOAT_EQ(CPointF(0, 0).Distance(CPointF(3, 4)), 5);
}
