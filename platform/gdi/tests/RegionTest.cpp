/*
 * Checks region arithmetic and clipping through GDI calls, with one last test that goes to the
 * Region class directly. The region tests build small shapes, combine or move them, and then query
 * the result; regionMask turns a region into text so that a failure shows as a picture. The Clip
 * tests put a region into the device context of a Canvas and look at which pixels changed or which
 * clip box comes back. Rectangles leave out their right and bottom edges throughout, and the tests
 * delete the region handles they create.
 */
#include "Region.h"
#include "Canvas.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Samples the window from (0,0) to (width - 1, height - 1), one line of text per pixel row, each
// closed by a newline. Parts of the region at negative coordinates or beyond the window do not
// show, so callers choose a window that covers their shapes.
std::string regionMask(HRGN region, int width, int height)
{
    std::string s;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            s += PtInRegion(region, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

} // namespace

TEST(Region, CombineModes)
{
    struct Case {
        int mode;
        int kind;
        const char* mask;
    };
    // The two squares cover pixels 0 to 1 and 1 to 2 in both directions and share only (1,1). OR
    // therefore leaves 4 + 4 - 1 = 7 pixels, XOR 6 and DIFF 3, none of which is a single
    // rectangle, hence COMPLEXREGION. RGN_COPY takes the first source and ignores the second.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, "....\n.#..\n....\n....\n"},
        {RGN_OR, COMPLEXREGION, "##..\n###.\n.##.\n....\n"},
        {RGN_XOR, COMPLEXREGION, "##..\n#.#.\n.##.\n....\n"},
        {RGN_DIFF, COMPLEXREGION, "##..\n#...\n....\n....\n"},
        {RGN_COPY, SIMPLEREGION, "##..\n##..\n....\n....\n"},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 2, 2);
        HRGN b = CreateRectRgn(1, 1, 3, 3);
        // CombineRgn needs a region that already exists as its destination and replaces its
        // contents, so an empty one is made first.
        HRGN result = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(result, a, b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(regionMask(result, 4, 4), c.mask) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(result);
    }
}

TEST(Region, CuttingByARectangleGivesWhatTheGeneralCombinationGives)
{
    // Shapes with holes, gaps between bands and bands that become alike once cut, against
    // rectangles inside, across every edge, around and apart. The cut must match A - (A - R)
    // both in pixels and in its representation.
    auto shape = [](int which) {
        // Starts empty, so that each add unions one more rectangle into it. The region is source
        // and destination at once here, which CombineRgn has to allow.
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        auto add = [&](int l, int t, int rr, int b) {
            HRGN part = CreateRectRgn(l, t, rr, b);
            CombineRgn(r, r, part, RGN_OR);
            DeleteObject(part);
        };
        switch (which) {
        case 0: // a ring
            add(2, 2, 14, 4);
            add(2, 4, 4, 10);
            add(12, 4, 14, 10);
            add(2, 10, 14, 12);
            break;
        case 1: // two boxes apart, rows between them empty
            add(1, 1, 5, 5);
            add(9, 8, 15, 14);
            break;
        case 2: // a staircase whose steps differ only left of column 6
            // Row y runs from column y to column 11. Cut at column 6, rows 0 to 6 all become 6 to
            // 11 and have to merge into one band, while rows 7 to 11 keep their own starts.
            for (int y = 0; y < 12; ++y)
                add(y, y, 12, y + 1);
            break;
        default: // one rectangle
            add(3, 3, 11, 9);
            break;
        }
        return r;
    };
    // The first rectangle contains every shape and {20,20,30,30} misses them all. {5,5,9,9} falls
    // into the hole of the ring and between the two boxes, so the result there is empty. The last
    // two are a single row and a single column.
    const RECT cuts[] = {{0, 0, 16, 16}, {5, 5, 9, 9}, {3, -4, 13, 6}, {-5, 7, 7, 20}, {6, 0, 20, 16},
        {20, 20, 30, 30}, {0, 4, 16, 5}, {4, 0, 5, 16}};
    for (int which = 0; which < 4; ++which) {
        for (const RECT& cut : cuts) {
            SCOPED_TRACE(::testing::Message() << "shape " << which << " cut " << cut.left << "," << cut.top
                                              << "," << cut.right << "," << cut.bottom);
            HRGN a = shape(which);
            HRGN box = CreateRectRgnIndirect(&cut);
            HRGN fast = CreateRectRgn(0, 0, 0, 0);
            HRGN fastSwapped = CreateRectRgn(0, 0, 0, 0);
            HRGN outside = CreateRectRgn(0, 0, 0, 0);
            HRGN general = CreateRectRgn(0, 0, 0, 0);
            // The kind returned here is the reference for the swapped operands and for the general
            // route, so empty, simple and complex results must be classified alike on all three
            // ways.
            const int kind = CombineRgn(fast, a, box, RGN_AND);
            EXPECT_EQ(CombineRgn(fastSwapped, box, a, RGN_AND), kind);
            CombineRgn(outside, a, box, RGN_DIFF);
            EXPECT_EQ(CombineRgn(general, a, outside, RGN_DIFF), kind);
            // The shapes end before column 15 and row 14 and a cut adds nothing, so a window of 24
            // by 24 shows everything. The masks make a mismatch readable, while EqualRgn compares
            // the regions themselves.
            EXPECT_EQ(regionMask(fast, 24, 24), regionMask(general, 24, 24));
            EXPECT_TRUE(EqualRgn(fast, general));
            EXPECT_TRUE(EqualRgn(fastSwapped, general));
            for (HRGN r : {a, box, fast, fastSwapped, outside, general})
                DeleteObject(r);
        }
    }
}

TEST(Region, UnionOfRowsCoalescesIntoOneRectangle)
{
    // As a selection mask is turned into a region: one rectangle per row, joined.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Each row spans columns 2 to 5 and touches the one before. Were equal neighbouring rows kept
    // as separate bands, the kind below would come out complex instead of simple.
    for (int y = 0; y < 5; ++y) {
        HRGN row = CreateRectRgn(2, y, 6, y + 1);
        CombineRgn(region, region, row, RGN_OR);
        DeleteObject(row);
    }
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 5);
    // Moves the box from (2,0)-(6,5) to (0,1)-(4,6), so (0,1) is now its first pixel and (0,0)
    // lies just above it.
    EXPECT_EQ(OffsetRgn(region, -2, 1), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(region, 0, 1));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    // The region now ends at column 3 and row 5. This probe shares pixel (3,5) with it, whereas
    // the next one starts at column 4, on the excluded right edge, and merely touching does not
    // count.
    RECT probe{3, 5, 10, 10};
    EXPECT_TRUE(RectInRegion(region, &probe));
    probe = {4, 0, 10, 10};
    EXPECT_FALSE(RectInRegion(region, &probe));
    DeleteObject(region);
}

TEST(Region, ShapedRegionsAreSymmetricAndInsideTheirBox)
{
    HRGN ellipse = CreateEllipticRgn(0, 0, 10, 6);
    RECT box;
    GetRgnBox(ellipse, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 6);
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    EXPECT_TRUE(PtInRegion(ellipse, 5, 3));
    // Compares each pixel with its partner after a half turn about the centre of the box: the
    // coordinates of a pair add up to 9 and 5, so (0,0) goes with (9,5).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(PtInRegion(ellipse, x, y), PtInRegion(ellipse, 9 - x, 5 - y)) << x << "," << y;

    const POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    HRGN poly = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(poly, 1, 1));
    // The slanted side runs along x + y = 8, so (6,6) with its sum of 12 lies well beyond it.
    EXPECT_FALSE(PtInRegion(poly, 6, 6));

    // The rounding takes away the corner pixel but must leave the middles of the top and left
    // sides on the edge of the box.
    HRGN round = CreateRoundRectRgn(0, 0, 11, 11, 6, 6);
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 5, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 5));
    for (HRGN r : {ellipse, poly, round})
        DeleteObject(r);
}

TEST(Region, PolygonFillModesDifferOnOverlaps)
{
    // A square drawn twice around in the same direction: winding fills the middle, alternate not.
    const POINT points[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {2, 2}, {4, 2}, {4, 4}, {2, 4}};
    // Splits the eight points into two squares of four. Pixel (3,3) lies in both: two crossings
    // are even, so alternate leaves it out, while a winding number of 2 is not zero and fills it.
    // With one square reversed the turns would cancel and winding would leave the middle empty
    // too.
    const INT counts[] = {4, 4};
    HRGN alternate = CreatePolyPolygonRgn(points, counts, 2, ALTERNATE);
    HRGN winding = CreatePolyPolygonRgn(points, counts, 2, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 3, 3));
    EXPECT_TRUE(PtInRegion(winding, 3, 3));
    EXPECT_TRUE(PtInRegion(alternate, 1, 1));
    DeleteObject(alternate);
    DeleteObject(winding);
}

TEST(Clip, EveryDrawingCallStaysInsideTheClipRegion)
{
    // The copying calls leave red and the others black, so the check further down only asks
    // whether a pixel has stopped being white.
    Canvas source(8, 8, kRed);
    struct Drawing {
        const char* name;
        void (*draw)(HDC dc, HDC source);
    };
    // Every entry covers the whole 8 by 8 surface, so a pixel left white can only have been held
    // back by the clip. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const Drawing drawings[] = {
        {"FillRect",
            [](HDC dc, HDC) {
                RECT r{0, 0, 8, 8};
                FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }},
        {"PatBlt",
            [](HDC dc, HDC) {
                SelectObject(dc, GetStockObject(BLACK_BRUSH));
                PatBlt(dc, 0, 0, 8, 8, PATCOPY);
            }},
        {"BitBlt", [](HDC dc, HDC src) { BitBlt(dc, 0, 0, 8, 8, src, 0, 0, SRCCOPY); }},
        {"StretchBlt", [](HDC dc, HDC src) { StretchBlt(dc, 0, 0, 8, 8, src, 0, 0, 4, 4, SRCCOPY); }},
        {"InvertRect",
            [](HDC dc, HDC) {
                RECT r{0, 0, 8, 8};
                InvertRect(dc, &r);
            }},
        {"SetPixel",
            [](HDC dc, HDC) {
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        SetPixel(dc, x, y, kBlack);
            }},
        {"FillRgn",
            [](HDC dc, HDC) {
                HRGN r = CreateRectRgn(0, 0, 8, 8);
                FillRgn(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                DeleteObject(r);
            }},
    };
    for (const Drawing& d : drawings) {
        Canvas canvas(8, 8, kWhite);
        HRGN clip = CreateEllipticRgn(1, 1, 7, 7);
        SelectClipRgn(canvas.dc(), clip);
        ExcludeClipRect(canvas.dc(), 3, 3, 5, 5);
        d.draw(canvas.dc(), source.dc());
        // The expectation is built apart from the device context: the same ellipse, less the
        // excluded square at columns and rows 3 and 4.
        HRGN allowed = CreateEllipticRgn(1, 1, 7, 7);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = PtInRegion(allowed, x, y) && !(x >= 3 && x < 5 && y >= 3 && y < 5);
                EXPECT_EQ(canvas.at(x, y) != kWhite, inside) << d.name << " at " << x << "," << y;
            }
        DeleteObject(clip);
        DeleteObject(allowed);
    }
}

TEST(Clip, ClipBoxAndVisibilityFollowTheClipAndTheOrigin)
{
    Canvas canvas(20, 20);
    HDC dc = canvas.dc();
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(IntersectClipRect(dc, 5, 5, 10, 10), SIMPLEREGION);
    // Logical coordinates are now device coordinates plus 5, so the clip at device 5 to 10 reads
    // as 10 to 15. The first probe below is the clip's first pixel; the second ends exactly where
    // the clip begins and is not visible.
    SetWindowOrgEx(dc, 5, 5, nullptr);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 10) << "the clip box is in logical units";
    RECT inside{10, 10, 11, 11};
    RECT outside{0, 0, 10, 10};
    EXPECT_TRUE(RectVisible(dc, &inside));
    EXPECT_FALSE(RectVisible(dc, &outside));

    // Narrowing and widening again, as a picture is drawn into a clip rectangle and the
    // former clip box is put back.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // Moving the origin back leaves the clip at device 5 to 10. The intersection narrows it to 6
    // to 8, and the union with the former box, which contains the narrow one, restores 5 to 10.
    HRGN narrow = CreateRectRgn(6, 6, 8, 8);
    ExtSelectClipRgn(dc, narrow, RGN_AND);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 6);
    EXPECT_EQ(box.right, 8);
    HRGN former = CreateRectRgn(5, 5, 10, 10);
    ExtSelectClipRgn(dc, former, RGN_OR);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    // A null region removes the clip altogether, so the box grows back to the full surface.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 20);
    DeleteObject(narrow);
    DeleteObject(former);
}

// Sorted spans tagged with their rows make the region the same spans given row by row make:
// overlaps merged, rows alike joined into bands, rows left out splitting them.
TEST(Region, SortedRowSpansGiveTheRegionOfTheSameRows)
{
    using platform::gdi::Region;
    using platform::gdi::Span;
    // A fixed seed gives the same rounds on every run, so a reported round number is enough to
    // find a failure again.
    uint32_t seed = 77;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat after short periods in a generator of
        // this kind. The result lies between 0 and range - 1.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int round = 0; round < 400; ++round) {
        const int top = next(40) - 20;
        std::vector<std::vector<Span>> rows(static_cast<size_t>(1 + next(12)));
        std::vector<std::pair<int, Span>> tagged;
        for (size_t r = 0; r < rows.size(); ++r) {
            // Rows repeat the one above now and then, so that bands form; some stay empty.
            if (r > 0 && next(3) == 0) {
                rows[r] = rows[r - 1];
            } else {
                const int spans = next(4);
                for (int k = 0; k < spans; ++k) {
                    const int x0 = next(30) - 10;
                    // The second bound runs from x0 - 1 to x0 + 6, so the input also holds spans
                    // that end before they start, besides overlapping and unsorted ones.
                    rows[r].push_back({x0, x0 + next(8) - 1});
                }
            }
            for (const Span& s : rows[r])
                tagged.push_back({top + static_cast<int>(r), s});
        }
        // Orders by row and then by start. Spans equal in both may land in either order, so the
        // result must not depend on it. Empty rows have no entry here and show only as a gap in
        // the row numbers.
        std::sort(tagged.begin(), tagged.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.x0 < b.second.x0;
        });
        EXPECT_TRUE(Region::fromSortedRowSpans(tagged) == Region::fromRows(top, rows)) << "round " << round;
    }
}
