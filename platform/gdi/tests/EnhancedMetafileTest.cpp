/*
 * Builds enhanced metafiles in memory, plays them into a canvas and checks single pixels of the
 * result. Records go into an EmfBuilder, finish() turns them into bytes, and play() makes a handle
 * from the bytes, plays it and deletes it. Later tests damage the bytes or the record contents to
 * tell three outcomes apart: bytes refused at loading, playing that stops with FALSE, and a bad
 * record that is skipped while playing goes on. Expected positions rest on GDI's rule that right
 * and bottom edges are excluded.
 */
#include "Canvas.h"
#include "MetafileBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace testing_metafiles;
using platform::gdi::emf::Record;

namespace {

// ORed with a stock object's index, this gives SelectObject a handle that needs no create record
// and no slot.
constexpr int64_t kStock = platform::gdi::emf::kStockObject;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// Plays bytes into a rectangle of the canvas; answers what PlayEnhMetaFile answered, or -1
// when the bytes were refused.
int play(const std::vector<uint8_t>& bytes, Canvas& canvas, RECT target)
{
    // A null handle means the bytes were refused, which callers see as -1, apart from the FALSE of
    // a metafile that loaded but did not play to its end.
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (!metafile)
        return -1;
    const BOOL played = PlayEnhMetaFile(canvas.dc(), metafile, &target);
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    return played;
}

int play(const std::vector<uint8_t>& bytes, Canvas& canvas)
{
    // This target matches the builder's default frame one to one, so record coordinates are canvas
    // pixels.
    return play(bytes, canvas, RECT{0, 0, 100, 100});
}

// A red one-pixel pen in slot 1 and a blue brush in slot 2, both selected.
EmfBuilder withRedPenAndBlueBrush()
{
    EmfBuilder emf;
    // Each object is created in its slot before it is selected. The pen's width of 0 keeps it one
    // pixel wide under any scale.
    emf.add(Record::CreatePen, {1, PS_SOLID, 0, 0, kRed})
        .add(Record::SelectObject, {1})
        .add(Record::CreateBrushIndirect, {2, BS_SOLID, kBlue, 0})
        .add(Record::SelectObject, {2});
    return emf;
}

// A canvas pixel, not a logical position, and the exact colour expected there.
struct Probe {
    int x, y;
    COLORREF color;
};

struct ShapeCase {
    const char* name;
    // Appends the shape's records after those that select the red pen and the blue brush.
    std::function<void(EmfBuilder&)> records;
    std::vector<Probe> probes;
};

TEST(EnhancedMetafile, ShapesDrawWithTheSelectedPenAndBrush)
{
    const std::vector<ShapeCase> cases = {
        {"rectangle",
            [](EmfBuilder& e) {
                // Covers pixels 10 to 29 both ways: the outline is at 10 and 29, and 30 stays
                // white.
                e.add(Record::Rectangle, {10, 10, 30, 30});
            },
            {{10, 10, kRed}, {29, 29, kRed}, {20, 20, kBlue}, {30, 30, kWhite}, {9, 10, kWhite}}},
        {"ellipse",
            [](EmfBuilder& e) {
                // The pixel at 11,11 is inside the bounding box but outside the curve, so it tells
                // an ellipse from a rectangle.
                e.add(Record::Ellipse, {10, 10, 50, 50});
            },
            {{30, 30, kBlue}, {11, 11, kWhite}, {30, 10, kRed}}},
        {"round rectangle",
            [](EmfBuilder& e) {
                e.add(Record::RoundRect, {10, 10, 50, 50, 20, 20});
            },
            {{30, 30, kBlue}, {10, 10, kWhite}, {30, 10, kRed}}},
        {"polygon",
            [](EmfBuilder& e) {
                // Four bounds, the point count, then the points 10,10, 60,10 and 10,60. The
                // slanted side runs along x + y = 70, which leaves 50,50 outside.
                e.add(Record::Polygon, {0, 0, 0, 0, 3, 10, 10, 60, 10, 10, 60});
            },
            {{20, 20, kBlue}, {50, 50, kWhite}, {30, 10, kRed}}},
        {"polygon of 16-bit points",
            [](EmfBuilder& e) {
                // Each point is one word with x in the low half and y in the high half: 10 | (60
                // << 16) is 10,60. This is the triangle of the case above, wound the other way.
                e.add(Record::Polygon16, {0, 0, 0, 0, 3, (10 << 16) | 10, 10 | (60 << 16), 60 | (10 << 16)});
            },
            {{20, 20, kBlue}, {50, 50, kWhite}, {30, 10, kRed}}},
        {"polyline",
            [](EmfBuilder& e) {
                // The probe at 30,30 lies on the straight line from the last point, 50,10, back to
                // the first, 10,50. It stays white only if the figure is neither closed nor
                // filled.
                e.add(Record::Polyline, {0, 0, 0, 0, 3, 10, 50, 50, 50, 50, 10});
            },
            {{30, 50, kRed}, {50, 30, kRed}, {30, 30, kWhite}}},
        {"poly-polygon",
            [](EmfBuilder& e) {
                // Two polygons with eight points in all, then the count of each, 4 and 4, then the
                // points of both in one run. The white probe at 40,40 lies between the squares.
                e.add(Record::PolyPolygon,
                    {0, 0, 0, 0, 2, 8, 4, 4, 10, 10, 30, 10, 30, 30, 10, 30, 50, 50, 70, 50, 70, 70, 50, 70});
            },
            {{20, 20, kBlue}, {60, 60, kBlue}, {40, 40, kWhite}}},
        {"lines from the current position",
            [](EmfBuilder& e) {
                // LineTo leaves out its end point, so 94 is the last red pixel and 95 is white.
                e.add(Record::MoveToEx, {5, 80}).add(Record::LineTo, {95, 80});
            },
            {{5, 80, kRed}, {94, 80, kRed}, {95, 80, kWhite}, {50, 79, kWhite}}},
        {"pie",
            [](EmfBuilder& e) {
                // After the box come the start and end points of the arc, which runs
                // counterclockwise: from the right, 90,50, to the top, 50,10. That makes the upper
                // right quarter.
                e.add(Record::Pie, {10, 10, 90, 90, 90, 50, 50, 10});
            },
            {{60, 40, kBlue}, {30, 60, kWhite}}},
        {"chord",
            [](EmfBuilder& e) {
                // Counterclockwise from the right to the left, so the upper half is filled and
                // 50,75 below the chord stays white.
                e.add(Record::Chord, {10, 10, 90, 90, 90, 50, 10, 50});
            },
            {{50, 25, kBlue}, {50, 75, kWhite}}},
        {"arc",
            [](EmfBuilder& e) {
                // The same ends as the chord, but an arc has no closing line and no fill, so the
                // centre stays white.
                e.add(Record::Arc, {10, 10, 90, 90, 90, 50, 10, 50});
            },
            {{50, 10, kRed}, {50, 89, kWhite}, {50, 50, kWhite}}},
        {"pixel",
            [](EmfBuilder& e) {
                e.add(Record::SetPixelV, {40, 41, kGreen});
            },
            {{40, 41, kGreen}, {41, 41, kWhite}}},
        {"pattern blit",
            [](EmfBuilder& e) {
                // The payload is the record's 100 fixed bytes less the 8 of its type and size,
                // which the builder takes separately. The source fields stay zero: PATCOPY uses
                // only the selected brush.
                std::vector<uint8_t> p(100 - 8, 0);
                const int64_t fields[] = {0, 0, 0, 0, 20, 20, 10, 10, PATCOPY};
                for (size_t i = 0; i < 9; ++i)
                    set32(p, i * 4, static_cast<uint32_t>(fields[i]));
                e.add(static_cast<uint32_t>(Record::BitBlt), p);
            },
            {{20, 20, kBlue}, {29, 29, kBlue}, {30, 30, kWhite}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder emf = withRedPenAndBlueBrush();
        c.records(emf);
        // A fresh canvas for each case, so no probe can hit ink of an earlier shape.
        Canvas canvas(100, 100);
        EXPECT_EQ(play(emf.finish(), canvas), TRUE);
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.at(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
    }
}

TEST(EnhancedMetafile, FrameFillsTheTargetAndMappingModesPlaceShapes)
{
    struct Case {
        const char* name;
        RECT target;
        std::function<void(EmfBuilder&)> mapping;
        RECT expected; // where Rectangle(10, 10, 30, 30) lands
    };
    // The metric case is the one whose y axis points up: with the window origin at 40, logical 10
    // lands on 40 - 10 = 30 and logical 30 on 10, so the flipped rectangle covers the same pixels
    // as without any mapping.
    const std::vector<Case> cases = {
        {"one to one", {0, 0, 100, 100}, [](EmfBuilder&) {}, {10, 10, 30, 30}},
        {"target twice the frame", {0, 0, 200, 200}, [](EmfBuilder&) {}, {20, 20, 60, 60}},
        {"target moved", {50, 20, 150, 120}, [](EmfBuilder&) {}, {60, 30, 80, 50}},
        {"anisotropic window and viewport", {0, 0, 100, 100},
            [](EmfBuilder& e) {
                // Viewport over window extent gives the scale: 20 / 10 = 2 across and 20 / 20 = 1
                // down, so only the x range doubles, to 20 to 60. The map mode comes first because
                // extents have no effect in the fixed modes.
                e.add(Record::SetMapMode, {MM_ANISOTROPIC})
                    .add(Record::SetWindowExtEx, {10, 20})
                    .add(Record::SetViewportExtEx, {20, 20});
            },
            {20, 10, 60, 30}},
        {"window origin", {0, 0, 100, 100},
            [](EmfBuilder& e) {
                // The window origin is subtracted: x starts at 10 - 5 = 5 and y at 10 - 10 = 0.
                e.add(Record::SetWindowOrgEx, {5, 10});
            },
            {5, 0, 25, 20}},
        {"isotropic keeps the smaller scale", {0, 0, 100, 100},
            [](EmfBuilder& e) {
                // The extents ask for 3 across and 2 down; isotropic mode takes 2 for both, so 10
                // to 30 becomes 20 to 60.
                e.add(Record::SetMapMode, {MM_ISOTROPIC})
                    .add(Record::SetWindowExtEx, {10, 10})
                    .add(Record::SetViewportExtEx, {30, 20});
            },
            {20, 20, 60, 60}},
        {"tenths of a millimetre count upwards", {0, 0, 100, 100},
            [](EmfBuilder& e) {
                // The reference device has ten pixels a millimetre: a tenth is one pixel.
                e.add(Record::SetMapMode, {MM_LOMETRIC}).add(Record::SetWindowOrgEx, {0, 40});
            },
            {10, 10, 30, 30}},
        {"world transform scales", {0, 0, 100, 100},
            [](EmfBuilder& e) {
                // Record fields are integers, so a float travels as its bit pattern. Going through
                // an unsigned word keeps the widening from extending a sign.
                auto bits = [](float f) {
                    uint32_t u;
                    std::memcpy(&u, &f, 4);
                    return int64_t{u};
                };
                // The fields are eM11, eM12, eM21, eM22, eDx and eDy. x becomes 2x + 5, so 10 and
                // 30 land on 25 and 65, while y is unchanged.
                e.add(Record::SetWorldTransform, {bits(2), 0, 0, bits(1), bits(5), 0});
            },
            {25, 10, 65, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfBuilder emf;
        // With the default black pen, outline and fill have one colour, so the corner pixels show
        // the extent alone.
        emf.add(Record::SelectObject, {kStock | BLACK_BRUSH});
        c.mapping(emf);
        emf.add(Record::Rectangle, {10, 10, 30, 30});
        Canvas canvas(200, 200);
        EXPECT_EQ(play(emf.finish(), canvas, c.target), TRUE);
        const RECT& r = c.expected;
        EXPECT_EQ(canvas.at(r.left, r.top), RGB(0, 0, 0));
        EXPECT_EQ(canvas.at(r.right - 1, r.bottom - 1), RGB(0, 0, 0));
        // Just outside the left, right and bottom edges. The top has no such probe, as the window
        // origin case starts at row 0.
        EXPECT_EQ(canvas.at(r.left - 1, r.top), kWhite);
        EXPECT_EQ(canvas.at(r.right, r.bottom - 1), kWhite);
        EXPECT_EQ(canvas.at(r.right - 1, r.bottom), kWhite);
    }
}

TEST(EnhancedMetafile, PensAndFontsScaleWithTheMapping)
{
    EmfBuilder emf;
    emf.add(Record::CreatePen, {1, PS_SOLID, 4, 0, kRed}).add(Record::SelectObject, {1});
    emf.add(Record::MoveToEx, {10, 20}).add(Record::LineTo, {40, 20});
    Canvas once(100, 100);
    // The same builder is finished again below for the larger canvas, so finish() must leave its
    // records in place.
    ASSERT_EQ(play(emf.finish(), once), TRUE);
    Canvas twice(200, 200);
    ASSERT_EQ(play(emf.finish(), twice, RECT{0, 0, 200, 200}), TRUE);
    // Counts the red pixels of one column, which is the line's thickness because the line is
    // horizontal and nothing else is red.
    auto thickness = [](const Canvas& canvas, int x) {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            n += canvas.at(x, y) == kRed;
        return n;
    };
    EXPECT_EQ(thickness(once, 25), 4);
    // Doubling the target doubles the pen from 4 to 8 pixels; column 50 is the same logical place
    // as column 25 before.
    EXPECT_EQ(thickness(twice, 50), 8);
}

TEST(EnhancedMetafile, SaveAndRestoreBringBackObjectsColoursAndClipping)
{
    EmfBuilder emf = withRedPenAndBlueBrush();
    // Everything between SaveDC and the first RestoreDC must be undone for the rectangle to appear
    // as expected. A clip left behind would hide it, the scale of 3 would move it to 60, and the
    // brush would fill it green.
    emf.add(Record::SaveDC, {})
        .add(Record::CreateBrushIndirect, {3, BS_SOLID, kGreen, 0})
        .add(Record::SelectObject, {3})
        .add(Record::IntersectClipRect, {0, 0, 10, 10})
        .add(Record::SetMapMode, {MM_ANISOTROPIC})
        .add(Record::SetWindowExtEx, {1, 1})
        .add(Record::SetViewportExtEx, {3, 3})
        .add(Record::RestoreDC, {-1})
        .add(Record::RestoreDC, {-1}) // one too many: ignored
        .add(Record::Rectangle, {20, 20, 40, 40});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(30, 30), kBlue);
    EXPECT_EQ(canvas.at(20, 20), kRed);
    EXPECT_EQ(canvas.at(41, 41), kWhite);
}

TEST(EnhancedMetafile, ClipRectanglesLimitDrawing)
{
    EmfBuilder emf;
    // Without a pen, Rectangle comes out one pixel smaller at the right and bottom, so 101 is
    // needed to cover all 100 pixels.
    emf.add(Record::SelectObject, {kStock | NULL_PEN})
        .add(Record::SelectObject, {kStock | BLACK_BRUSH})
        .add(Record::IntersectClipRect, {0, 0, 50, 100})
        .add(Record::ExcludeClipRect, {10, 10, 20, 20})
        .add(Record::Rectangle, {0, 0, 101, 101});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(49, 50), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(50, 50), kWhite);
    EXPECT_EQ(canvas.at(15, 15), kWhite);
    // The clip lasts only while the metafile plays.
    RECT box{};
    // A plain region reaching to 100 shows that both the limit at 50 and the hole from 10 to 20
    // are gone.
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 100);
}

TEST(EnhancedMetafile, TextDrawsInTheTextColourInsideItsCell)
{
    EmfBuilder emf;
    // A negative height asks for the character height, not the cell height; the box tested below
    // is 25 rows tall to leave room for the whole cell.
    emf.font(1, -20, u"Arial")
        .add(Record::SelectObject, {1})
        .add(Record::SetTextColor, {kRed})
        .add(Record::SetBkMode, {TRANSPARENT})
        .textOut(POINT{10, 10}, u"Hm");
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    // Any pixel that is not white counts, so blended glyph edges have to stay inside the box too.
    // Pure red is asked for separately, and only once.
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.at(x, y) != kWhite)
                (x >= 10 && x < 60 && y >= 10 && y < 35 ? inside : outside)++;
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(canvas.count(kRed), 0);
}

TEST(EnhancedMetafile, OpaqueTextFillsItsBox)
{
    EmfBuilder emf;
    // ETO_OPAQUE fills the given rectangle with the background colour. Its right and bottom are
    // excluded, so 24,14 is the last green pixel.
    emf.add(Record::SetBkColor, {kGreen}).textOut(POINT{10, 10}, u"", ETO_OPAQUE, RECTL{5, 5, 25, 15});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(5, 5), kGreen);
    EXPECT_EQ(canvas.at(24, 14), kGreen);
    EXPECT_EQ(canvas.at(25, 15), kWhite);
}

TEST(EnhancedMetafile, BitmapsStretchIntoTheirRectangle)
{
    const auto dib = dib24({{kRed, kBlue}, {kGreen, RGB(0, 0, 0)}});
    EmfBuilder emf;
    // Two by two pixels over 20 by 20 give each source pixel a 10 by 10 block, so each corner
    // shows one of the four colours.
    emf.stretchDib(RECTL{10, 10, 30, 30}, dib, 2, 2);
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(29, 10), kBlue);
    EXPECT_EQ(canvas.at(10, 29), kGreen);
    EXPECT_EQ(canvas.at(29, 29), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(30, 30), kWhite);
}

// A BitBlt record copies from a source context whose rows count from the top, whatever the
// order of the bitmap's rows in the record.
TEST(EnhancedMetafile, BitBltRecordsCountSourceRowsFromTheTop)
{
    const auto dib = dib24({{kRed, kBlue}, {kGreen, RGB(0, 0, 0)}}); // bottom-up in the record
    // Builds the payload after the type and size, so a position in p is the record's offset less
    // 8. The destination, raster operation and source position start at 16, behind the bounds.
    auto bitBlt = [&](int x, int y, int width, int height, int sx, int sy) {
        std::vector<uint8_t> p(100 - 8, 0);
        const int64_t fields[] = {x, y, width, height, SRCCOPY, sx, sy};
        for (size_t i = 0; i < 7; ++i)
            set32(p, 16 + i * 4, static_cast<uint32_t>(fields[i]));
        set32(p, 44, 0x3F800000); // a unit source transform: eM11
        set32(p, 56, 0x3F800000); // and eM22
        // Colour usage, then offset and size of the bitmap header and of its bits. Offsets count
        // from the record's start: the 40-byte header sits at 100 and the bits follow at 140.
        const int64_t tail[] = {DIB_RGB_COLORS, 100, 40, 140, int64_t(dib.size() - 40)};
        for (size_t i = 0; i < 5; ++i)
            set32(p, 80 - 8 + i * 4, static_cast<uint32_t>(tail[i]));
        p.insert(p.end(), dib.begin(), dib.end());
        return p;
    };
    EmfBuilder emf;
    // The first copy takes the whole bitmap, the others one pixel each. Source 0,1 must give
    // green, the lower left; counted from the bottom it would be red. Source 1,0 must give blue,
    // not black.
    emf.add(static_cast<uint32_t>(Record::BitBlt), bitBlt(10, 10, 2, 2, 0, 0))
        .add(static_cast<uint32_t>(Record::BitBlt), bitBlt(20, 20, 1, 1, 0, 1))
        .add(static_cast<uint32_t>(Record::BitBlt), bitBlt(30, 30, 1, 1, 1, 0));
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(11, 10), kBlue);
    EXPECT_EQ(canvas.at(10, 11), kGreen);
    EXPECT_EQ(canvas.at(20, 20), kGreen);
    EXPECT_EQ(canvas.at(30, 30), kBlue);
    EXPECT_EQ(canvas.at(12, 12), kWhite);
}

// A SetDIBitsToDevice record holds only the scans it draws; its source row counts from the
// bitmap's bottom, and from the first scan the record holds.
TEST(EnhancedMetafile, SetDIBitsToDeviceDrawsTheScansItHolds)
{
    const auto dib = dib24({{kRed, kBlue}, {kGreen, RGB(0, 0, 0)}}); // bottom-up in the record
    // The 13 fields from offset 16 fill the payload exactly: 16 + 13 * 4 = 68 = 76 - 8. The header
    // therefore starts at 76 from the record's start and the bits at 76 + 40 = 116.
    auto record = [&](int sourceY, int startScan, int scans) {
        std::vector<uint8_t> p(76 - 8, 0);
        const int64_t fields[] = {10, 10, 0, sourceY, 2, 2, 76, 40, 116, int64_t(dib.size() - 40),
            DIB_RGB_COLORS, startScan, scans};
        for (size_t i = 0; i < std::size(fields); ++i)
            set32(p, 16 + i * 4, static_cast<uint32_t>(fields[i]));
        p.insert(p.end(), dib.begin(), dib.end());
        return p;
    };
    struct Case {
        const char* name;
        int sourceY, startScan, scans;
        COLORREF topLeft, bottomLeft;
    };
    // With the source one row up, the two rows asked for are 1 and 2 from the bottom. Only row 1
    // exists, the red and blue one, and it lands on the lower destination row, leaving the upper
    // one white. In the third case the source row less the first scan does not fit in 32 bits.
    // Cases that draw nothing still count as played.
    const Case cases[] = {
        {"all scans", 0, 0, 2, kRed, kGreen},
        {"the source starts a row up", 1, 0, 2, kWhite, kRed},
        {"a source before every scan, beyond an int", INT32_MIN, 13369376, 2, kWhite, kWhite},
        {"a negative first scan", 0, -1, 2, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        EmfBuilder emf;
        emf.add(static_cast<uint32_t>(Record::SetDIBitsToDevice), record(c.sourceY, c.startScan, c.scans))
            .add(Record::SetPixelV, {50, 50, kBlue});
        Canvas canvas(100, 100);
        EXPECT_EQ(play(emf.finish(), canvas), TRUE) << c.name;
        EXPECT_EQ(canvas.at(10, 10), c.topLeft) << c.name;
        EXPECT_EQ(canvas.at(10, 11), c.bottomLeft) << c.name;
        EXPECT_EQ(canvas.at(50, 50), kBlue) << c.name; // playing goes on after the record
    }
}

TEST(EnhancedMetafile, TextAlignmentPlacesTheReferencePoint)
{
    EmfBuilder emf;
    emf.font(1, -16, u"DejaVu Sans")
        .add(Record::SelectObject, {1})
        .add(Record::SetBkMode, {TRANSPARENT})
        .add(Record::SetTextAlign, {TA_RIGHT | TA_BOTTOM})
        .textOut(POINT{60, 40}, u"Wide");
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    // The limits start inside out, so if no text is drawn, left stays 100 and the first check
    // fails.
    int left = 100, right = 0, top = 100, bottom = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.at(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LT(left, 40);
    // The reference point 60,40 is the lower right corner of the text, so all ink lies left of 60
    // and above 40. The lower limits on right and top keep the text close to that point.
    EXPECT_LT(right, 60);
    EXPECT_GT(right, 50);
    EXPECT_LT(bottom, 40);
    EXPECT_GT(top, 20);
}

TEST(EnhancedMetafile, BitmapsWithFewerRowsThanTheyClaimAreLeftOut)
{
    auto dib = dib24({{kRed, kBlue}, {kGreen, RGB(0, 0, 0)}});
    // A row of two 24-bit pixels takes 8 bytes with padding, so the bits shrink from 16 to 12
    // while the header still claims two rows.
    dib.resize(dib.size() - 4); // the last row loses its end
    EmfBuilder emf;
    emf.stretchDib(RECTL{10, 10, 30, 30}, dib, 2, 2).add(Record::SetPixelV, {50, 50, kRed});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    // Only the single pixel set afterwards may differ from white: the bitmap is dropped whole, not
    // drawn as far as its rows go.
    EXPECT_EQ(canvas.count(kWhite), 100 * 100 - 1);
}

TEST(EnhancedMetafile, HeaderAndPaletteAreReadBack)
{
    const std::vector<PALETTEENTRY> palette = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    const auto bytes = EmfBuilder(RECTL{0, 0, 8000, 2000}).finish(palette);
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(metafile, nullptr);

    // With no buffer the call answers the size needed.
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, 0, nullptr), sizeof(ENHMETAHEADER));
    ENHMETAHEADER header;
    ASSERT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), sizeof(ENHMETAHEADER));
    // The frame is in hundredths of a millimetre: 8000 is 80 mm, or 800 pixels at ten a
    // millimetre. Bounds include their last pixel, hence 799.
    EXPECT_EQ(header.rclBounds.right - header.rclBounds.left, 799);
    EXPECT_EQ(header.rclBounds.bottom - header.rclBounds.top, 199);
    EXPECT_EQ(header.rclFrame.right, 8000);
    EXPECT_EQ(header.nBytes, bytes.size());

    EXPECT_EQ(GetEnhMetaFilePaletteEntries(metafile, 0, nullptr), 2u);
    PALETTEENTRY entries[4] = {};
    // There is room for four entries, but the answer is the two the file holds.
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(metafile, 4, entries), 2u);
    EXPECT_EQ(entries[1].peGreen, 50);

    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    // The handle is dead after the first delete. A second delete and both queries must fail, each
    // with its own error value.
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
    EXPECT_EQ(GetEnhMetaFileHeader(metafile, sizeof header, &header), 0u);
    EXPECT_EQ(GetEnhMetaFilePaletteEntries(metafile, 0, nullptr), GDI_ERROR);
}

TEST(EnhancedMetafile, DamagedFilesAreRefusedOrPlayedUpToTheDamage)
{
    const auto good = withRedPenAndBlueBrush().add(Record::Rectangle, {10, 10, 30, 30}).finish();
    Canvas canvas(100, 100);

    auto badSignature = good;
    // Offset 40 is the header's signature field; one flipped bit is enough to have the file
    // refused.
    badSignature[40] ^= 1;
    EXPECT_EQ(play(badSignature, canvas), -1);
    EXPECT_EQ(play(std::vector<uint8_t>(good.begin(), good.begin() + 60), canvas), -1);

    // Cut inside the last record: what came before is drawn, and playing reports the damage.
    auto cut = withRedPenAndBlueBrush()
                   .add(Record::Rectangle, {10, 10, 30, 30})
                   .add(Record::Ellipse, {50, 50, 90, 90})
                   .finish();
    // An end record without a palette takes 20 bytes, so removing 30 also takes 10 of the
    // ellipse's 24.
    cut.resize(cut.size() - 30);
    EXPECT_EQ(play(cut, canvas), FALSE);
    EXPECT_EQ(canvas.at(20, 20), kBlue);
    EXPECT_EQ(canvas.at(70, 70), kWhite);

    // A record whose size is not a whole number of words stops playing.
    auto crooked = good;
    // The first record follows the 88-byte header and has its size in its second word. 13 is not a
    // multiple of 4.
    set32(crooked, 88 + 4, 13);
    // The cut file above left its rectangle on the shared canvas, and the count below needs it all
    // white.
    canvas.fill(kWhite);
    EXPECT_EQ(play(crooked, canvas), FALSE);
    EXPECT_EQ(canvas.count(kWhite), 100 * 100);
}

TEST(EnhancedMetafile, RecordsThatClaimMoreThanTheyHoldAreSkipped)
{
    EmfBuilder emf = withRedPenAndBlueBrush();
    // The polygon counts add up to 2 + 2 = 4, not the 5 stated, and the text record puts its
    // string far beyond its own end. None of these records may change the selected pen or brush,
    // which the closing rectangle shows by its colours.
    emf.add(200, std::vector<uint8_t>(12, 0xAB)) // unknown record
        .add(Record::Polygon, {0, 0, 0, 0, 1000000, 1, 2}) // more points than bytes
        .add(Record::PolyPolygon, {0, 0, 0, 0, 2, 5, 2, 2, 1, 1}) // counts that do not add up
        .add(Record::SelectObject, {5000}) // no such slot
        .add(Record::CreatePen, {70000, PS_SOLID, 1, 0, kGreen}) // slot beyond the table
        .add(Record::ExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 5, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0})
        .add(Record::Rectangle, {10, 10, 30, 30});
    Canvas canvas(100, 100);
    EXPECT_EQ(play(emf.finish(), canvas), TRUE);
    EXPECT_EQ(canvas.at(20, 20), kBlue);
    EXPECT_EQ(canvas.at(10, 10), kRed);
}

TEST(EnhancedMetafile, EveryCutOfAFilePlaysWithoutReadingPastItsEnd)
{
    const auto dib = dib24({{kRed, kBlue}, {kGreen, kWhite}});
    const auto whole = withRedPenAndBlueBrush()
                           .font(3, -12, u"DejaVu Sans")
                           .add(Record::SelectObject, {3})
                           .textOut(POINT{5, 5}, u"cut")
                           .stretchDib(RECTL{0, 0, 10, 10}, dib, 2, 2)
                           .add(Record::Polygon16, {0, 0, 0, 0, 3, 0, 10, 10 << 16})
                           .finish();
    Canvas canvas(50, 50);
    // Starts at one byte and stops one short of the whole file, so no part has a complete end
    // record.
    for (size_t size = 1; size < whole.size(); ++size) {
        // An exact copy, so that the address checker sees any read past the end.
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(part.size()), part.data());
        if (!metafile)
            continue;
        RECT target{0, 0, 50, 50};
        // Parts too short to load were passed over above; one that loads must still report that it
        // did not reach its end.
        EXPECT_FALSE(PlayEnhMetaFile(canvas.dc(), metafile, &target)) << size;
        DeleteEnhMetaFile(metafile);
    }
}

TEST(EnhancedMetafile, PlayingLeavesTheContextAsItWas)
{
    Canvas canvas(100, 100);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    // The map mode is set before the extents, which MM_TEXT would ignore. Two units then make one
    // pixel.
    SetWindowExtEx(canvas.dc(), 2, 2, nullptr);
    SetViewportExtEx(canvas.dc(), 1, 1, nullptr);
    SetTextColor(canvas.dc(), kGreen);
    HBRUSH brush = CreateSolidBrush(kGreen);
    HGDIOBJ old = SelectObject(canvas.dc(), brush);

    const auto bytes = withRedPenAndBlueBrush()
                           .add(Record::SetTextColor, {kRed})
                           .add(Record::Rectangle, {0, 0, 100, 100})
                           .finish();
    // The target is in the context's logical units: 200 x 200 of them are 100 x 100 pixels.
    EXPECT_EQ(play(bytes, canvas, RECT{0, 0, 200, 200}), TRUE);
    // Blue in the middle shows that the metafile's own brush was used, although the context had a
    // green one selected.
    EXPECT_EQ(canvas.at(50, 50), kBlue);
    EXPECT_EQ(canvas.at(99, 99), kRed);
    EXPECT_EQ(GetMapMode(canvas.dc()), MM_ANISOTROPIC);
    EXPECT_EQ(GetTextColor(canvas.dc()), kGreen);
    // The very same brush handle must be selected again, not just one of the same colour.
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    // The old brush goes back first, because a brush should not be deleted while a context has it
    // selected.
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
}

} // namespace
