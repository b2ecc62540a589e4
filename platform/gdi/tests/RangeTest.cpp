// Coordinates and sizes at the ends of the integer range, as damaged files and careless
// callers hand them over: every call answers without overflowing, and what lies on the
// surface is drawn as far as it can be.

#include "Canvas.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// From kMin to kMax it is 4294967295, more than an int holds, so a width computed as right minus
// left overflows unless it is widened first.
constexpr int kMax = INT_MAX;
constexpr int kMin = INT_MIN;
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Range, ShapesCoveringTheWholeRangeFillTheSurface)
{
    Canvas canvas(20, 20);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    Rectangle(canvas.dc(), kMin, kMin, kMax, kMax);
    EXPECT_EQ(canvas.count(kBlack), 400);

    // White again, so that the second count of 20 x 20 = 400 black pixels is due to FillRect
    // alone.
    canvas.fill(RGB(255, 255, 255));
    RECT all{kMin, kMin, kMax, kMax};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.count(kBlack), 400);

    // Whatever they draw, these must come back.
    Ellipse(canvas.dc(), kMin, kMin, kMax, kMax);
    RoundRect(canvas.dc(), kMin, kMin, kMax, kMax, kMax, kMax);
    RoundRect(canvas.dc(), 0, 0, 10, 10, kMin, kMin);
    MoveToEx(canvas.dc(), kMin, kMin, nullptr);
    LineTo(canvas.dc(), kMax, kMax);
    // A triangle whose edges span the whole range, so that slopes and crossings need products far
    // beyond 32 bits.
    const POINT points[3] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
    Polygon(canvas.dc(), points, 3);
    Polyline(canvas.dc(), points, 3);
    Arc(canvas.dc(), kMin, kMin, kMax, kMax, kMax, 0, kMin, 0);
    Pie(canvas.dc(), kMin, kMin, kMax, kMax, kMax, 0, kMin, 0);
    FrameRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InvertRect(canvas.dc(), &all);
    DrawFocusRect(canvas.dc(), &all);
    DrawEdge(canvas.dc(), &all, EDGE_RAISED, BF_RECT);
    SetPixel(canvas.dc(), kMax, kMax, kBlack);
    TextOutA(canvas.dc(), kMax, kMax, "abc", 3);
    DrawTextA(canvas.dc(), "abc def", -1, &all, DT_WORDBREAK);
    HPEN wide = CreatePen(PS_DOT, kMax, kBlack);
    HGDIOBJ old = SelectObject(canvas.dc(), wide);
    Rectangle(canvas.dc(), 0, 0, 10, 10);
    // The pen is taken out of the context first, since a selected pen cannot be deleted.
    SelectObject(canvas.dc(), old);
    DeleteObject(wide);
}

TEST(Range, RegionsAtTheEndsOfTheRangeStayWellFormed)
{
    HRGN big = CreateRectRgn(kMin, kMin, kMax, kMax);
    EXPECT_TRUE(PtInRegion(big, 0, 0));
    // The exact sums would be -1 for the left and top and 4294967294 for the right and bottom,
    // which does not fit. The checks below ask for an ordered box, possibly empty, that no longer
    // holds the origin.
    EXPECT_NE(OffsetRgn(big, kMax, kMax), ERROR);
    RECT box{};
    GetRgnBox(big, &box);
    EXPECT_LE(box.left, box.right);
    EXPECT_LE(box.top, box.bottom);
    EXPECT_FALSE(PtInRegion(big, 0, 0));

    const POINT points[3] = {{kMin, kMin}, {kMax, 0}, {0, kMax}};
    HRGN polygon = CreatePolygonRgn(points, 3, ALTERNATE);
    HRGN small = CreateRectRgn(0, 0, 10, 10);
    // The polygon is both a source and the destination, which CombineRgn permits.
    CombineRgn(polygon, polygon, small, RGN_XOR);
    const RECT all{kMin, kMin, kMax, kMax};
    RectInRegion(polygon, &all);
    Canvas canvas(20, 20);
    FillRgn(canvas.dc(), polygon, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The frame is far thicker than the 10 x 10 region it belongs to.
    FrameRgn(canvas.dc(), small, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), kMax, kMax);
    HRGN rounded = CreateRoundRectRgn(0, 0, 10, 10, kMin, kMax);
    for (HRGN r : {big, polygon, small, rounded})
        DeleteObject(r);
}

TEST(Range, MappingsWithExtremeOriginsAndExtents)
{
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    // The mode comes first: in the fixed mapping modes the calls that set extents are ignored.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, kMax, kMax, nullptr);
    // A logical x of kMax is now 4294967295 units from the origin, and each unit is kMax pixels,
    // so the product needs almost all of 64 bits.
    SetWindowOrgEx(dc, kMin, kMin, nullptr);
    POINT p{kMax, kMax};
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    // Converts back whatever the first call left in p; the point itself is not compared, as the
    // round trip cannot be exact here.
    EXPECT_TRUE(DPtoLP(dc, &p, 1));
    Rectangle(dc, kMax, kMax, kMin, kMin);
    OffsetViewportOrgEx(dc, kMax, kMax, nullptr);
    // The second step would take the origin from kMax to twice that, past the end of the range.
    OffsetViewportOrgEx(dc, kMax, kMax, nullptr);
    OffsetWindowOrgEx(dc, kMin, kMin, nullptr);
    Ellipse(dc, 0, 0, 5, 5);
    IntersectClipRect(dc, kMin, kMin, kMax, kMax);
}

TEST(Range, BlendsFillsAndTextOfAbsurdSizes)
{
    Canvas canvas(20, 20);
    Canvas source(4, 4);
    HDC dc = canvas.dc();
    TRIVERTEX vertices[2] = {{kMin, kMin, 0, 0, 0, 0}, {kMax, kMax, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT rect{0, 1};
    EXPECT_TRUE(GradientFill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    AlphaBlend(dc, kMin, kMin, kMax, kMax, source.dc(), 0, 0, 4, 4, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});

    LOGFONTA logFont;
    logFont.lfHeight = kMin;
    logFont.lfWidth = kMax;
    HFONT font = CreateFontIndirect(&logFont);
    SelectObject(dc, font);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "ab", 2, &size));
    TextOutA(dc, 0, 0, "ab", 2);
    // A stock font takes the place of the made one, which can then be deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    // All the extra width goes to one break character, the single space in "a b".
    SetTextJustification(dc, kMax, 1);
    TextOutA(dc, 0, 0, "a b", 3);
    SetTextJustification(dc, 0, 0);
    SetTextCharacterExtra(dc, kMax);
    TextOutA(dc, 0, 0, "a b", 3);
    // Reset, so that the last call meets extreme advances alone. Their sum, 4294967294, is again
    // too large for an int.
    SetTextCharacterExtra(dc, 0);
    const INT advances[2] = {kMax, kMax};
    ExtTextOutA(dc, 0, 0, 0, nullptr, "ab", 2, advances);
}

} // namespace
