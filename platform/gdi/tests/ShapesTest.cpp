/*
 * Draws outlines, fills, lines, curves and frames on small Canvas surfaces and checks the pixels,
 * either as a text mask, as a count of one colour or at single points. Further tests cover mapping
 * modes, shapes far larger than the surface, and finally the global memory calls, which use no
 * canvas. Created pens and brushes have to be selected out of the device context before they are
 * deleted, which is why stock objects or the previous ones are selected at the end of many tests.
 */
#include "Canvas.h"
#include "testsupport/ResidentPages.h"

#include <functional>
#include <gtest/gtest.h>

TEST(Shapes, RectangleWithHollowBrushLeavesExactlyItsOutline)
{
    Canvas canvas(8, 6);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(HOLLOW_BRUSH));
    // The right and bottom coordinates are left out, so the outline covers columns 1 to 6 and rows
    // 1 to 4. The hollow brush leaves the interior as it was.
    Rectangle(canvas.dc(), 1, 1, 7, 5);
    EXPECT_EQ(canvas.mask(kBlack),
        "........\n"
        ".######.\n"
        ".#....#.\n"
        ".#....#.\n"
        ".######.\n"
        "........\n");
}

TEST(Shapes, PenOutlinesAndBrushFillsShareNoPixel)
{
    Canvas canvas(8, 6);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), red);
    Rectangle(canvas.dc(), 1, 1, 7, 5);
    // The rectangle has 6 x 4 = 24 pixels: 16 on the outline, drawn by the default black pen, and
    // 4 x 2 = 8 inside. The counts add up only if pen and brush do not overlap.
    EXPECT_EQ(canvas.count(kRed), 8);
    EXPECT_EQ(canvas.count(kBlack), 16);

    // Without a pen the filled rectangle is one pixel smaller on the right and at the bottom.
    canvas.fill(kWhite);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    Rectangle(canvas.dc(), 1, 1, 7, 5);
    EXPECT_EQ(canvas.mask(kRed),
        "........\n"
        ".#####..\n"
        ".#####..\n"
        ".#####..\n"
        "........\n"
        "........\n");
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Shapes, NotXorPenDrawnTwiceRestoresThePicture)
{
    const std::pair<const char*, std::function<void(HDC)>> drawings[] = {
        {"rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 17, 13); }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 1, 3, 19, 14); }},
        {"line",
            [](HDC dc) {
                MoveToEx(dc, 0, 0, nullptr);
                LineTo(dc, 19, 11);
                LineTo(dc, 3, 14);
            }},
        {"polygon",
            [](HDC dc) {
                const POINT p[] = {{1, 1}, {18, 4}, {9, 14}, {12, 6}};
                Polygon(dc, p, 4);
            }},
        {"round rectangle", [](HDC dc) { RoundRect(dc, 1, 1, 18, 14, 6, 6); }},
        {"pie", [](HDC dc) { Pie(dc, 1, 1, 18, 14, 18, 7, 9, 0); }},
        {"chord", [](HDC dc) { Chord(dc, 1, 1, 18, 14, 0, 0, 18, 14); }},
    };
    for (const auto& [name, draw] : drawings) {
        for (int width : {1, 2, 3}) {
            Canvas canvas(20, 16);
            // A picture with some colour in it.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 20; ++x)
                    SetPixel(canvas.dc(), x, y, RGB(x * 12, y * 15, (x * y) & 0xFF));
            const auto before = canvas.pixels();
            HPEN pen = CreatePen(PS_SOLID, width, RGB(200, 30, 90));
            HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 200, 60));
            SelectObject(canvas.dc(), pen);
            SelectObject(canvas.dc(), brush);
            // This mode stores the inverse of pen XOR destination, which undoes itself: a pen byte
            // of 0x0F over 0x33 gives 0xC3, and drawing again gives 0x33. The hatch has to fall on
            // the same pixels both times.
            SetROP2(canvas.dc(), R2_NOTXORPEN);
            draw(canvas.dc());
            // Without this check a call that draws nothing would pass the test for restoring the
            // picture.
            EXPECT_NE(canvas.pixels(), before) << name << " draws something";
            draw(canvas.dc());
            EXPECT_EQ(canvas.pixels(), before) << name << " with a pen of " << width;
            SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
            SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

TEST(Shapes, LinesLeaveOutTheirLastPixelAndFollowTheirStyle)
{
    Canvas canvas(30, 3);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    // Paints columns 0 to 4 and moves the current position to 5, so a following line starts on the
    // pixel left out here and a joined path paints it once.
    LineTo(canvas.dc(), 5, 1);
    EXPECT_EQ(canvas.count(kBlack), 5);
    POINT at;
    GetCurrentPositionEx(canvas.dc(), &at);
    EXPECT_EQ(at.x, 5);

    canvas.fill(kWhite);
    HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(canvas.dc(), dotted);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 30, 1);
    // Half of the 30 pixels are black, with pixel 0 in a dot and pixel 3 in a gap, which fits dots
    // and gaps of three pixels each.
    EXPECT_EQ(canvas.count(kBlack), 15);
    EXPECT_EQ(canvas.at(0, 1), kBlack);
    EXPECT_EQ(canvas.at(3, 1), kWhite);

    // A styled pen wider than a pixel draws solid.
    canvas.fill(kWhite);
    HPEN wide = CreatePen(PS_DOT, 3, kBlack);
    SelectObject(canvas.dc(), wide);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 10, 1);
    // A width of 3 centred on row 1 reaches rows 0 to 2, and there must be no gap along the line.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(canvas.at(x, y), kBlack) << x << "," << y;
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
    DeleteObject(wide);
}

TEST(Shapes, EllipsesAndArcsStayInsideTheirBox)
{
    Canvas canvas(24, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), red);
    Ellipse(canvas.dc(), 2, 2, 22, 18);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            if (x < 2 || x >= 22 || y < 2 || y >= 18) {
                EXPECT_EQ(canvas.at(x, y), kWhite) << x << "," << y;
            }
    EXPECT_EQ(canvas.at(12, 10), kRed);
    EXPECT_EQ(canvas.at(2, 2), kWhite) << "the corners of the box are outside";
    // The outline touches the box at the middle of its left and top sides, in the first column and
    // row that belong to it.
    EXPECT_EQ(canvas.at(2, 10), kBlack);
    EXPECT_EQ(canvas.at(12, 2), kBlack);

    // A quarter pie from three o'clock to twelve o'clock (counter-clockwise): the upper right.
    canvas.fill(kWhite);
    // The last two points only give directions from the centre (12,10): (22,10) points right and
    // (12,2) points up. The four probes below take one pixel from each quarter.
    Pie(canvas.dc(), 2, 2, 22, 18, 22, 10, 12, 2);
    EXPECT_EQ(canvas.at(16, 6), kRed);
    EXPECT_EQ(canvas.at(7, 6), kWhite);
    EXPECT_EQ(canvas.at(16, 14), kWhite);
    EXPECT_EQ(canvas.at(7, 14), kWhite);

    // An arc draws only its curve, with no fill.
    canvas.fill(kWhite);
    Arc(canvas.dc(), 2, 2, 22, 18, 22, 10, 12, 2);
    EXPECT_EQ(canvas.count(kRed), 0);
    EXPECT_GT(canvas.count(kBlack), 5);
    // This is the leftmost point of the full ellipse, outside the quarter that the arc covers.
    EXPECT_EQ(canvas.at(2, 10), kWhite);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Shapes, MappingModesPlaceShapesWhereTheExtentsSay)
{
    struct Case {
        const char* name;
        std::function<void(HDC)> setUp;
        RECT expected; // the filled square's pixels
    };
    // A device coordinate is (logical - window origin) x viewport extent / window extent +
    // viewport origin. For the square from 10 to 20, the first case gives x = 10 - 10 = 0 and y =
    // 10 + 5 = 15; the second gives x = 10 x 20 / 100 = 2 and y = 10 x 10 / 100 = 1.
    const Case cases[] = {
        {"text with origins",
            [](HDC dc) {
                SetWindowOrgEx(dc, 10, 0, nullptr);
                SetViewportOrgEx(dc, 0, 5, nullptr);
            },
            {0, 15, 10, 25}},
        {"anisotropic",
            [](HDC dc) {
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, 100, 100, nullptr);
                SetViewportExtEx(dc, 20, 10, nullptr);
            },
            {2, 1, 4, 2}},
        {"isotropic keeps the aspect",
            [](HDC dc) {
                // The window extent has to be set before the viewport extent, since the latter is
                // then shrunk to keep both axes at one scale. Here 20 by 10 becomes 10 by 10, so
                // 10 maps to 1 on both axes.
                SetMapMode(dc, MM_ISOTROPIC);
                SetWindowExtEx(dc, 100, 100, nullptr);
                SetViewportExtEx(dc, 20, 10, nullptr);
            },
            {1, 1, 2, 2}},
        {"anisotropic flipped",
            [](HDC dc) {
                // The negative extent turns the y axis over: logical 10 maps to 30 - 10 = 20 and
                // logical 20 to 10. The square's top and bottom change places, and the fill has to
                // cope with a rectangle that arrives upside down.
                SetMapMode(dc, MM_ANISOTROPIC);
                SetWindowExtEx(dc, 10, 10, nullptr);
                SetViewportExtEx(dc, 10, -10, nullptr);
                SetViewportOrgEx(dc, 0, 30, nullptr);
            },
            {10, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 40);
        c.setUp(canvas.dc());
        RECT square{10, 10, 20, 20};
        FillRect(canvas.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The area together with two opposite corners fixes the position and the size of a filled
        // rectangle.
        int expectedCount = (c.expected.right - c.expected.left) * (c.expected.bottom - c.expected.top);
        EXPECT_EQ(canvas.count(kBlack), expectedCount) << c.name;
        EXPECT_EQ(canvas.at(c.expected.left, c.expected.top), kBlack) << c.name;
        EXPECT_EQ(canvas.at(c.expected.right - 1, c.expected.bottom - 1), kBlack) << c.name;
        POINT p{10, 10};
        LPtoDP(canvas.dc(), &p, 1);
        DPtoLP(canvas.dc(), &p, 1);
        EXPECT_EQ(p.x, 10) << c.name;
    }
}

TEST(Shapes, FramesEdgesAndFocusRectangles)
{
    Canvas canvas(6, 5);
    RECT r{0, 0, 6, 5};
    FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.mask(kBlack), "######\n#....#\n#....#\n#....#\n######\n");

    canvas.fill(kWhite);
    const auto before = canvas.pixels();
    // The focus rectangle is a dotted border drawn by XOR, so a second call with the same
    // rectangle removes it.
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_EQ(canvas.at(0, 0), kBlack);
    EXPECT_EQ(canvas.at(1, 0), kWhite);
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_EQ(canvas.pixels(), before);

    RECT edge{0, 0, 6, 5};
    // A raised edge is two rings, each with a light upper left and a dark lower right side.
    // BF_MIDDLE fills what is left, and BF_ADJUST shrinks the rectangle by both rings, so left
    // goes from 0 to 2 and bottom from 5 to 3.
    DrawEdge(canvas.dc(), &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.at(5, 4), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(canvas.at(4, 3), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(canvas.at(2, 2), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(edge.left, 2);
    EXPECT_EQ(edge.bottom, 3);

    // A system colour index plus one stands for that colour's brush.
    RECT all{0, 0, 6, 5};
    // The added one keeps colour index 0 from looking like a null brush handle.
    FillRect(canvas.dc(), &all, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(canvas.at(3, 3), GetSysColor(COLOR_HIGHLIGHT));
}

// Only what can be seen is worked out: shapes and pens far larger than the surface used to
// cost their whole area.
TEST(Shapes, ShapesFarLargerThanTheSurfaceDrawTheirVisiblePart)
{
    Canvas canvas(40, 30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(canvas.dc(), red);
    HGDIOBJ oldPen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // The chord's straight side runs through the middle of a box of 60000 pixels.
    Chord(canvas.dc(), -30000, -30000, 30000, 30000, 30000, 0, -30000, 0);
    EXPECT_EQ(canvas.at(20, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(20, 29), RGB(255, 255, 255));
    // The chord runs counter-clockwise from the right end to the left, so it fills the half above
    // y = 0, which lies off the surface at first. Moved down by 15, its straight side crosses the
    // middle: row 0 is filled and row 29 is not.
    OffsetViewportOrgEx(canvas.dc(), 0, 15, nullptr);
    Chord(canvas.dc(), -30000, -30000, 30000, 30000, 30000, 0, -30000, 0);
    EXPECT_EQ(canvas.at(20, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(20, 29), RGB(255, 255, 255));
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    canvas.fill(RGB(255, 255, 255));
    // Counter-clockwise from straight down to straight up is the right half, so every pixel of the
    // surface, from x = 0 on, lies inside.
    Pie(canvas.dc(), -30000, -30000, 30000, 30000, 0, 30000, 0, -30000);
    EXPECT_EQ(canvas.count(RGB(255, 0, 0)), 40 * 30);

    HPEN wide = CreatePen(PS_SOLID, 5000, RGB(0, 0, 255));
    SelectObject(canvas.dc(), wide);
    canvas.fill(RGB(255, 255, 255));
    // The pen reaches about 2500 pixels to either side of row 15, and both ends are far away, so
    // the stroke covers all 30 rows.
    MoveToEx(canvas.dc(), -100000, 15, nullptr);
    LineTo(canvas.dc(), 100000, 15);
    EXPECT_EQ(canvas.count(RGB(0, 0, 255)), 40 * 30);

    SelectObject(canvas.dc(), oldPen);
    SelectObject(canvas.dc(), oldBrush);
    DeleteObject(wide);
    DeleteObject(red);
}

TEST(Shapes, FrameRgnOutlinesARegion)
{
    Canvas canvas(8, 8);
    HRGN region = CreateRectRgn(1, 1, 7, 7);
    // The width of 2 applies to the left and right sides and the height of 1 to the top and
    // bottom, which leaves columns 3 and 4 of rows 2 to 5 open.
    FrameRgn(canvas.dc(), region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
    EXPECT_EQ(canvas.mask(kBlack),
        "........\n"
        ".######.\n"
        ".##..##.\n"
        ".##..##.\n"
        ".##..##.\n"
        ".##..##.\n"
        ".######.\n"
        "........\n");
    DeleteObject(region);
}

TEST(GlobalMemory, BlocksAreValidatedAndSized)
{
    HGLOBAL block = GlobalAlloc(GHND, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 64u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[63], 0);
    bytes[0] = 7;
    // GlobalUnlock returns zero once the lock count has dropped to zero, so false means success
    // here. The contents must outlast the unlocked state, as the next lock shows.
    EXPECT_FALSE(GlobalUnlock(block)) << "no locks left";
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(block))[0], 7);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // The freed handle is used on purpose: it must be recognised as no longer valid. GlobalFree
    // returns null on success and hands the handle back on failure.
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "a second free fails";
}

TEST(GlobalMemory, LargeBlocksReadAsZeroWithoutTouchingTheirPages)
{
    // Whatever the flags, a block reads as zero; a large one is not written through when it is
    // made, so a block declared large but barely used takes memory only for what is written.
    for (const UINT flags : {GMEM_FIXED, GMEM_MOVEABLE, GHND}) {
        SCOPED_TRACE(flags);
        constexpr size_t kBytes = size_t{64} << 20;
        HGLOBAL block = GlobalAlloc(flags, kBytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), kBytes);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        ASSERT_NE(bytes, nullptr);
        // Measured before any byte is read, because reading would itself bring pages into memory.
        const auto share = residentpages::residentShare(bytes, kBytes);
        ASSERT_TRUE(share.has_value());
        // Less than a tenth of the 64 MiB may be resident, so clearing the block by writing zeros
        // through it would fail here.
        EXPECT_LT(*share, 0.1);
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[kBytes / 2], 0);
        EXPECT_EQ(bytes[kBytes - 1], 0);
        bytes[kBytes - 1] = 9;
        // Locks the block a second time, hence the two unlocks that follow.
        EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(block))[kBytes - 1], 9);
        GlobalUnlock(block);
        GlobalUnlock(block);
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
    // An empty block has a size of zero and no address.
    HGLOBAL empty = GlobalAlloc(GHND, 0);
    // The handle is not null even though the block has no bytes, so a null from GlobalAlloc still
    // means failure.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, (size_t{1} << 31) + 1), nullptr) << "above the largest block";
}
