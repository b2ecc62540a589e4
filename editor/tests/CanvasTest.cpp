/*
 * Drives a canvas window with simulated mouse, wheel and scroll input, then checks the regions it
 * stores, the messages it posts to its parent and the pixels it paints. A test calls makeCanvas,
 * shows a picture, gives input through driver, and pumps so that posted messages and painting are
 * done before it looks. Results are read from the lists in record, from the canvas's own fields
 * and from parent.take(), which hands over the messages since the last take, so leftovers must be
 * taken before a step is judged. Regions are stored as fractions of the picture in the order y1,
 * x1, y2, x2, while mouse points are pixels in the order x, y.
 */
#include "CanvasTestSupport.h"
#include "imaging/PictureLoading.h"
#include "platform/userdisplay.h"
#include "testsupport/HostilePictures.h"

#include <cmath>
#include <limits>

namespace {

using namespace editortest;

// The three channels differ, so a mix-up of red and blue on the way from COLORREF to RegionColor
// would fail the comparison.
constexpr COLORREF kBlue = RGB(32, 64, 192);

// Takes the vertical value first in each pair, the same order as SetRect; a swapped pair would go
// unnoticed with a square region such as 0.1, 0.1, 0.6, 0.6. The comparison allows for the last
// few bits of rounding, so expectations can be written as divisions such as 200.0 / 300.
void expectRect(const RegionRect& rect, double y1, double x1, double y2, double x2)
{
    EXPECT_DOUBLE_EQ(rect.y1, y1);
    EXPECT_DOUBLE_EQ(rect.x1, x1);
    EXPECT_DOUBLE_EQ(rect.y2, y2);
    EXPECT_DOUBLE_EQ(rect.x2, x2);
}

// Each round shows a picture, draws one region and expects exactly one in the list, so a round
// must not inherit regions from the one before it.
TEST_F(CanvasTest, ADragDrawsARegionInPictureFractionsAtEveryZoom)
{
    makeCanvas();
    struct Case {
        double zoom;
        int mode;
        // Client pixels at the case's zoom. At 0.5 the picture is 200 x 150 on screen, so the drag
        // from (120, 90) back to (20, 15) gives 120 / 200 = 0.6 and 20 / 200 = 0.1. The stored
        // corners must come out sorted, whichever end was pressed first.
        POINT from, to;
        int shape;
    };
    // The same region, (0.1, 0.1) to (0.6, 0.6) of a 400 x 300 picture, at three zooms and
    // dragged in either direction.
    const Case cases[] = {
        {1.0, CBitmapCtrl::RectangleMode, {40, 30}, {240, 180}, RegionShape::Rect},
        {0.5, CBitmapCtrl::OvalMode, {120, 90}, {20, 15}, RegionShape::Oval},
        {1.0, CBitmapCtrl::OvalMode, {240, 30}, {40, 180}, RegionShape::Oval},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        showJpeg(400, 300, c.zoom);
        canvas.SetColor(kBlue);
        canvas.SetMode(c.mode);
        driver.drag(canvas.m_hWnd, c.from, c.to);
        driver.pump();
        CMultiItem* item = multiItem(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(record->m_pMultiData->Count(), 1u);
        EXPECT_EQ(item->GetText(), "New Multi Item");
        EXPECT_EQ(item->m_page, 1);
        expectRect(item->m_rect, 0.1, 0.1, 0.6, 0.6);
        EXPECT_EQ(item->m_shape, c.shape);
        EXPECT_EQ(item->m_color, (RegionColor{32, 64, 192}));
        // The new region is selected first; the list is refilled before the change is told.
        EXPECT_EQ(parent.take(), (Posted{{"select", asParam(item)}, {"refresh", 0}, {"changed", 0}}));
        EXPECT_EQ(canvas.m_pSelMultiItem, item);
        // Drawing is good for one region: the release puts the canvas back into select mode, so a
        // test that draws twice has to set the mode twice.
        EXPECT_EQ(canvas.m_nMode, CBitmapCtrl::SelectMode);
        EXPECT_EQ(::GetCapture(), nullptr);
        // The selection keeps its rectangle in pixels of the unzoomed picture. That is why (40,
        // 30) to (240, 180) is expected even at zoom 0.5, where the drag itself ran between (20,
        // 15) and (120, 90).
        double left = 0, top = 0, right = 0, bottom = 0;
        canvas.m_pSelection->GetRect(left, top, right, bottom);
        EXPECT_EQ(CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                      static_cast<int>(bottom)),
            CRect(40, 30, 240, 180));
    }
}

TEST_F(CanvasTest, TheMapKindDrawsMapItemsIntoANewList)
{
    makeCanvas();
    showJpeg(400, 300);
    // The kind decides which list a drawn region goes to and which selection pointer is set; the
    // mouse handling and the three messages are the same as for multi items.
    canvas.m_nKind = CBitmapCtrl::MapItems;
    canvas.SetMode(CBitmapCtrl::RectangleMode);
    driver.drag(canvas.m_hWnd, {40, 30}, {240, 180});
    driver.pump();
    ASSERT_TRUE(record->m_pMapData);
    ASSERT_EQ(record->m_pMapData->Count(), 1u);
    // The other list may be missing or empty, and both count as untouched.
    EXPECT_EQ(record->m_pMultiData ? record->m_pMultiData->Count() : 0u, 0u);
    auto* item = dynamic_cast<CMapItem*>((*record->m_pMapData->m_pItems)[0].get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(), "New Map Item");
    EXPECT_EQ(canvas.m_pSelMapItem, item);
    EXPECT_EQ(parent.take(), (Posted{{"select", asParam(item)}, {"refresh", 0}, {"changed", 0}}));
}

// The two ends of a drag are treated differently: the end is held to the picture, the press is
// not. The first drag ends at (560, 380) and is stored as 1.0, 1.0; the click at (500, 350) keeps
// 500 / 400 = 1.25 and 350 / 300, with no width or height. Fractions above 1 can therefore occur
// in a list.
TEST_F(CanvasTest, DrawingPastThePictureStopsAtItsEdgesAndAClickMakesAnEmptyRegion)
{
    makeCanvas();
    showJpeg(400, 300);
    canvas.SetMode(CBitmapCtrl::RectangleMode);
    driver.drag(canvas.m_hWnd, {300, 200}, {560, 380});
    // Needed again because finishing the first region returned the canvas to select mode; without
    // it the click would draw nothing.
    canvas.SetMode(CBitmapCtrl::RectangleMode);
    driver.click(canvas.m_hWnd, {500, 350}); // off the picture: the point stays where it was pressed
    driver.pump();
    ASSERT_EQ(record->m_pMultiData->Count(), 2u);
    expectRect(multiItem(0)->m_rect, 200.0 / 300, 0.75, 1.0, 1.0);
    expectRect(multiItem(1)->m_rect, 350.0 / 300, 1.25, 350.0 / 300, 1.25);
}

// The region is grabbed at (50, 40), away from its centre (60, 60), so a move that kept the grab
// offset would end in a different place from one that centres on the pointer.
TEST_F(CanvasTest, AMoveCentresTheRegionOnThePointerAndTellsOnceAtTheRelease)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
    CMultiItem* item = multiItem(0);
    item->SetRect(0.1, 0.1, 0.3, 0.2); // (40, 30) to (80, 90)
    driver.click(canvas.m_hWnd, {50, 40});
    driver.pump();
    EXPECT_EQ(canvas.m_pSelMultiItem, item);
    EXPECT_EQ(parent.take(), (Posted{{"select", asParam(item)}}));

    driver.wait(1000); // no double click
    // Five steps of movement, yet a single "changed" is expected below: a move reports at the
    // release, whereas a resize reports as it goes.
    driver.drag(canvas.m_hWnd, {50, 40}, {200, 150}, 5);
    driver.pump();
    // Centred on (200, 150): 40 wide and 60 high.
    expectRect(item->m_rect, 120.0 / 300, 180.0 / 400, 180.0 / 300, 220.0 / 400);
    EXPECT_EQ(parent.take(), (Posted{{"changed", 0}}));
    EXPECT_FALSE(canvas.m_pSelection->m_bMoving);

    // Clicking the selected region again posts no selection; clicking beside it deselects.
    driver.wait(1000);
    driver.click(canvas.m_hWnd, {200, 150});
    driver.wait(1000);
    driver.click(canvas.m_hWnd, {10, 10});
    driver.pump();
    // The press and release on the selected region count as a finished move, so "changed" arrives
    // although the pointer did not travel. The click at (10, 10) lies outside the region and gives
    // the "select" with 0.
    EXPECT_EQ(parent.take(), (Posted{{"changed", 0}, {"select", 0}}));
    EXPECT_EQ(canvas.m_pSelMultiItem, nullptr);
    EXPECT_FALSE(canvas.m_pSelection->m_bValid);
}

TEST_F(CanvasTest, AResizeFollowsTheHandleAndEndsOnAReleaseAnywhere)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
    CMultiItem* item = multiItem(0);
    item->SetRect(0.1, 0.1, 0.6, 0.6); // (40, 30) to (240, 180)
    canvas.SelectMultiItem(item);
    driver.pump();
    // Throws away the "select" that SelectMultiItem posted, so that the count after the drag
    // covers the resize alone.
    parent.take();
    // Looks the handle up afresh at each call rather than keeping a window that a change of
    // selection might replace. It gives null when the handle is not a window-based one, which the
    // IsWindow check then catches.
    auto handleWindow = [&] {
        auto* handle = dynamic_cast<CWinSelectionHandle*>(
            canvas.m_pSelection->m_pHandles[CSelection::BottomRight].get());
        return handle ? handle->m_pWindow->GetSafeHwnd() : nullptr;
    };
    ASSERT_TRUE(::IsWindow(handleWindow()));

    // The handle's centre (4, 4) lies on the corner (240, 180): 60 right and 40 down.
    driver.drag(handleWindow(), {4, 4}, {64, 44}, 3);
    driver.pump();
    expectRect(item->m_rect, 0.1, 0.1, 220.0 / 300, 300.0 / 400);
    const Posted posted = parent.take();
    EXPECT_EQ(posted.size(), 3u) << "a change at every step of the drag";
    EXPECT_TRUE(
        std::all_of(posted.begin(), posted.end(), [](const auto& m) { return m.first == "changed"; }));
    EXPECT_FALSE(canvas.m_pSelection->m_bResizing);

    // Released outside the canvas: the corner stopped at the picture's edge, and the resize
    // is over all the same.
    driver.wait(1000);
    // The first drag moved the handle, so its screen position has to be read now; the next drag's
    // target is worked out from it.
    CRect handle;
    ::GetWindowRect(handleWindow(), &handle);
    CRect place;
    canvas.GetWindowRect(&place);
    // Subtracting the handle's corner turns a screen point 20 pixels beyond the canvas's lower
    // right corner into a point relative to the handle, which is the window the drag is given in.
    driver.drag(handleWindow(), {4, 4}, {place.right + 20 - handle.left, place.bottom + 20 - handle.top}, 3);
    driver.pump();
    expectRect(item->m_rect, 0.1, 0.1, 1.0, 1.0);
    EXPECT_FALSE(canvas.m_pSelection->m_bResizing);
    EXPECT_EQ(::GetCapture(), nullptr);

    // The next drag on the picture beside the region resizes nothing.
    parent.take();
    driver.wait(1000);
    // Starts at (20, 20), left of and above the region's corner at (40, 30), so the press
    // deselects. Were the earlier resize still active, this drag would pull the corner along and
    // post "changed".
    driver.drag(canvas.m_hWnd, {20, 20}, {100, 100}, 3);
    driver.pump();
    expectRect(item->m_rect, 0.1, 0.1, 1.0, 1.0);
    EXPECT_EQ(parent.take(), (Posted{{"select", 0}}));
}

TEST_F(CanvasTest, LosingTheMouseEndsAResize)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
    canvas.SelectMultiItem(multiItem(0));
    auto* handle
        = dynamic_cast<CWinSelectionHandle*>(canvas.m_pSelection->m_pHandles[CSelection::TopLeft].get());
    ASSERT_NE(handle, nullptr);
    // Sent straight to the handle with no release to follow, so the resize stays open. The handle
    // passes the work on: the mouse capture is expected on the canvas, not on the handle's own
    // window.
    handle->m_pWindow->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    EXPECT_TRUE(canvas.m_pSelection->m_bResizing);
    EXPECT_EQ(::GetCapture(), canvas.m_hWnd);
    // Taking the capture makes Windows tell the canvas that it has lost it. The resize must end on
    // that notice, since the button release would now go to another window.
    parent.SetCapture();
    EXPECT_FALSE(canvas.m_pSelection->m_bResizing);
    ::ReleaseCapture();
}

TEST_F(CanvasTest, SelectionsColoursAndDoubleClicksTellThePageAsTheyShould)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("Berta", 2));
    CMultiItem* first = multiItem(0);
    CMultiItem* second = multiItem(1);
    first->SetRect(0.1, 0.1, 0.5, 0.5);
    second->SetRect(0.3, 0.3, 0.9, 0.9);

    canvas.SelectMultiItem(first);
    canvas.SelectMultiItem(first); // the same again: nothing
    // With a region selected, setting the colour also recolours that region and leaves the other
    // alone. No message comes of it: the list expected below holds just the two selections.
    canvas.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(first->m_color, (RegionColor{1, 2, 3}));
    EXPECT_EQ(second->m_color, (RegionColor{}));
    canvas.SelectMultiItem(nullptr);
    driver.pump();
    EXPECT_EQ(parent.take(), (Posted{{"select", asParam(first)}, {"select", 0}}));

    // Where the two overlap the last in the list ends selected; each hit is opened.
    driver.doubleClick(canvas.m_hWnd, {150, 120});
    driver.pump();
    EXPECT_EQ(canvas.m_pSelMultiItem, second);
    EXPECT_EQ(parent.take(),
        (Posted{{"select", asParam(first)}, {"select", asParam(second)}, {"select", asParam(first)},
            {"open", asParam(first)}, {"select", asParam(second)}, {"open", asParam(second)}}));
}

TEST_F(CanvasTest, ZoomsScaleThePictureAndTheWheelScrollsSixPixelsANotch)
{
    makeCanvas(CSize(300, 200));
    struct Case {
        double zoom;
        int width, height;
        bool bars;
    };
    // The canvas is 300 x 200 with its edge, so the 200 x 150 picture fits and has nothing to
    // scroll, while the other two are larger in both directions.
    const Case cases[] = {{0.5, 200, 150, false}, {1.0, 400, 300, true}, {2.0, 800, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        showJpeg(400, 300, c.zoom);
        EXPECT_EQ(canvas.m_nBitmapWidth, c.width);
        EXPECT_EQ(canvas.m_nBitmapHeight, c.height);
        EXPECT_TRUE(canvas.CanEditRegions());
        // Windows sends wheel messages to the window with the focus, so the canvas must have it
        // before the wheel turns.
        canvas.SetFocus();
        driver.wheel(canvas.m_hWnd, {50, 50}, -120);
        driver.pump();
        // The expected value is 6 in both scrolling rounds, not 12 in the second, so showing a
        // picture has to start again from the top.
        EXPECT_EQ(canvas.ScrollPosition().y, c.bars ? 6 : 0);
        // At six pixels per 120 units, 19 units come to 0.95 of a pixel. Less than a whole pixel
        // must not move the picture.
        driver.wheel(canvas.m_hWnd, {50, 50}, -19);
        driver.pump();
        EXPECT_EQ(canvas.ScrollPosition().y, c.bars ? 6 : 0);
    }
    // Scrolled by 6, a region drawn at the top of the window starts 6 pixels into the picture.
    canvas.SetMode(CBitmapCtrl::RectangleMode);
    // The last round left zoom 2, an 800 x 600 picture scrolled down by 6. The drag's rows 0 and
    // 54 become 6 and 60 of 600, and column 80 becomes 80 / 800 = 0.1.
    driver.drag(canvas.m_hWnd, {0, 0}, {80, 54});
    driver.pump();
    ASSERT_NE(multiItem(0), nullptr);
    expectRect(multiItem(0)->m_rect, 6.0 / 600, 0, 60.0 / 600, 0.1);
}

TEST_F(CanvasTest, WithoutAPictureSizeOrDecodedPictureNothingIsDrawnOrMoved)
{
    makeCanvas();
    const fs::path folderPath = folder / "inner";
    fs::create_directory(folderPath);
    makeJpeg(folder / "plain.jpg", 400, 300);
    struct Case {
        const char* name;
        fs::path file;
        bool read;
    };
    // Two ways to have nothing to edit: a folder, which has no picture size even when read, and a
    // good JPEG that is shown without having been read.
    const Case cases[] = {{"folder", folderPath, true}, {"unread", folder / "plain.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.file, 1.0, c.read);
        record->m_pMultiData = std::make_unique<CMapData>();
        record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
        multiItem(0)->SetRect(0.1, 0.1, 0.5, 0.5);
        EXPECT_FALSE(canvas.CanEditRegions());
        canvas.SetMode(CBitmapCtrl::RectangleMode);
        driver.drag(canvas.m_hWnd, {40, 30}, {240, 180});
        driver.pump();
        EXPECT_EQ(record->m_pMultiData->Count(), 1u);
        expectRect(multiItem(0)->m_rect, 0.1, 0.1, 0.5, 0.5);
        // A press that is refused must not take the mouse either, or later input would keep going
        // to the canvas.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(CanvasTest, DamagedFractionsFromAFileAreDrawnAndHitWithoutHarm)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    // Converting NaN, infinity or 1e300 to an int is undefined in C++, so such fractions must be
    // dealt with before they become pixel positions.
    const double bad[]
        = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300, 1e300};
    for (double value : bad) {
        auto item = std::make_unique<CMultiItem>("bad", 1);
        // Also puts corners in the wrong order: with 1e300 the top lies below the bottom, with
        // -1e300 the left lies beyond the right.
        item->SetRect(value, -value, 0.5, value);
        record->m_pMultiData->Append(std::move(item));
    }
    canvas.Invalidate();
    driver.pump();
    // The clicks and the drag run the hit test over the damaged regions, after the pump above has
    // painted them. In select mode none of this may add or remove an item, hence the count of 4.
    driver.click(canvas.m_hWnd, {100, 100});
    driver.doubleClick(canvas.m_hWnd, {5, 5});
    driver.drag(canvas.m_hWnd, {100, 100}, {300, 200});
    driver.pump();
    EXPECT_EQ(record->m_pMultiData->Count(), 4u);
}

TEST_F(CanvasTest, RegionsAreOutlinedInTheirColourOverThePictureThickerWhenSelectedOrHovered)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    for (const int shape : {RegionShape::Rect, RegionShape::Oval, 7}) {
        auto item = std::make_unique<CMultiItem>("Anna", 1);
        item->m_shape = shape;
        item->m_color = RegionColor{255, 0, 0};
        record->m_pMultiData->Append(std::move(item));
    }
    multiItem(0)->SetRect(0.1, 0.1, 0.5, 0.5); // (40, 30) to (200, 150)
    multiItem(1)->SetRect(0.6, 0.6, 0.9, 0.9); // (240, 180) to (360, 270)
    multiItem(2)->SetRect(0.1, 0.6, 0.5, 0.9); // an unknown shape: not drawn
    canvas.Invalidate();
    driver.pump();
    // Client points; the window's edge is two pixels wide.
    auto pixel = [&](int x, int y) { return driver.windowPixel(canvas.m_hWnd, x + 2, y + 2); };
    constexpr COLORREF kRed = RGB(255, 0, 0);
    // How wide the outline is across the point: red pixels from two before to two after it.
    auto width = [&](int x, int y) {
        int red = 0;
        for (int dx = -2; dx <= 2; ++dx)
            red += pixel(x + dx, y) == kRed;
        return red;
    };
    EXPECT_EQ(pixel(40, 90), kRed);
    // The right side is exclusive: a region ending at x 200 has its last column at 199.
    EXPECT_EQ(pixel(199, 90), kRed);
    EXPECT_EQ(pixel(120, 30), kRed);
    EXPECT_EQ(width(40, 90), 1);
    EXPECT_NE(pixel(120, 90), kRed) << "hollow";
    // Halfway down between 180 and 270 is 225, where the oval touches the left side of its
    // rectangle.
    EXPECT_EQ(pixel(240, 225), kRed) << "the oval's leftmost point";
    EXPECT_NE(pixel(240, 180), kRed) << "the oval leaves its corners";
    // The middle of the left side of the third region, which spans (240, 30) to (360, 150). The
    // item stays in the list with its shape 7 but leaves no mark.
    EXPECT_NE(pixel(240, 90), kRed) << "nothing for an unknown shape";
    EXPECT_EQ(pixel(500, 350), RGB(0x80, 0x80, 0x80)) << "grey beside the picture";

    driver.moveTo(canvas.m_hWnd, {300, 225});
    driver.pump();
    EXPECT_EQ(canvas.m_pHoverMultiItem, multiItem(1));
    EXPECT_EQ(width(240, 225), 2) << "hovered";
    // One click does two things: it selects the rectangle and takes the pointer off the oval, so
    // one outline thickens while the other goes back to a single pixel.
    driver.click(canvas.m_hWnd, {120, 90});
    driver.pump();
    EXPECT_EQ(width(40, 90), 2) << "selected";
    EXPECT_EQ(width(240, 225), 1) << "no longer hovered";
}

TEST_F(CanvasTest, TheCursorTellsTheToolALinkedRegionAHandleAndAMove)
{
    makeCanvas();
    showJpeg(400, 300);
    record->m_pMultiData = std::make_unique<CMapData>();
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("linked", 1));
    record->m_pMultiData->Append(std::make_unique<CMultiItem>("plain", 1));
    multiItem(0)->SetRect(0.1, 0.1, 0.5, 0.5); // (40, 30) to (200, 150)
    multiItem(0)->SetLink(std::make_unique<CLinkData>("/archive/other.jpg", "other.jpg"));
    multiItem(1)->SetRect(0.6, 0.6, 0.9, 0.9); // (240, 180) to (360, 270)
    // The cursor is asked for before the move is handled, so it follows the second move.
    auto cursorAt = [&](POINT point) {
        driver.moveTo(canvas.m_hWnd, {point.x - 1, point.y});
        driver.moveTo(canvas.m_hWnd, point);
        driver.pump();
        return driver.display().cursor();
    };
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR hand = ::LoadCursorA(nullptr, IDC_HAND);
    EXPECT_EQ(cursorAt({10, 10}), arrow);
    EXPECT_EQ(cursorAt({100, 100}), hand) << "a linked region";
    EXPECT_EQ(cursorAt({300, 200}), arrow) << "a region without a link";
    // While a drawing tool is set, the cross replaces the arrow; the same point (10, 10) gave an
    // arrow in select mode.
    canvas.SetMode(CBitmapCtrl::OvalMode);
    EXPECT_EQ(cursorAt({10, 10}), ::LoadCursorA(nullptr, IDC_CROSS));
    canvas.SetMode(CBitmapCtrl::SelectMode);

    driver.click(canvas.m_hWnd, {100, 100});
    EXPECT_EQ(cursorAt({100, 101}), arrow) << "the selected region shows no hand";
    auto* handle
        = dynamic_cast<CWinSelectionHandle*>(canvas.m_pSelection->m_pHandles[CSelection::TopRight].get());
    ASSERT_NE(handle, nullptr);
    driver.moveTo(handle->m_pWindow->m_hWnd, {4, 4});
    driver.pump();
    EXPECT_EQ(driver.display().cursor(), ::LoadCursorA(nullptr, IDC_SIZENESW));

    // Keeps the press below from pairing with the earlier click at the same point (100, 100) as a
    // double click.
    driver.wait(1000);
    // Pressed without a release, because the cursor has to be read in the middle of a move. The
    // point is in screen coordinates: 10 for the canvas's place, 2 for its edge and 100 into the
    // client area.
    platform::user::inputMouseButton(
        platform::user::MouseButton::Left, true, CPoint(10 + 2 + 100, 10 + 2 + 100));
    driver.pump();
    EXPECT_EQ(driver.display().cursor(), ::LoadCursorA(nullptr, IDC_SIZEALL)) << "moving";
    // Lets the button go so that the move ends and no pressed button is left for later input.
    platform::user::inputMouseButton(
        platform::user::MouseButton::Left, false, CPoint(10 + 2 + 110, 10 + 2 + 110));
    driver.pump();
}

TEST_F(CanvasTest, ScrollingStepsByOneOrTwentyPixelsWithinThePicture)
{
    makeCanvas(CSize(300, 200));
    showJpeg(400, 300);
    // The furthest scroll position is the picture's size less the visible area, so the last row or
    // column just reaches the window's edge.
    const int bottom = canvas.m_nBitmapHeight - canvas.m_rcClient.Height();
    const int right = canvas.m_nBitmapWidth - canvas.m_rcClient.Width();
    // The steps below reach 22 going down, so with more than 40 to scroll they are not cut short
    // by the end.
    ASSERT_GT(bottom, 40);
    ASSERT_GT(right, 40);
    struct Case {
        UINT message;
        int code;
        int position;
        int expected;
    };
    // The rows form one sequence, each starting where the last one ended, so they can't be
    // reordered. Vertically the position goes 0, 1, 21, 22, 2, 1 and then 0, since 1 less 20 stops
    // at the top; the drag to 5000 stops at the bottom, and one more line down stays there. The
    // horizontal rows start from their own 0.
    const Case cases[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 1},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 21},
        {WM_VSCROLL, SB_BOTTOM, 0, 22}, // a single step, not a jump to the end
        {WM_VSCROLL, SB_PAGEUP, 0, 2},
        {WM_VSCROLL, SB_TOP, 0, 1},
        {WM_VSCROLL, SB_PAGEUP, 0, 0},
        {WM_VSCROLL, SB_THUMBTRACK, 5000, bottom},
        {WM_VSCROLL, SB_LINEDOWN, 0, bottom},
        {WM_VSCROLL, SB_ENDSCROLL, 0, bottom},
        {WM_HSCROLL, SB_THUMBPOSITION, 30, 30},
        {WM_HSCROLL, SB_PAGERIGHT, 0, 50},
        {WM_HSCROLL, SB_THUMBTRACK, 5000, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.message << " " << c.code);
        canvas.SendMessage(c.message, MAKEWPARAM(c.code, c.position), 0);
        const POINT scroll = canvas.ScrollPosition();
        EXPECT_EQ(c.message == WM_VSCROLL ? scroll.y : scroll.x, c.expected);
        // The position ScrollPosition gives and the canvas's own offset must agree, or painting
        // and mouse points would be worked out from a different place than the bars show.
        EXPECT_EQ(c.message == WM_VSCROLL ? canvas.m_nScrollY : canvas.m_nScrollX, c.expected);
    }
    // The picture moved with the bars: it still fills the corner beside them.
    canvas.UpdateWindow();
    driver.pump();
    // With the two-pixel edge added, right + 1 and bottom + 1 name the last pixel of the client
    // area. Grey there would mean the bars had moved without the picture.
    EXPECT_NE(driver.windowPixel(canvas.m_hWnd, canvas.m_rcClient.right + 1, canvas.m_rcClient.bottom + 1),
        RGB(0x80, 0x80, 0x80));
}

// A 120-megapixel scan shows at every zoom: at the first view from a decode at an eighth; from
// 75% up, where a whole decode would be over the pixel cap, from the largest decode the cap
// allows (a half), enlarged a window at a time, never grey, never with the reason; the bars
// scroll over the whole zoomed size and the picture follows them to its far corner.
TEST_F(CanvasTest, AScanOverThePixelCapShowsAtEveryZoom)
{
    makeCanvas(CSize(300, 200));
    const fs::path file = folder / "map.jpg";
    // One flat colour throughout means that any pixel can be tested against the same value,
    // wherever the view is scrolled.
    testsupport::writeBytes(file, hostilepictures::FlatColourJpeg(12000, 10000));
    constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
    struct Case {
        double zoom;
        int width, height;
        bool enlarged;
    };
    const Case cases[] = {{0.01, 120, 100, false}, {0.75, 9000, 7500, true}, {1.0, 12000, 10000, true},
        {2.0, 24000, 20000, true}};
    // The scan's colour, within the rounding of a decode at a smaller scale.
    const auto scan = [](COLORREF colour) {
        return std::abs(GetRValue(colour) - 196) <= 2 && std::abs(GetGValue(colour) - 125) <= 2
            && std::abs(GetBValue(colour) - 181) <= 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // The counter runs on across pictures, so only the difference from before the show tells
        // how many decodes this one took.
        const uint64_t before = CRecordPicture::DecodeCount();
        show(file, c.zoom);
        EXPECT_EQ(CRecordPicture::DecodeCount() - before, c.enlarged ? 2u : 1u)
            << "the first view, then a half";
        ASSERT_TRUE(canvas.m_bDecoded);
        EXPECT_TRUE(canvas.CanEditRegions());
        EXPECT_EQ(canvas.m_nBitmapWidth, c.width);
        EXPECT_EQ(canvas.m_nBitmapHeight, c.height);
        // At 0.01 the picture is 120 x 100 and the first decode is enough, so there is no bitmap
        // to enlarge from.
        EXPECT_EQ(canvas.m_pEnlarged != nullptr, c.enlarged);
        if (c.enlarged) {
            EXPECT_EQ(canvas.m_pEnlarged->GetWidth(), 6000u);
            // One factor is widened to 64 bits before the multiplication, so the product can't
            // wrap and slip under the cap.
            EXPECT_LE(uint64_t(canvas.m_pEnlarged->GetWidth()) * canvas.m_pEnlarged->GetHeight(),
                kMaxDecodedPixels);
        }
        canvas.UpdateWindow();
        driver.pump();
        // Client points; the window's edge is two pixels wide.
        EXPECT_TRUE(scan(driver.windowPixel(canvas.m_hWnd, 2, 2)));
        const COLORREF corner
            = driver.windowPixel(canvas.m_hWnd, canvas.m_rcClient.right, canvas.m_rcClient.bottom);
        // At 0.01 the picture ends well before the corner of the 300 x 200 canvas, so grey is
        // right there; the enlarged ones must cover it.
        EXPECT_TRUE(c.enlarged ? scan(corner) : corner == kGrey);
        // 30000 lies beyond the end of every case, the widest picture being 24000, and still fits
        // the 16 bits that a scroll message has for a position. The canvas must stop at its own
        // end.
        canvas.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), 0);
        canvas.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), 0);
        EXPECT_EQ(canvas.ScrollPosition().x, std::max(0, c.width - canvas.m_rcClient.Width()));
        EXPECT_EQ(canvas.ScrollPosition().y, std::max(0, c.height - canvas.m_rcClient.Height()));
        canvas.UpdateWindow();
        driver.pump();
        EXPECT_TRUE(scan(driver.windowPixel(canvas.m_hWnd, canvas.m_rcClient.right, canvas.m_rcClient.bottom))
            || !c.enlarged);
    }

    // 65000 x 65000: the eighth the first view decodes is the largest the cap allows, and serves
    // every zoom without another decode.
    testsupport::writeBytes(file, hostilepictures::ShortBaselineJpeg(65000, 65000, 2000));
    const uint64_t before = CRecordPicture::DecodeCount();
    show(file, 0.75);
    EXPECT_EQ(CRecordPicture::DecodeCount() - before, 1u);
    ASSERT_NE(canvas.m_pEnlarged, nullptr);
    // An eighth of 65000 is 8125, about 66 million pixels in all; a quarter would be 16250 a side,
    // about 264 million. The zoomed size is still taken from the full picture: 0.75 x 65000 =
    // 48750.
    EXPECT_EQ(canvas.m_pEnlarged->GetWidth(), 8125u);
    EXPECT_EQ(canvas.m_nBitmapWidth, 48750);
}

} // namespace
