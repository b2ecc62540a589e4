/*
 * Tests a horizontal scroll bar from two sides: the WM_HSCROLL codes its parent gets for mouse
 * input, and the range and position set by SBM_ messages or by the scroll functions with SB_CTL.
 * The bar reports what the user does but leaves its position to the owner. A position that is set
 * is held between nMin and nMax - nPage + 1.
 */
#include "ControlTestSupport.h"

namespace {

constexpr int kId = 1001;

class ScrollBars : public ControlTest {
protected:
    HWND makeBar()
    {
        HWND bar = create("ScrollBar", "", SBS_HORZ, RECT{10, 10, 210, 27}, kId);
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        info.nPos = 0;
        SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        driver.pump();
        // Drops what was recorded while the bar was made, so a test reads only the codes it
        // causes.
        take();
        return bar;
    }
};

TEST_F(ScrollBars, ArrowsPagesAndTheThumbTellTheParent)
{
    HWND bar = makeBar();
    driver.click(bar, POINT{3, 8});
    // Waits out the double-click time, so that the next press counts as a single click.
    driver.wait(GetDoubleClickTime() + 1);
    driver.click(bar, POINT{195, 8});
    driver.wait(GetDoubleClickTime() + 1);
    // The bar is 200 wide and its thumb lies near the left end at position 0, so x = 150 hits the
    // track beyond it and pages down.
    driver.click(bar, POINT{150, 8});
    EXPECT_EQ(takeCodes(WM_HSCROLL),
        (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
    SCROLLINFO info;
    info.fMask = SIF_POS;
    SendMessageA(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.nPos, 0) << "the owner moves the position, not the bar";
    // Starts on the thumb, which begins at x = 17, and ends well past the bar's right end.
    driver.drag(bar, POINT{22, 8}, POINT{400, 8});
    const auto codes = takeCodes(WM_HSCROLL);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    // The number of tracking codes is left open; only the first code and the last two are fixed.
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
}

TEST_F(ScrollBars, ThePositionStaysInsideTheRangeLessThePage)
{
    HWND bar = makeBar();
    SendMessageA(bar, SBM_SETPOS, 500, TRUE);
    // 99 - 10 + 1 = 90, the last position that still shows a full page.
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 90);
    SendMessageA(bar, SBM_SETPOS, static_cast<WPARAM>(-5), TRUE);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 0);
    // Relies on the position being 0 again, which puts the thumb's left edge right after the
    // 17-pixel arrow.
    EXPECT_EQ(driver.windowPixel(bar, 17, 0), GetSysColor(COLOR_BTNHIGHLIGHT))
        << "the raised thumb after the arrow";
}

TEST_F(ScrollBars, TheWindowSystemsCallsWithSbCtlReachTheControl)
{
    HWND bar = makeBar();
    SCROLLINFO set;
    set.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    set.nMin = 10;
    set.nMax = 59;
    set.nPage = 5;
    set.nPos = 200;
    // 59 - 5 + 1 = 55, so the 200 asked for is cut to 55.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &set, TRUE), 55) << "clamped to the range less the page";
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 55);
    SCROLLINFO got;
    got.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
    EXPECT_EQ(got.nMin, 10);
    EXPECT_EQ(got.nMax, 59);
    EXPECT_EQ(got.nPage, 5u);
    EXPECT_EQ(got.nPos, 55);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20, TRUE), 55) << "the old position comes back";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    // The message and the function read the same position, whichever of the two set it.
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 20);
    EXPECT_FALSE(GetScrollInfo(nullptr, SB_CTL, &got));
    EXPECT_EQ(GetScrollPos(nullptr, SB_CTL), 0);
}

} // namespace
