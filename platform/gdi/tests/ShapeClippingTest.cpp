// Shapes that cross the edges of the surface or of its clipping region are cut to it before
// they are rasterised; what lands inside must stay pixel for pixel what it was when every row
// and every pixel of the whole shape was walked. The digests below were taken from that
// unclipped rasteriser.

#include "Canvas.h"
#include "ShapeRaster.h"
#include "platform/TestDigests.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes in the whole canvas, also what lies outside the clip, so a stray pixel there changes the
// outcome as well.
uint64_t digest(const Canvas& canvas)
{
    PixelDigest d;
    for (COLORREF c : canvas.pixels())
        d.add(c);
    return d.value();
}

struct PenSetting {
    const char* name;
    int style;
    int width;
};

// The dashed pen is sensitive to where a line begins: cutting off the invisible part must not
// restart the pattern at the edge.
const PenSetting kPens[] = {
    {"thin", PS_SOLID, 1},
    {"dashed", PS_DASHDOT, 1},
    {"wide", PS_SOLID, 7},
    {"inside", PS_INSIDEFRAME, 5},
};

struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

std::vector<Drawing> drawings()
{
    return {
        {"star polygon",
            [](HDC dc) {
                const POINT p[] = {{24, -30}, {60, 70}, {-20, 5}, {70, 5}, {-15, 70}};
                Polygon(dc, p, 5);
            }},
        {"winding polypolygon",
            [](HDC dc) {
                SetPolyFillMode(dc, WINDING);
                const POINT p[]
                    = {{-10, -10}, {50, -5}, {45, 50}, {-5, 45}, {10, 10}, {30, 12}, {28, 30}, {12, 28}};
                const INT counts[] = {4, 4};
                PolyPolygon(dc, p, counts, 2);
                SetPolyFillMode(dc, ALTERNATE);
            }},
        {"huge triangle",
            [](HDC dc) {
                // The triangle is 10,800,000 wide and 40,000 high. The product of the two,
                // 432,000,000,000, does not fit into 32 bits, so edge arithmetic has to be done in
                // a wider type.
                const POINT p[] = {{-5400000, -20000}, {5400000, 25}, {13, 20000}};
                Polygon(dc, p, 3);
            }},
        {"polyline",
            [](HDC dc) {
                const POINT p[] = {{-100, 3}, {100, 37}, {5, -80}, {30, 90}, {47, 17}};
                Polyline(dc, p, 5);
            }},
        {"long lines",
            [](HDC dc) {
                // Each LineTo starts at the end of the previous one, so most of these segments
                // begin or end far off the surface.
                MoveToEx(dc, -1000000, -700000, nullptr);
                LineTo(dc, 1000000, 700001);
                LineTo(dc, 2, -900000);
                LineTo(dc, 45, 39);
                LineTo(dc, -3, 17);
            }},
        {"ellipse", [](HDC dc) { Ellipse(dc, -20, 10, 40, 70); }},
        {"round rectangle", [](HDC dc) { RoundRect(dc, 10, -12, 70, 30, 25, 18); }},
        {"arc", [](HDC dc) { Arc(dc, -30, -20, 60, 55, 60, 0, -30, 40); }},
        {"pie", [](HDC dc) { Pie(dc, 5, -40, 90, 35, 0, 30, 90, -10); }},
        {"chord", [](HDC dc) { Chord(dc, -25, 8, 45, 80, 45, 20, -25, 30); }},
    };
}

// One digest per drawing, pen, mixing mode and clip, in the order the loops below visit them.
const uint64_t kExpected[] = {
#include "ShapeClippingDigests.inc"
};

} // namespace

TEST(ShapeClipping, ShapesCrossingTheEdgesDrawTheSamePixelsAsWhenWalkedWhole)
{
    // Ten drawings, four pens, two mixing modes and two clip states make 160 digests. They are
    // matched by position, so adding or moving an entry in either table shifts the ones that
    // follow.
    RecordedDigests digests(kExpected);
    for (const Drawing& drawing : drawings()) {
        for (const PenSetting& pen : kPens) {
            // With R2_XORPEN a pixel painted twice with the same colour cancels out, so this mode
            // also reveals a change in how often a pixel is visited.
            for (int rop : {R2_COPYPEN, R2_XORPEN}) {
                for (bool clipped : {false, true}) {
                    Canvas canvas(48, 40);
                    HPEN hpen = CreatePen(pen.style, pen.width, kBlue);
                    HBRUSH brush = CreateSolidBrush(kRed);
                    HGDIOBJ oldPen = SelectObject(canvas.dc(), hpen);
                    HGDIOBJ oldBrush = SelectObject(canvas.dc(), brush);
                    SetROP2(canvas.dc(), rop);
                    if (clipped) {
                        HRGN clip = CreateRectRgn(7, 5, 33, 29);
                        SelectClipRgn(canvas.dc(), clip);
                        // SelectClipRgn works with a copy of the region, so the handle can go
                        // before anything is drawn.
                        DeleteObject(clip);
                    }
                    drawing.draw(canvas.dc());
                    // The pen and brush must be out of the device context before they are deleted.
                    SelectObject(canvas.dc(), oldPen);
                    SelectObject(canvas.dc(), oldBrush);
                    DeleteObject(hpen);
                    DeleteObject(brush);
                    digests.check(digest(canvas),
                        std::string(drawing.name) + " / " + pen.name + (rop == R2_XORPEN ? " / xor" : "")
                            + (clipped ? " / clipped" : ""));
                }
            }
        }
    }
    digests.report();
}

namespace {

// The error-term walk pixel by pixel, as lines were drawn before they were cut to the clip.
std::vector<POINT> walkedPixels(POINT a, POINT b, bool includeLast)
{
    std::vector<POINT> out;
    int64_t x = a.x;
    int64_t y = a.y;
    // dx is kept positive and dy negative, so a single error term serves all directions. From
    // (0,0) to (3,1) it starts at 3 - 1 = 2, and the walk gives (0,0), (1,0), (2,1), (3,1).
    const int64_t dx = std::llabs(int64_t{b.x} - a.x);
    const int64_t dy = -std::llabs(int64_t{b.y} - a.y);
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        const bool last = x == b.x && y == b.y;
        // When both ends coincide, the walk yields one pixel with includeLast and none without it.
        if (last && !includeLast)
            break;
        out.push_back({static_cast<LONG>(x), static_cast<LONG>(y)});
        if (last)
            break;
        // The doubled error is taken once, before either step changes err; a diagonal step needs
        // both tests to see the same value.
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return out;
}

} // namespace

TEST(ShapeClipping, LinesCutToTheClipBoxKeepEveryPixelAndItsPlaceAlongTheLine)
{
    uint32_t seed = 12345;
    auto random = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // Centres the values on zero: a range of 40 gives -20 to 19.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) - range / 2;
    };
    const RECT clip{-7, 3, 25, 19};
    for (int i = 0; i < 3000; ++i) {
        // Cycles through short lines near the clip, medium ones and very long ones. As includeLast
        // alternates at the same time, six rounds cover each pairing.
        const int spread = i % 3 == 0 ? 40 : (i % 3 == 1 ? 400 : 20000);
        const POINT a{random(spread), random(spread)};
        const POINT b{random(spread), random(spread)};
        const bool includeLast = i % 2 == 0;
        // Pairs each pixel inside the clip with its index in the whole walk, counted from the
        // line's real start.
        std::vector<std::pair<int64_t, POINT>> expected;
        const std::vector<POINT> whole = walkedPixels(a, b, includeLast);
        for (size_t k = 0; k < whole.size(); ++k)
            if (whole[k].x >= clip.left && whole[k].x < clip.right && whole[k].y >= clip.top
                && whole[k].y < clip.bottom)
                expected.push_back({static_cast<int64_t>(k), whole[k]});
        std::vector<std::pair<int64_t, POINT>> visited;
        // The returned count is that of the whole line, including pixels outside the clip, and the
        // index does not restart at the clip's edge. A caller can thus carry a dash pattern across
        // the hidden part.
        const int64_t count = platform::gdi::walkLine(a, b, includeLast, clip, [&](int64_t index, POINT p) {
            visited.push_back({index, p});
        });
        ASSERT_EQ(count, static_cast<int64_t>(whole.size()))
            << a.x << "," << a.y << " to " << b.x << "," << b.y;
        // Stops the test on a mismatch, because the loop below indexes both lists with the same k.
        ASSERT_EQ(visited.size(), expected.size()) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        for (size_t k = 0; k < visited.size(); ++k) {
            ASSERT_EQ(visited[k].first, expected[k].first);
            ASSERT_EQ(visited[k].second.x, expected[k].second.x);
            ASSERT_EQ(visited[k].second.y, expected[k].second.y);
        }
    }
}
