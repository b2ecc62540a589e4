/*
 * Checks the editor's selection rectangle from its bare geometry up to what appears on the canvas.
 * The first group of tests drives a CSelection with no canvas, reads its edges back through boxOf
 * and compares them exactly with worked numbers. Window points become region points as (point +
 * scroll) / zoom, and the way back is region * zoom - scroll. The fixtures derived from CanvasTest
 * need makeCanvas first; they then look at real handle windows and at pixels, where drawing the
 * rubber band must leave no trace.
 */
#include "editor/Selection.h"
#include "CanvasTestSupport.h"

namespace {

using namespace editortest;

struct Box {
    double left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, as it shares Box's namespace, and so prints
// the four edges when a comparison fails instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

Box boxOf(const CSelection& frame)
{
    Box b{};
    frame.GetRect(b.left, b.top, b.right, b.bottom);
    return b;
}

// The two axes are judged apart: TopLeft dragged to (35, 25) keeps left at 10 because 35 is past
// right 30, yet top still becomes 25. An edge may equal its opposite but not pass it.
TEST(SelectionFrame, ACornerFollowsThePointerButNeverCrossesTheOppositeEdges)
{
    struct Case {
        int corner;
        double x, y;
        Box expected;
    };
    // The frame starts as (10, 20, 30, 40).
    const Case cases[] = {
        {CSelection::TopLeft, 5, 15, {5, 15, 30, 40}},
        {CSelection::TopLeft, 35, 25, {10, 25, 30, 40}}, // past the right edge: left stays
        {CSelection::TopLeft, 5, 45, {5, 20, 30, 40}}, // below the bottom: top stays
        {CSelection::TopLeft, 30, 40, {30, 40, 30, 40}}, // onto the opposite edges is allowed
        {CSelection::TopRight, 50, 10, {10, 10, 50, 40}},
        {CSelection::TopRight, 5, 45, {10, 20, 30, 40}},
        {CSelection::BottomRight, 50, 60, {10, 20, 50, 60}},
        {CSelection::BottomRight, 5, 15, {10, 20, 30, 40}},
        {CSelection::BottomRight, 35, 15, {10, 20, 35, 40}},
        {CSelection::BottomLeft, 0, 60, {0, 20, 30, 60}},
        {CSelection::BottomLeft, 40, 10, {10, 20, 30, 40}},
        {CSelection::None, 0, 0, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "corner " << c.corner << " to " << c.x << ", " << c.y);
        // A new frame for each case, so that a move in one case cannot shift the start of the
        // next.
        CSelection frame;
        frame.SetRect(10, 20, 30, 40);
        frame.MoveCorner(c.corner, c.x, c.y);
        EXPECT_EQ(boxOf(frame), c.expected);
        for (int i = 0; i < 4; ++i) {
            // Handle i belongs to corner i and must have moved with it. The assertion guards the
            // dereferences below and leaves the whole test when it fails.
            ASSERT_TRUE(frame.m_pHandles[static_cast<size_t>(i)]);
            EXPECT_EQ(frame.m_pHandles[static_cast<size_t>(i)]->GetX(), frame.GetCornerX(i))
                << "handle " << i;
            EXPECT_EQ(frame.m_pHandles[static_cast<size_t>(i)]->GetY(), frame.GetCornerY(i))
                << "handle " << i;
        }
    }
}

TEST(SelectionFrame, AFrameWithoutHandlesIgnoresCornerMovesAndAResizeFollowsTheActiveCorner)
{
    CSelection frame;
    // Writing the edges directly bypasses SetRect, which is what makes the handles, so the move
    // below has nothing to act on.
    frame.m_dRight = frame.m_dBottom = 10;
    frame.MoveCorner(CSelection::BottomRight, 50, 50);
    EXPECT_EQ(boxOf(frame), (Box{0, 0, 10, 10}));

    frame.SetRect(10, 20, 30, 40);
    frame.BeginResize(CSelection::BottomRight);
    frame.BeginResize(CSelection::TopLeft); // while resizing the corner stays
    EXPECT_EQ(frame.m_nActiveCorner, CSelection::BottomRight);
    // A window point at zoom 2, scrolled by (10, 20): (30 + 10) / 2, (60 + 20) / 2.
    frame.ResizeTo(30, 60, 2.0, 10, 20);
    // The point becomes (20, 40): right goes from 30 to 20, and bottom was already 40.
    EXPECT_EQ(boxOf(frame), (Box{10, 20, 20, 40}));
    frame.EndResize();
    EXPECT_FALSE(frame.m_bResizing);
    EXPECT_EQ(frame.m_nActiveCorner, CSelection::None);
    frame.ResizeActiveCorner(0, 0);
    EXPECT_EQ(boxOf(frame), (Box{10, 20, 20, 40}));
}

TEST(SelectionFrame, SetRectPutsTheCornersInOrderBeforeMakingTheHandles)
{
    CSelection frame;
    // Both pairs are given in reverse: 30 and 10 become left 10 and right 30, 40 and 20 become top
    // 20 and bottom 40.
    frame.SetRect(30, 40, 10, 20);
    EXPECT_TRUE(frame.m_bValid);
    EXPECT_EQ(boxOf(frame), (Box{10, 20, 30, 40}));
    // Corner order is clockwise from the top left, the same order that indexes m_pHandles.
    const double corners[4][2] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(frame.m_pHandles[i]);
        EXPECT_EQ(frame.m_pHandles[i]->GetX(), corners[i][0]);
        EXPECT_EQ(frame.m_pHandles[i]->GetY(), corners[i][1]);
    }
    frame.Reset();
    EXPECT_FALSE(frame.m_bValid);
    EXPECT_EQ(boxOf(frame), (Box{0, 0, 0, 0}));
    EXPECT_FALSE(frame.m_pHandles[0]);
}

TEST(SelectionFrame, AMoveCentresTheRegionOnThePointerAndKeepsItsSize)
{
    // Declared before the frame, so it outlives it; the text that the move writes is read from its
    // display at the end.
    platform::display::TestDriver driver;
    CSelection frame;
    frame.MoveCenterTo(100, 100);
    EXPECT_EQ(boxOf(frame), (Box{0, 0, 0, 0})) << "no rectangle, nothing to move";

    frame.SetRect(10, 20, 31, 45);
    // Window point (50, 70) at zoom 0.5, scrolled by (4, 6): centre (108, 152).
    frame.MoveTo(50, 70, 0.5, 4, 6);
    // Odd sizes give half units: 108 - 21 / 2 = 97.5 and 152 - 25 / 2 = 139.5. The edges keep the
    // fraction, with no rounding to pixels.
    EXPECT_EQ(boxOf(frame), (Box{97.5, 139.5, 118.5, 164.5}));
    EXPECT_EQ(frame.GetWidth(), 21);
    EXPECT_EQ(frame.GetHeight(), 25);
    EXPECT_EQ(frame.m_pHandles[CSelection::BottomRight]->GetX(), 118.5);
    EXPECT_NE(driver.display().debugText().find("width: 21.000000, height: 25.000000\n"), std::string::npos);
}

TEST(SelectionFrame, RoundingTakesHalvesAwayFromZero)
{
    const std::pair<double, LONG> cases[] = {
        {-0.5, -1}, {0.5, 1}, {-0.49, 0}, {0.49, 0}, {1.5, 2}, {-1.5, -2}, {2.4999, 2}, {-7.6, -8}, {0, 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfAway(value), expected) << value;

    // Top lies below bottom here, and the bounding rectangle keeps them that way, as top 1 and
    // bottom -3, rather than sorting them.
    CQuad quad = CQuad::FromRect(-0.5, 0.5, 9.5, -2.5);
    const RECT box = quad.GetBoundingRect();
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, -3);

    // Each corner moves outward; the result is also the quadrilateral itself.
    const CQuad grown = quad.Inflate(2);
    // The direction goes by the corner's role, not its position: top 0.5 - 2 = -1.5 and bottom
    // -2.5 + 2 = -0.5, though bottom began as the smaller value. The points are x, y pairs in
    // corner order.
    const std::array<double, 8> expected = {-2.5, -1.5, 11.5, -1.5, 11.5, -0.5, -2.5, -0.5};
    EXPECT_EQ(grown.m_points, expected);
    EXPECT_EQ(quad.m_points, expected);
}

TEST(SelectionFrame, TheFramesAreaReachesEightPixelsBeyondTheRegionOrFourWithoutOne)
{
    CSelection frame;
    frame.SetRect(10, 20, 30, 40);
    // At zoom 2 scrolled by (5, 6) the region covers (15, 34) to (55, 74) of the window.
    RECT area = frame.GetQuad(false, 2.0, 5, 6).GetBoundingRect();
    EXPECT_EQ(area.left, 7);
    EXPECT_EQ(area.top, 26);
    EXPECT_EQ(area.right, 63);
    EXPECT_EQ(area.bottom, 82);
    // With true the scroll is not subtracted: 10 * 2 - 8 = 12 and 20 * 2 - 8 = 32.
    area = frame.GetQuad(true, 2.0, 5, 6).GetBoundingRect();
    EXPECT_EQ(area.left, 12);
    EXPECT_EQ(area.top, 32);

    frame.Reset();
    area = frame.GetQuad(false, 2.0, 5, 6).GetBoundingRect();
    // An empty frame sits at the scrolled origin (-5, -6), and the margin is 4: -5 - 4 = -9, -6 -
    // 4 = -10.
    EXPECT_EQ(area.left, -9);
    EXPECT_EQ(area.top, -10);
    EXPECT_EQ(area.right, -1);
    EXPECT_EQ(area.bottom, -2);
}

class WindowFrameTest : public CanvasTest { };

TEST_F(WindowFrameTest, HandlesAreWhiteEightPixelSquaresOnTheCornersAtEveryZoom)
{
    makeCanvas();
    for (const double zoom : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        canvas.m_dZoom = zoom;
        CWinSelection frame(&canvas);
        frame.SetRect(20, 30, 100, 80);
        driver.pump();
        const POINT corners[4] = {{20, 30}, {100, 30}, {100, 80}, {20, 80}};
        for (int i = 0; i < 4; ++i) {
            auto* handle = dynamic_cast<CWinSelectionHandle*>(frame.m_pHandles[static_cast<size_t>(i)].get());
            ASSERT_NE(handle, nullptr);
            HWND window = handle->m_pWindow->GetSafeHwnd();
            ASSERT_TRUE(::IsWindow(window));
            EXPECT_EQ(::GetParent(window), canvas.m_hWnd);
            EXPECT_EQ(::GetDlgCtrlID(window), i + 1);
            EXPECT_EQ(windowText(window), "CHandleWindow");
            CRect place;
            ::GetWindowRect(window, &place);
            canvas.ScreenToClient(&place);
            // Zoom moves the centre but not the size: at 0.5 the corner (20, 30) lands on (10,
            // 15), and its handle covers (6, 11) to (14, 19).
            const int cx = static_cast<int>(zoom * corners[i].x);
            const int cy = static_cast<int>(zoom * corners[i].y);
            EXPECT_EQ(place, CRect(cx - 4, cy - 4, cx + 4, cy + 4));
            EXPECT_EQ(driver.windowPixel(window, 0, 0), RGB(0, 0, 0));
            EXPECT_EQ(driver.windowPixel(window, 3, 3), RGB(255, 255, 255));
        }
        // The window handle is copied out first, because Reset destroys the object it is read
        // from.
        HWND first = dynamic_cast<CWinSelectionHandle*>(frame.m_pHandles[0].get())->m_pWindow->GetSafeHwnd();
        frame.Reset();
        EXPECT_FALSE(::IsWindow(first)) << "a handle's window goes with it";
    }
}

class RubberbandTest : public CanvasTest {
protected:
    // The client area's pixels (inside the two-pixel edge), row by row.
    std::vector<COLORREF> pixels()
    {
        // Also sets the member width, which callers pass to at() to find a pixel in the returned
        // list.
        std::vector<COLORREF> all;
        CRect client;
        canvas.GetClientRect(&client);
        width = client.Width();
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                all.push_back(pixel(x, y));
        return all;
    }
    // Takes client coordinates; the 2 steps over the edge, since windowPixel counts from the
    // window's own corner.
    COLORREF pixel(int x, int y) { return driver.windowPixel(canvas.m_hWnd, x + 2, y + 2); }
    // Rows follow one another, so with a width of 100 the pixel (3, 2) is entry 203.
    static COLORREF at(const std::vector<COLORREF>& all, int width, int x, int y)
    {
        return all[static_cast<size_t>(y * width + x)];
    }

    int width = 0;
};

TEST_F(RubberbandTest, DrawingTwiceGivesThePictureBackAndEndAnswersTheOrderedRectangle)
{
    makeCanvas(CSize(300, 200));
    showJpeg(280, 180);
    const std::vector<COLORREF> before = pixels();

    CRubberband band(&canvas);
    band.Begin(0, CPoint(200, 150));
    EXPECT_EQ(::GetCapture(), canvas.m_hWnd);
    // Had this restarted the band, the rectangle from End would have a corner at (5, 5) instead of
    // (200, 150).
    band.Begin(0, CPoint(5, 5)); // already active: nothing
    band.Track(0, CPoint(100, 80));
    band.Track(0, CPoint(60, 120));
    // The outline is the inverse of what lies below; inside, the picture is unchanged.
    band.Track(0, CPoint(40, 30));
    // (100, 30) is on the top side of the band, which now runs from (40, 30) to (200, 150); (100,
    // 130) is well inside it.
    const COLORREF edge = at(before, width, 100, 30);
    EXPECT_EQ(pixel(100, 30), RGB(255 - GetRValue(edge), 255 - GetGValue(edge), 255 - GetBValue(edge)));
    EXPECT_EQ(pixel(100, 130), at(before, width, 100, 130));
    // The corners are the start and the last tracked point, put in order, so the start (200, 150)
    // ends up as bottom right.
    const CRect drawn = band.End(0, CPoint(0, 0));
    EXPECT_EQ(drawn, CRect(40, 30, 200, 150));
    EXPECT_FALSE(band.IsActive());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(pixels() == before) << "the canvas is as it was";

    band.Begin(0, CPoint(70, 60));
    // Without a Track the last point is still the start, which gives an empty rectangle at (70,
    // 60).
    EXPECT_EQ(band.End(0, CPoint(90, 90)), CRect(70, 60, 70, 60)) << "the pointer given to End is not used";
    EXPECT_TRUE(pixels() == before);
    EXPECT_EQ(band.End(0, CPoint(1, 1)), CRect()) << "not active";
}

} // namespace
