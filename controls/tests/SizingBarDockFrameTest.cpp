/*
 * Checks the window in which a docking bar floats, first with a toolbar that has the framework
 * make that window and then with a resizable bar put into one by hand. The first fixture names the
 * frame class, floats or drags the bar and inspects the window found through it. The second sends
 * window messages straight to the frame and reads the outcome from the messages, the frame's style
 * and the bar's stored size. Order matters there, because sizes reach the bar only after a first
 * position message.
 */
#include "ToolBarFrame.h"

#include "controls/SizingBarDockFrame.h"
#include "platform/afx/Menu.h"
#include "platform/userresources.h"

#include <string>

namespace {

constexpr DWORD kFloatingStyle = 0x80C83300;
constexpr DWORD kFixedBarFloatingStyle = 0x80C83B00;

class SizingBarDockFrame : public ToolBarTest {
protected:
    ~SizingBarDockFrame() override
    {
        // The language is set outside the fixture and outlives it, so it is put back here; a
        // destructor runs even when an assertion ends the Swedish test early.
        platform::user::setInterfaceLanguage(platform::user::Language::English);
    }

    ToolBarFrame* makeFloatingFrame(bool empty = false)
    {
        ToolBarFrame* made = makeFrame(empty);
        // Has to be set before the bar floats, since the framework creates the floating window
        // from this runtime class at that moment.
        made->m_pFloatingFrameClass = RUNTIME_CLASS(CSizingBarDockFrame);
        return made;
    }
    static CMiniDockFrameWnd* floatingFrameOf(CControlBar& bar)
    {
        return DYNAMIC_DOWNCAST(CMiniDockFrameWnd, bar.m_pFloatingFrame);
    }
    static DWORD frameStyle(CWnd& window) { return window.GetStyle() & ~(WS_VISIBLE | WS_CLIPSIBLINGS); }
    static std::string closeItem(CWnd& window)
    {
        char text[32] = {};
        ::GetMenuStringA(::GetSystemMenu(window.m_hWnd, FALSE), SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
};

TEST_F(SizingBarDockFrame, FloatingTheToolbarMakesThisFrameWithItsStyleDockBarAndHideItem)
{
    makeFloatingFrame();
    CCustomToolBar& bar = frame->bar;
    bar.FloatAt(CPoint(600, 400));
    ASSERT_TRUE(bar.IsFloating());
    CMiniDockFrameWnd* floating = floatingFrameOf(bar);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsKindOf(RUNTIME_CLASS(CSizingBarDockFrame)));
    EXPECT_EQ(frameStyle(*floating), kFloatingStyle);
    EXPECT_EQ(::GetParent(bar.m_hWnd), floating->m_wndDockBar.m_hWnd);
    EXPECT_EQ(floating->m_wndDockBar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));
    EXPECT_EQ(floating->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_TOP);
    EXPECT_EQ(closeItem(*floating), "&Hide");
    HMENU system = ::GetSystemMenu(floating->m_hWnd, FALSE);
    EXPECT_EQ(::GetMenuItemID(system, ::GetMenuItemCount(system) - 1), static_cast<UINT>(SC_CLOSE))
        << "at the end";
    EXPECT_TRUE(frame->combo->IsWindowVisible()) << "a floating bar shows its controls";
    CRect place;
    floating->GetWindowRect(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(600, 400));
    EXPECT_GT(place.Width(), 500) << "as wide as the bar and its controls";

    // Hiding it from the system menu hides the bar, and the bar can be shown again.
    floating->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_TRUE(::IsWindow(floating->m_hWnd));
}

TEST_F(SizingBarDockFrame, AFixedOrVerticalBarGetsAMovableFrameOrALeftDockBarAndSwedishHasItsWord)
{
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    makeFloatingFrame(true);
    CCustomToolBar& bar = frame->bar;
    bar.AddButton(0, nullptr, 101);
    // Without this style bit the bar cannot change its shape, which selects the second style
    // constant. Docking it on the left then makes it vertical, so its floating dock bar is aligned
    // left and not top.
    bar.SetBarStyle(bar.GetBarStyle() & ~CBRS_SIZE_DYNAMIC);
    frame->dock(AFX_IDW_DOCKBAR_LEFT);
    bar.FloatAt(CPoint(500, 300));
    CMiniDockFrameWnd* floating = floatingFrameOf(bar);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(frameStyle(*floating), kFixedBarFloatingStyle);
    EXPECT_EQ(floating->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    // The two escapes are the UTF-8 bytes of one letter. A hex escape runs on through hex digits,
    // and it ends properly here because the next letter, l, is not one.
    EXPECT_EQ(closeItem(*floating), "&D\xC3\xB6lj");
}

// A resizable bar made by hand, as the program that has one would.
class SizingBarFrame : public SizingBarDockFrame {
protected:
    SizingBarFrame()
    {
        makeFloatingFrame(true);
        sizing.m_dwStyle = CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC;
        sizing.m_pDockSite = frame;
        sizing.m_szMinFloat = CSize(100, 80);
        sizing.CreateEx(0, nullptr, "sizing", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 100), frame, 59500);
        floating = new CSizingBarDockFrame;
        floating->Create(frame, sizing.m_dwStyle);
        floating->m_wndDockBar.DockControlBar(&sizing);
    }
    ~SizingBarFrame() override
    {
        sizing.DestroyWindow();
        if (::IsWindow(floating->m_hWnd))
            floating->DestroyWindow();
    }
    void sizeTo(int cx, int cy) { floating->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy)); }
    WINDOWPOS moving()
    {
        WINDOWPOS position{};
        position.hwnd = floating->m_hWnd;
        position.x = 10;
        position.y = 20;
        position.cx = 200;
        position.cy = 150;
        // SWP_NOSIZE is not set here, so finding it in the returned copy means that the frame
        // added it while handling the message.
        position.flags = SWP_NOZORDER;
        floating->SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
        return position;
    }

    CSizingBar sizing;
    CSizingBarDockFrame* floating = nullptr;
};

TEST_F(SizingBarFrame, TheFirstMoveDropsTheFrameSoTheBarDrawsItsOwn)
{
    ASSERT_TRUE(floating->GetStyle() & MFS_4THICKFRAME);
    sizeTo(300, 200);
    EXPECT_EQ(sizing.m_szFloat, CSize(0, 0)) << "with its own thick frame the size is not the bar's";

    const WINDOWPOS first = moving();
    EXPECT_TRUE(first.flags & SWP_NOSIZE);
    // The bits of this mask are all part of kFloatingStyle too: 0x80C83300 & 0xC80200 gives
    // 0xC80200. Zero means that none of them is left after the first move.
    EXPECT_EQ(floating->GetStyle() & 0xC80200u, 0u);
    EXPECT_TRUE(floating->m_wndDockBar.GetStyle() & WS_CLIPCHILDREN);
    const WINDOWPOS second = moving();
    EXPECT_FALSE(second.flags & SWP_NOSIZE) << "only while the frame still had its thick frame";
}

TEST_F(SizingBarFrame, ASizeGivenToTheFrameBecomesTheBarsFloatingSizeUnlessBelowItsLeast)
{
    // Gets the thick frame off first; until then the frame keeps sizes to itself and the rows
    // below would find (0, 0).
    moving();
    struct Case {
        int cx, cy;
        CSize stored;
    };
    // The frame adds 4 to each dimension and stores the pair only if neither falls below
    // m_szMinFloat, 100 by 80. So 96 gives 100 and passes, 95 gives 99 and fails, and 75 gives 79
    // against 80. The rows run in order: the last two expect what the second one stored.
    const Case cases[] = {
        {300, 200, CSize(304, 204)}, {96, 200, CSize(100, 204)}, // exactly the least width
        {95, 200, CSize(100, 204)}, // narrower: nothing stored
        {300, 75, CSize(100, 204)}, // lower: nothing stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx * 1000 + c.cy);
        sizeTo(c.cx, c.cy);
        EXPECT_EQ(sizing.m_szFloat, c.stored);
    }
    sizing.ShowWindow(SW_HIDE);
    sizeTo(300, 200);
    EXPECT_EQ(sizing.m_szFloat, CSize(100, 204)) << "a hidden bar keeps its size";
}

TEST_F(SizingBarFrame, TheFrameIsNeverSmallerThanTheBarsLeastSizeWithAThickFrame)
{
    MINMAXINFO limits{};
    floating->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The bar's least size of 100 by 80, less the same 4 in each direction, before the border is
    // added.
    CRect least(0, 0, 96, 76);
    ::AdjustWindowRectEx(&least, WS_THICKFRAME, FALSE, floating->GetExStyle());
    EXPECT_EQ(limits.ptMinTrackSize.x, least.Width());
    EXPECT_EQ(limits.ptMinTrackSize.y, least.Height());
    EXPECT_GT(least.Width(), 96) << "the thick frame adds its border";
}

TEST_F(SizingBarDockFrame, APlainToolbarFloatsAndDocksBackByItsCaption)
{
    makeFloatingFrame();
    CCustomToolBar& bar = frame->bar;
    CRect barArea;
    bar.GetWindowRect(&barArea);
    // The gripper lies left of the client area.
    driver.drag(bar, POINT{-5, 6}, POINT{850 - barArea.left - 8, 650 - barArea.top});
    ASSERT_TRUE(bar.IsFloating());
    CMiniDockFrameWnd* floating = floatingFrameOf(bar);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsKindOf(RUNTIME_CLASS(CSizingBarDockFrame)));
    EXPECT_EQ(frameStyle(*floating), kFloatingStyle) << "a toolbar keeps the frame's caption";

    // Dragged by the caption elsewhere on the screen it floats on there; over the main window it
    // docks where it came from.
    CRect area;
    floating->GetWindowRect(&area);
    // Grabbed 30 across and 10 down, inside the caption, and released at 60 and 40: the window
    // should move by 30 each way.
    driver.dragFrame(CPoint(area.left + 30, area.top + 10), CPoint(area.left + 60, area.top + 40));
    ASSERT_TRUE(bar.IsFloating());
    CRect moved;
    floating->GetWindowRect(&moved);
    EXPECT_EQ(moved.TopLeft(), area.TopLeft() + CSize(30, 30));
    area = moved;
    driver.dragFrame(CPoint(area.left + 30, area.top + 10), CPoint(300, 200));
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(::GetDlgCtrlID(::GetParent(bar.m_hWnd)), static_cast<int>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(frame->combo->IsWindowVisible());
}

} // namespace
