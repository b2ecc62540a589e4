/*
 * Checks a trackbar's position, its mouse and keyboard handling, the messages it sends to its
 * parent and the drawing of its thumb. Most tests start from makeZoom, a vertical bar with the
 * range 1 to 200 standing at 100, and compare the position afterwards with the recorded messages.
 * The drawing test makes a horizontal bar instead.
 */
#include "ControlTestSupport.h"

namespace {

constexpr int kId = 701;

class Trackbars : public ControlTest {
protected:
    HWND makeZoom()
    {
        // As the picture pages make their zoom slider.
        HWND bar = create(TRACKBAR_CLASSA, "", TBS_VERT | TBS_BOTH | TBS_NOTICKS, RECT{10, 10, 40, 210}, kId);
        // The low word is the minimum and the high word the maximum. The range is set before the
        // position, because a position is clamped to the range in force.
        SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(1, 200));
        SendMessageA(bar, TBM_SETPOS, TRUE, 100);
        take();
        return bar;
    }
};

TEST_F(Trackbars, ThePositionIsClampedToTheRange)
{
    HWND bar = makeZoom();
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 100);
    // 500 becomes 200 and -3 becomes 1, the nearer end of the range in both cases.
    SendMessageA(bar, TBM_SETPOS, TRUE, 500);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 200);
    SendMessageA(bar, TBM_SETPOS, TRUE, -3);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 1);
    EXPECT_TRUE(take().empty()) << "setting by message tells nobody";
}

TEST_F(Trackbars, DraggingTheThumbTracksThenReleasesTheCapture)
{
    HWND bar = makeZoom();
    RECT thumb{};
    SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const POINT grip{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    // The target is far below the 200-pixel bar, so the thumb stops at the end. On a vertical bar
    // the maximum is at the bottom.
    driver.drag(bar, grip, POINT{grip.x, grip.y + 500});
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 200);
    const auto received = take();
    // One tracking message at least, then the three that end the drag. The number of tracking
    // messages is left open, so only the first and the last three are compared.
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received.front(), (Notification{WM_VSCROLL, kId, TB_THUMBTRACK}));
    const std::vector<Notification> end(received.end() - 3, received.end());
    EXPECT_EQ(end,
        (std::vector<Notification>{{WM_VSCROLL, kId, TB_THUMBPOSITION}, {WM_VSCROLL, kId, TB_ENDTRACK},
            notify(kId, NM_RELEASEDCAPTURE)}));
}

TEST_F(Trackbars, KeysMoveByLinesAndPagesWithoutReleasingAnything)
{
    HWND bar = makeZoom();
    SetFocus(bar);
    take();
    driver.key(VK_DOWN);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 101);
    driver.key(VK_PRIOR);
    // The page size is by default a fifth of the range: 199 / 5 gives 39 in whole numbers, so page
    // up goes from 101 to 62.
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 101 - 39);
    driver.key(VK_END);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 200);
    // A key press sends its own code and then TB_ENDTRACK, so three keys give six codes.
    EXPECT_EQ(takeCodes(WM_VSCROLL),
        (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK}));
}

TEST_F(Trackbars, ADisabledTrackbarStaysPut)
{
    HWND bar = makeZoom();
    EnableWindow(bar, FALSE);
    RECT thumb{};
    SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    driver.drag(bar, POINT{thumb.left + 2, thumb.top + 2}, POINT{thumb.left + 2, thumb.top + 100});
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 100);
    EXPECT_TRUE(take().empty());
}

TEST_F(Trackbars, TheThumbIsARaisedBlockOnASunkenChannel)
{
    HWND bar = create(TRACKBAR_CLASSA, "", TBS_NOTICKS, RECT{10, 10, 210, 40}, kId);
    RECT thumb{};
    SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel{};
    SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_EQ(driver.windowPixel(bar, thumb.left, thumb.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    // A rectangle's right and bottom lie just outside it, so the last pixel of the thumb is one
    // less in both directions.
    EXPECT_EQ(driver.windowPixel(bar, thumb.right - 1, thumb.bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    // The position was never set, so the thumb stands at the left end and this point near the
    // right end shows the bare channel.
    EXPECT_EQ(driver.windowPixel(bar, channel.right - 20, channel.top), GetSysColor(COLOR_BTNSHADOW));
}

} // namespace
