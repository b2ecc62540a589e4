/*
 * Checks which pixels and which messages result when windows are shown, covered, clipped,
 * invalidated, printed or drawn on directly. The usual course is to make windows with makeWindow,
 * let pumpAll deliver what waits, and then compare pixels read by screenPixel or the messages held
 * by Recorder. Recorder is one shared instance, so a test clears it right before the step it
 * measures. A test may also set its handler, which answers a message by returning a value and
 * passes on it by returning nullopt. The last tests install displays of their own to log what the
 * window system reports to the screen.
 */
#include "WindowTestSupport.h"

#include <algorithm>
#include <functional>

using Names = std::vector<std::string>;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Looked up at each call, so the expectations follow the system's colour for the desktop instead
// of a fixed one.
COLORREF desktopColour()
{
    return GetSysColor(COLOR_BACKGROUND);
}

// Draws outside WM_PAINT, so the window's procedure knows nothing of these pixels: the next erase
// replaces them with the window's own background. That makes the colour a marker that tells kept
// pixels from repainted ones. GetDC clips to what is visible of the window, which several tests
// rely on.
void fillClient(HWND w, COLORREF colour)
{
    HDC dc = GetDC(w);
    RECT r;
    GetClientRect(w, &r);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    // FillRect takes the brush without selecting it into the context, so it can be deleted while
    // the context is still held.
    DeleteObject(brush);
    ReleaseDC(w, dc);
}

} // namespace

// Holds one solid brush per colour for the length of a test. They serve both as class backgrounds,
// through recordingClass, and as plain brushes for FillRect.
class Painting : public WindowSystemTest {
protected:
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        m_red = CreateSolidBrush(kRed);
        m_green = CreateSolidBrush(kGreen);
        m_blue = CreateSolidBrush(kBlue);
    }
    void TearDown() override
    {
        // The base goes first, so the brushes that window classes were given still exist while it
        // cleans up.
        WindowSystemTest::TearDown();
        DeleteObject(m_red);
        DeleteObject(m_green);
        DeleteObject(m_blue);
    }
    HBRUSH m_red = nullptr;
    HBRUSH m_green = nullptr;
    HBRUSH m_blue = nullptr;
};

TEST_F(Painting, AShownWindowIsFramedErasedAndPaintedOnce)
{
    // The rectangle gives the outer edges on the screen, with right and bottom exclusive. The
    // border is one pixel wide, so (10, 10) is frame, (11, 11) is the first client pixel and (60,
    // 40) is the first pixel outside.
    HWND w = makeWindow("W", WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{10, 10, 60, 40}, nullptr, 0, 0,
        recordingClass(0, m_blue));
    Recorder& r = Recorder::instance();
    // Drops the messages of the creation itself, so that the list below holds just those of the
    // painting.
    r.clear();
    pumpAll();
    // The frame and the background are painted as the painting begins.
    EXPECT_EQ(r.names({w}), (Names{"W:WM_PAINT", "W:WM_NCPAINT", "W:WM_ERASEBKGND"}));
    EXPECT_EQ(screenPixel(10, 10), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    EXPECT_EQ(screenPixel(11, 11), kBlue) << "the client area, erased with the class brush";
    EXPECT_EQ(screenPixel(60, 40), desktopColour()) << "outside the window";
    r.clear();
    pumpAll();
    EXPECT_TRUE(r.names({w}).empty()) << "painted windows get nothing more";
}

// Two separate areas must be merged into one WM_PAINT. rcPaint is the box around both, while the
// clip region keeps the exact shape, and the probes tell these two apart.
TEST_F(Painting, TwoInvalidRectanglesGiveOnePaintOfTheirUnionClippedToThem)
{
    HWND w = makeWindow(
        "W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200}, nullptr, 0, 0, recordingClass(0, m_blue));
    // The first paint turns the whole window blue before the handler is set, so a pixel the
    // handler leaves alone can be recognised.
    pumpAll();
    std::vector<RECT> painted;
    Recorder::instance().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint also takes the update region away; without it the same area would still be
        // waiting after the handler returns.
        HDC dc = BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, m_red); // the whole client; the clip keeps it to what was invalid
        EndPaint(h, &ps);
        return 0;
    };
    const RECT first{10, 10, 20, 20};
    const RECT second{50, 40, 60, 50};
    // FALSE asks for no erase, so blue left between the rectangles was never touched, not painted
    // anew.
    InvalidateRect(w, &first, FALSE);
    InvalidateRect(w, &second, FALSE);
    pumpAll();
    ASSERT_EQ(painted.size(), 1u);
    const RECT unionOfBoth{10, 10, 60, 50};
    EXPECT_TRUE(EqualRect(&painted[0], &unionOfBoth));
    struct Probe {
        POINT client;
        COLORREF expected;
    };
    // Client positions. (19, 19) is the last pixel of the first rectangle and (20, 20) lies just
    // past it. (30, 30) and (59, 10) are inside the union but in neither rectangle, so they must
    // stay blue.
    const Probe probes[] = {{{10, 10}, kRed}, {{19, 19}, kRed}, {{55, 45}, kRed}, {{20, 20}, kBlue},
        {{30, 30}, kBlue}, {{59, 10}, kBlue}, {{9, 9}, kBlue}};
    // The window has no border, so its client origin is its corner at (100, 100) and adding 100
    // gives the screen position.
    for (const Probe& p : probes)
        EXPECT_EQ(screenPixel(100 + p.client.x, 100 + p.client.y), p.expected)
            << p.client.x << "," << p.client.y;
}

TEST_F(Painting, AWindowPartlyCoveredChangesOnlyItsVisiblePixels)
{
    HWND below = makeWindow(
        "Below", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, 0, recordingClass(0, m_blue));
    HWND above = makeWindow(
        "Above", WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150}, nullptr, 0, 0, recordingClass(0, m_green));
    // Both windows must have finished painting before the fill: a paint still waiting for the
    // lower one would turn its red back to blue.
    pumpAll();
    fillClient(below, kRed);
    struct Probe {
        int x, y;
        COLORREF expected;
    };
    // The windows overlap from (50, 50) up to but not including (100, 100). (99, 49) and (49, 99)
    // lie just outside that overlap and take the red, while (50, 50) and (99, 99) are its
    // outermost corners and stay green.
    const Probe probes[] = {{10, 10, kRed}, {99, 49, kRed}, {49, 99, kRed}, {50, 50, kGreen},
        {99, 99, kGreen}, {149, 149, kGreen}, {120, 20, desktopColour()}};
    for (const Probe& p : probes)
        EXPECT_EQ(screenPixel(p.x, p.y), p.expected) << p.x << "," << p.y;

    // Hiding the upper window gives the lower one its pixels back, repainted.
    ShowWindow(above, SW_HIDE);
    pumpAll();
    // Blue and not red: the uncovered part is erased with the class brush, since the direct fill
    // was never known to the window.
    EXPECT_EQ(screenPixel(60, 60), kBlue);
    EXPECT_EQ(screenPixel(120, 120), desktopColour());
    // Hiding the active window hands the foreground to the one left below it.
    EXPECT_EQ(GetForegroundWindow(), below);
}

TEST_F(Painting, AWindowRegionClipsDrawingAndHitTests)
{
    HWND w = makeWindow(
        "W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200}, nullptr, 0, 0, recordingClass(0, m_green));
    // The window owns the region once it is set, so the test neither keeps nor deletes it. The
    // ellipse is a circle of radius 50 round (50, 50) in window coordinates; the pixel at (1, 1)
    // is about 69 away from that centre and so falls outside.
    SetWindowRgn(w, CreateEllipticRgn(0, 0, 100, 100), TRUE);
    pumpAll();
    EXPECT_EQ(screenPixel(150, 150), kGreen);
    EXPECT_EQ(screenPixel(101, 101), desktopColour()) << "the corner lies outside the ellipse";
    // The fill covers the whole client rectangle, yet the corner must keep the desktop's colour:
    // the region also limits drawing done through GetDC.
    fillClient(w, kRed);
    EXPECT_EQ(screenPixel(150, 150), kRed);
    EXPECT_EQ(screenPixel(101, 101), desktopColour());
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), w);
    // A point cut off by the region belongs to whatever lies behind, here the desktop.
    EXPECT_EQ(WindowFromPoint(POINT{101, 101}), GetDesktopWindow());
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. This
    // copy belongs to the test, which deletes it.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(w, copy), ERROR);
    EXPECT_TRUE(PtInRegion(copy, 50, 50));
    DeleteObject(copy);
}

TEST_F(Painting, AWindowWithoutBackgroundShowsWhatLiesUnderItUntilItPaints)
{
    makeWindow(
        "Under", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, 0, recordingClass(0, m_green));
    pumpAll();
    // No class is passed here, so the window has no background brush, and its paint leaves the
    // green pixels beneath it as they are.
    HWND glass = makeWindow("Glass", WS_POPUP | WS_VISIBLE, RECT{20, 20, 80, 80});
    pumpAll();
    EXPECT_EQ(screenPixel(50, 50), kGreen);
    // Direct drawing does reach the screen, and stays within the window: (10, 10) is outside it
    // and keeps the green.
    fillClient(glass, kRed);
    EXPECT_EQ(screenPixel(50, 50), kRed);
    EXPECT_EQ(screenPixel(10, 10), kGreen);
}

TEST_F(Painting, SaveBitsPutTheScreenBackWithoutRepaintingWhatWasUnder)
{
    HWND under = makeWindow(
        "Under", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, 0, recordingClass(0, m_green));
    pumpAll();
    fillClient(under, kRed); // pixels the window could not paint again the same way
    HWND popup = makeWindow(
        "Popup", WS_POPUP, RECT{20, 20, 60, 60}, nullptr, 0, 0, recordingClass(CS_SAVEBITS, m_blue));
    // Shown without being activated, so that no change of activation disturbs the window under it.
    ShowWindow(popup, SW_SHOWNA);
    pumpAll();
    EXPECT_EQ(screenPixel(30, 30), kBlue);
    Recorder& r = Recorder::instance();
    // Cleared after the pop-up is up, so the check for no WM_PAINT below covers the hiding alone.
    r.clear();
    ShowWindow(popup, SW_HIDE);
    pumpAll();
    // Red can only come from the kept pixels, as a repaint by the window under it would have given
    // green.
    EXPECT_EQ(screenPixel(30, 30), kRed);
    EXPECT_TRUE(r.of(WM_PAINT).empty());
}

TEST_F(Painting, SavedBitsAreNotPutBackOverWhatChangedUnderThePopup)
{
    // A tooltip stays up while what lies under it changes: hiding it must show the change, not
    // bring back the pixels kept when it showed.
    struct Case {
        const char* what;
        // Runs while the pop-up is up, and is followed by a pump before the pop-up is hidden.
        std::function<void(HWND under, HWND popup)> change;
        POINT probe; // where the change shows once the pop-up is gone
        COLORREF expected;
    };
    // Shared by reference between the changes and the erase handler, which reads it when it
    // paints. A change sets it so that a later repaint also gives the new colour.
    COLORREF underColour = kGreen;
    // Set just by the case that makes a third window, so that the end of the round can destroy it.
    HWND above = nullptr;
    const Case cases[] = {
        {"repainted through its update region",
            [&](HWND under, HWND) {
                underColour = kRed;
                InvalidateRect(under, nullptr, TRUE);
            },
            {30, 30}, kRed},
        {"drawn at once through its own context, as a list draws a chosen row",
            [&](HWND under, HWND) {
                underColour = kRed;
                fillClient(under, kRed);
            },
            {30, 30}, kRed},
        {"shrunk, leaving the desktop there",
            [](HWND under, HWND) {
                // The window now ends at 40 while the pop-up reached to 60, so (50, 50) was under
                // the pop-up but now has nothing but the desktop behind it.
                SetWindowPos(under, nullptr, 0, 0, 40, 40, SWP_NOZORDER | SWP_NOACTIVATE);
            },
            {50, 50}, desktopColour()},
        {"covered by another pop-up above the first",
            [&](HWND, HWND) {
                // Made after the pop-up and topmost as well, it lies above it and covers (30, 30).
                // Hiding the pop-up must not write kept pixels over it.
                above = makeWindow("Above", WS_POPUP | WS_VISIBLE, RECT{10, 10, 35, 35}, nullptr, 0,
                    WS_EX_TOPMOST, recordingClass(0, m_red));
            },
            {30, 30}, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        underColour = kGreen;
        HWND under = makeWindow("Under", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
        // The window was made without a background brush, so this handler erases for it, using the
        // context that WM_ERASEBKGND carries in wParam. Returning 1 says that the background is
        // done.
        Recorder::instance().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            if (h != under || m != WM_ERASEBKGND)
                return std::nullopt;
            RECT all{0, 0, 100, 100};
            HBRUSH brush = CreateSolidBrush(underColour);
            FillRect(reinterpret_cast<HDC>(wp), &all, brush);
            DeleteObject(brush);
            return 1;
        };
        pumpAll();
        HWND popup = makeWindow("Popup", WS_POPUP, RECT{20, 20, 60, 60}, nullptr, 0, WS_EX_TOPMOST,
            recordingClass(CS_SAVEBITS, m_blue));
        ShowWindow(popup, SW_SHOWNA);
        pumpAll();
        // Makes sure the pop-up really covers the spot; otherwise the checks after hiding it would
        // prove nothing.
        ASSERT_EQ(screenPixel(30, 30), kBlue);
        c.change(under, popup);
        pumpAll();
        ShowWindow(popup, SW_HIDE);
        pumpAll();
        EXPECT_EQ(screenPixel(c.probe.x, c.probe.y), c.expected);
        // (55, 55) was also under the pop-up, which ended at 60. In the shrink case, the one
        // probed at x 50, it must show the desktop. After the third window it is still green,
        // since that one ends at 35, and after the two recolourings it is red.
        EXPECT_EQ(screenPixel(55, 55), c.probe.x == 50 ? desktopColour() : underColour)
            << "elsewhere under it";
        // The handler refers to this round's under by reference, so it must be gone before the
        // windows are destroyed and the round ends.
        Recorder::instance().handler = nullptr;
        if (above)
            DestroyWindow(above);
        // Cleared so that a following round would not destroy the same handle again.
        above = nullptr;
        DestroyWindow(popup);
        DestroyWindow(under);
        pumpAll();
    }
}

TEST_F(Painting, APopupThatKeepsTheScreenShowsOverAFinishedScreen)
{
    // What waits to be painted under a pop-up that keeps the screen is painted before it shows:
    // the pop-up neither keeps nor shows through the old pixels.
    COLORREF underColour = kGreen;
    HWND under = makeWindow("Under", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    Recorder::instance().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (h != under || m != WM_ERASEBKGND)
            return std::nullopt;
        RECT all{0, 0, 100, 100};
        HBRUSH brush = CreateSolidBrush(underColour);
        FillRect(reinterpret_cast<HDC>(wp), &all, brush);
        DeleteObject(brush);
        return 1;
    };
    pumpAll();
    // The window is green on the screen with a red repaint waiting. There is deliberately no pump
    // before the pop-up shows, so showing it has to carry out that repaint itself.
    underColour = kRed;
    InvalidateRect(under, nullptr, TRUE);
    // No background: until it paints, the pop-up shows the screen beneath it, as a blending
    // tooltip reads it.
    HWND glass
        = makeWindow("Glass", WS_POPUP, RECT{20, 20, 60, 60}, nullptr, 0, 0, recordingClass(CS_SAVEBITS));
    ShowWindow(glass, SW_SHOWNA);
    EXPECT_EQ(screenPixel(30, 30), kRed) << "under the pop-up as it shows";
    ShowWindow(glass, SW_HIDE);
    // Read before any pump: the pixels kept at showing time were already red, so they can be put
    // back without waiting for a paint.
    EXPECT_EQ(screenPixel(30, 30), kRed) << "put back at once";
    pumpAll();
    EXPECT_EQ(screenPixel(30, 30), kRed);
    // Outside the pop-up, to show that the rest of the window was repainted too.
    EXPECT_EQ(screenPixel(80, 80), kRed);
}

// Sets two parents side by side, P without WS_CLIPCHILDREN and Q with it, each with one child, and
// invalidates the same corner of both. P erases over its child, so the child has to paint again; Q
// leaves its child's pixels alone.
TEST_F(Painting, ChildrenPaintAgainOverAParentThatDoesNotClipThem)
{
    HWND parent = makeWindow(
        "P", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, 0, recordingClass(0, m_green));
    HWND child = makeWindow(
        "C", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 60, 60}, parent, 1, 0, recordingClass(0, m_red));
    HWND clipping = makeWindow("Q", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{100, 0, 200, 100}, nullptr,
        0, 0, recordingClass(0, m_green));
    HWND clipped = makeWindow(
        "D", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, clipping, 1, 0, recordingClass(0, m_red));
    pumpAll();
    Recorder& r = Recorder::instance();
    r.clear();
    // Reaches from (0, 0) to (30, 30) and so overlaps both children, which start at (10, 10) in
    // their parents.
    const RECT part{0, 0, 30, 30};
    InvalidateRect(parent, &part, TRUE);
    InvalidateRect(clipping, &part, TRUE);
    pumpAll();
    EXPECT_EQ(screenPixel(20, 20), kRed) << "the child painted after its parent";
    EXPECT_EQ(screenPixel(10, 10), GetSysColor(COLOR_WINDOWFRAME)) << "and its border";
    // Q begins at x 100, so this is the same spot in D as (20, 20) is in C.
    EXPECT_EQ(screenPixel(120, 120 - 100), kRed);
    std::vector<HWND> painted;
    for (const LoggedMessage& m : r.of(WM_PAINT))
        painted.push_back(m.window);
    // Gives the place of a window's first paint in the list, or the list's length if it never
    // painted.
    const auto at = [&](HWND h) { return std::find(painted.begin(), painted.end(), h) - painted.begin(); };
    EXPECT_LT(at(parent), at(child)) << "the parent first";
    EXPECT_EQ(std::count(painted.begin(), painted.end(), clipped), 0) << "a clipped child keeps its pixels";
    // P, its child C, and Q. With D ruled out above, this also proves that C painted, which the
    // order check alone would not.
    EXPECT_EQ(painted.size(), 3u);
}

// A list asks for each row it changed to be drawn again, also for rows scrolled past its
// parent's edge: what nobody can see costs no paint.
TEST_F(Painting, InvalidatingWhatAParentHidesPaintsNothing)
{
    HWND parent = makeWindow(
        "P", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200}, nullptr, 0, 0, recordingClass(0, m_green));
    // The child starts at 50 in a client area 100 wide, so just its own first 50 pixels each way
    // can be seen. That is why the rectangle from 40 to 60 below is cut to 40 to 50.
    HWND child = makeWindow(
        "C", WS_CHILD | WS_VISIBLE, RECT{50, 50, 150, 150}, parent, 1, 0, recordingClass(0, m_red));
    pumpAll();
    Recorder& r = Recorder::instance();
    struct Case {
        const char* what;
        RECT rect;
        bool painted;
        RECT update;
    };
    const Case cases[] = {
        {"beyond the parent's edge", RECT{60, 60, 100, 100}, false, RECT{}},
        {"beyond the child's own client area", RECT{120, 0, 140, 10}, false, RECT{}},
        {"across the parent's edge", RECT{40, 40, 60, 60}, true, RECT{40, 40, 50, 50}},
        {"in sight", RECT{0, 0, 10, 10}, true, RECT{0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        r.clear();
        InvalidateRect(child, &c.rect, TRUE);
        // Starts out empty, the value expected where nothing is waiting.
        RECT update{};
        EXPECT_EQ(GetUpdateRect(child, &update, FALSE) != FALSE, c.painted) << c.what;
        EXPECT_TRUE(EqualRect(&update, &c.update)) << c.what;
        // Paints at once if there is an update region and sends nothing otherwise. It also leaves
        // nothing waiting for the next case.
        UpdateWindow(child);
        EXPECT_EQ(r.of(WM_PAINT).size(), c.painted ? 1u : 0u) << c.what;
    }
}

TEST_F(Painting, ChildrenAreClippedFromAParentThatAsksForIt)
{
    HWND parent = makeWindow("P", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 100}, nullptr, 0,
        0, recordingClass(0, m_blue));
    makeWindow("C", WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, parent, 1, 0, recordingClass(0, m_green));
    pumpAll();
    EXPECT_EQ(screenPixel(15, 15), kGreen);
    // The fill covers the parent's whole client area; the child keeps its green because
    // WS_CLIPCHILDREN takes its rectangle out of the context's clip.
    fillClient(parent, kRed);
    EXPECT_EQ(screenPixel(15, 15), kGreen);
    EXPECT_EQ(screenPixel(50, 50), kRed);
}

TEST_F(Painting, AParentThatDoesNotClipItsChildrenErasesUnderThemWhenUncovered)
{
    // A dialog's group box draws only its frame: the dialog's own background must come back
    // inside it when a window that covered both goes away.
    HWND parent = makeWindow(
        "P", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, 0, recordingClass(0, m_green));
    HWND glass = makeWindow("Glass", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, parent, 1);
    makeWindow("Solid", WS_CHILD | WS_VISIBLE, RECT{70, 70, 90, 90}, parent, 2, 0, recordingClass(0, m_red));
    pumpAll();
    EXPECT_EQ(screenPixel(30, 30), kGreen);
    // The class lacks CS_SAVEBITS, so hiding this window has to bring repaints rather than kept
    // pixels. It overlaps both children as well as bare parent between them.
    HWND cover
        = makeWindow("Cover", WS_POPUP, RECT{20, 20, 80, 80}, nullptr, 0, 0, recordingClass(0, m_blue));
    ShowWindow(cover, SW_SHOWNA);
    pumpAll();
    EXPECT_EQ(screenPixel(30, 30), kBlue);
    ShowWindow(cover, SW_HIDE);
    pumpAll();
    EXPECT_EQ(screenPixel(30, 30), kGreen) << "under the child, which paints nothing there";
    EXPECT_EQ(screenPixel(65, 65), kGreen) << "beside the children";
    EXPECT_EQ(screenPixel(75, 75), kRed) << "a child that paints is painted after its parent";
    EXPECT_TRUE(IsWindow(glass));
}

TEST_F(Painting, RedrawWindowPaintsNowAndValidateLeavesNothingToPaint)
{
    HWND w = makeWindow(
        "W", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{0, 0, 50, 50}, nullptr, 0, 0, recordingClass(0, m_blue));
    pumpAll();
    Recorder& r = Recorder::instance();
    r.clear();
    // RDW_UPDATENOW paints before the call returns, so the messages are checked without a pump.
    // RDW_FRAME and RDW_ERASE are what bring WM_NCPAINT and WM_ERASEBKGND along.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_EQ(r.names({w}), (Names{"W:WM_PAINT", "W:WM_NCPAINT", "W:WM_ERASEBKGND"}));
    r.clear();
    InvalidateRect(w, nullptr, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    // The window is 50 wide and high, less one pixel of border on each side.
    const RECT client{0, 0, 48, 48};
    EXPECT_TRUE(EqualRect(&update, &client));
    ValidateRect(w, nullptr);
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    // Tries both ways a paint could still arrive, the direct call and the message loop.
    UpdateWindow(w);
    pumpAll();
    EXPECT_TRUE(r.of(WM_PAINT).empty());
}

TEST_F(Painting, PrintDrawsTheFrameAndClientIntoAnyContext)
{
    // Never shown: printing does not need the window on the screen.
    HWND w
        = makeWindow("W", WS_POPUP | WS_BORDER, RECT{0, 0, 20, 20}, nullptr, 0, 0, recordingClass(0, m_blue));
    HDC memory = CreateCompatibleDC(nullptr);
    // Made from the screen's context to get a colour bitmap; a fresh memory context holds a
    // monochrome one of a single pixel, which would lose the colours compared below.
    HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 20, 20);
    SelectObject(memory, bitmap);
    Recorder& r = Recorder::instance();
    r.clear();
    SendMessageA(w, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT);
    // The frame is drawn as part of WM_PRINT, with no WM_NCPAINT, while the background and the
    // client area get messages of their own.
    EXPECT_EQ(r.names({w}), (Names{"W:WM_PRINT", "W:WM_ERASEBKGND", "W:WM_PRINTCLIENT"}));
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(memory, 5, 5), kBlue);
    // The context goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(memory);
    DeleteObject(bitmap);
}

// The box beside the close box shows what a click on it does: maximize, or restore while the
// window is maximized.
TEST_F(Painting, TheMaximizeBoxShowsRestoreWhileTheWindowIsMaximized)
{
    HWND w = makeWindow("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 340, 240});
    // The pixels of the box, found where the window answers that its maximize box lies.
    auto box = [&] {
        pumpAll();
        RECT r;
        GetWindowRect(w, &r);
        std::vector<COLORREF> pixels;
        for (int y = r.top; y < r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION); ++y)
            for (int x = r.left; x < r.right; ++x)
                if (SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMAXBUTTON)
                    pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> normal = box();
    ASSERT_FALSE(normal.empty());
    ShowWindow(w, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(w));
    const std::vector<COLORREF> maximized = box();
    EXPECT_EQ(maximized.size(), normal.size()) << "a box of the same size";
    EXPECT_NE(maximized, normal) << "the restore picture";
    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(box(), normal);
}

namespace {

// A display that keeps what it was told about top-level windows, as a desktop backend would.
class WindowListDisplay : public platform::user::Display {
public:
    std::vector<std::string> events;
    // Turns the edges into a position and a size: (10, 20) to (110, 70) becomes "shown 10,20
    // 100x50".
    void topLevelChanged(HWND, const RECT& r, bool shown) override
    {
        events.push_back(std::string(shown ? "shown " : "hidden ") + std::to_string(r.left) + ","
            + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
            + std::to_string(r.bottom - r.top));
    }
};

} // namespace

TEST_F(Painting, TheDisplayHearsOfTopLevelWindowsButNotOfChildren)
{
    auto listing = std::make_shared<WindowListDisplay>();
    // Set before the window is made, so that its showing is the first event. The test keeps its
    // own pointer to read the list afterwards.
    platform::user::setDisplay(listing);
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{10, 20, 110, 70});
    makeWindow("C", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, w, 1);
    MoveWindow(w, 30, 40, 100, 50, TRUE);
    ShowWindow(w, SW_HIDE);
    // The whole list is compared, so an event for the child, or a second one for a move, would
    // fail the test.
    EXPECT_EQ(listing->events,
        (std::vector<std::string>{"shown 10,20 100x50", "shown 30,40 100x50", "hidden 30,40 100x50"}));
}

TEST_F(Painting, AShownCaretInvertsItsRectangleAndPaintingKeepsItWhole)
{
    HWND w = makeWindow(
        "W", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}, nullptr, 0, 0, recordingClass(0, m_blue));
    pumpAll();
    // With no bitmap the caret is a solid block, here 2 wide and 10 high. At (5, 5) it covers
    // columns 5 and 6, so (7, 5) is the first pixel beside it.
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 5);
    EXPECT_EQ(screenPixel(5, 5), kBlue) << "a new caret is hidden";
    ShowCaret(w);
    // Blue with all its bits turned over: (0, 0, 255) becomes (255, 255, 0).
    const COLORREF inverted = RGB(255, 255, 0);
    EXPECT_EQ(screenPixel(5, 5), inverted);
    EXPECT_EQ(screenPixel(7, 5), kBlue);
    // Erasing writes blue over the caret's pixels. Were the caret left on during that, a later
    // inversion meant to remove it would put yellow there instead.
    InvalidateRect(w, nullptr, TRUE);
    pumpAll();
    EXPECT_EQ(screenPixel(5, 5), inverted) << "painting hides the caret and shows it again";
    // Moving inverts the old place a second time, which gives back the blue, and then inverts the
    // new one.
    SetCaretPos(20, 20);
    EXPECT_EQ(screenPixel(5, 5), kBlue);
    EXPECT_EQ(screenPixel(20, 20), inverted);
    DestroyCaret();
    EXPECT_EQ(screenPixel(20, 20), kBlue);
}

TEST_F(Painting, AProcedureThatNeverPaintsDoesNotGetTheSamePaintForEver)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20});
    // Answers WM_PAINT without taking away the update region, which would normally bring the same
    // message again and again and keep the pump from ending.
    Recorder::instance().handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT)
            return 0; // no BeginPaint
        return std::nullopt;
    };
    EXPECT_LT(pumpAll(), 10);
    InvalidateRect(w, nullptr, FALSE);
    Recorder::instance().clear();
    // A new invalidation still earns its one WM_PAINT; only the repetition is stopped.
    EXPECT_EQ(pumpAll(), 1);
    EXPECT_EQ(Recorder::instance().of(WM_PAINT).size(), 1u);
}

namespace {

// Keeps what the screen was told had changed by the time the thread waits for input.
class ChangeWatchingDisplay : public platform::user::Display {
public:
    // The union with an empty rectangle is the other one, so the first report after a reset sets
    // the area and later ones enlarge it.
    void screenChanged(const RECT& area) override { UnionRect(&changed, &changed, &area); }
    // Moves the gathered area over and starts afresh, so changedAtWait holds what changed between
    // the last two waits.
    bool idle(uint64_t) override
    {
        changedAtWait = changed;
        changed = RECT{};
        return true;
    }
    RECT changed{};
    RECT changedAtWait{};
};

// If inner lies within outer, the union does not grow and equals outer; one pixel sticking out
// makes it larger.
bool covers(const RECT& outer, const RECT& inner)
{
    RECT both;
    UnionRect(&both, &outer, &inner);
    return EqualRect(&both, &outer) != FALSE;
}

} // namespace

TEST_F(Painting, DrawingThroughAHeldContextReachesTheScreenBeforeTheThreadWaits)
{
    HWND w = makeWindow(
        "W", WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60}, nullptr, 0, 0, recordingClass(0, m_blue));
    // The first paint is done before the watching display is set, so it is not among the changes
    // looked at.
    pumpAll();
    auto watching = std::make_shared<ChangeWatchingDisplay>();
    platform::user::setDisplay(watching);
    // The timer ends the wait after about 10 ms: with nothing queued, GetMessage has to go idle
    // first, which is the moment under test.
    auto waitForInput = [&] {
        SetTimer(w, 1, 10, nullptr);
        MSG message;
        ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
        KillTimer(w, 1);
    };

    HDC dc = GetDC(w); // held across messages, as a rubber band holds it for a whole drag
    const RECT band{5, 5, 40, 30};
    FillRect(dc, &band, m_red);
    waitForInput();
    // The band is in client coordinates and the window starts at (10, 10), so (5, 5) to (40, 30)
    // becomes (15, 15) to (50, 40) on the screen.
    EXPECT_TRUE(covers(watching->changedAtWait, RECT{15, 15, 50, 40}))
        << "the band is shown while the context is still held";

    ReleaseDC(w, dc);
    // The first wait may still take in what was drawn before the release. The second must find
    // nothing new, and as each wait replaces changedAtWait, it is the one checked.
    waitForInput();
    waitForInput();
    EXPECT_TRUE(IsRectEmpty(&watching->changedAtWait)) << "a context given back is not shown again";
}
