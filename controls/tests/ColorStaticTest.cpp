/*
 * Tests a static control with its own text and background colours, subclassed over a plain STATIC
 * window. One test reads pixels back from the screen, the other sends the colour message to the
 * parent and inspects what comes back.
 */
#include "controls/ColorStatic.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using controls_test::ParentWindow;
using platform::display::TestDriver;

namespace {

class ColorStaticTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.create());
        HWND control = ::CreateWindowExA(0, "STATIC", "Headline", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10,
            200, 30, parent, reinterpret_cast<HMENU>(1044), nullptr, nullptr);
        ASSERT_TRUE(band.SubclassWindow(control));
    }
    void TearDown() override { parent.DestroyWindow(); }

    TestDriver driver;
    ParentWindow parent;
    CColorStatic band;
};

TEST_F(ColorStaticTest, ANewBackgroundIsPaintedAtOnce)
{
    driver.pump();
    // The control is 200 by 30, so this point lies far to the right of the short text and shows
    // pure background.
    EXPECT_EQ(driver.windowPixel(band, 190, 25), ::GetSysColor(COLOR_BTNFACE));
    band.SetBackgroundColor(RGB(20, 60, 140));
    // No pumping: the control was repainted inside the call.
    EXPECT_EQ(driver.windowPixel(band, 190, 25), RGB(20, 60, 140));
    EXPECT_EQ(driver.windowPixel(band, 0, 0), RGB(20, 60, 140));
    band.SetTextColor(RGB(255, 255, 255));
    int white = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 30; ++y) {
            const COLORREF c = driver.windowPixel(band, x, y);
            // Adds one for a near-white pixel. The background (20, 60, 140) has no channel above
            // 200, so what is counted comes from the text.
            white += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
        }
    EXPECT_GT(white, 0) << "the text in its new colour";
}

TEST_F(ColorStaticTest, TheColourAnswerSetsBothColoursAndGivesTheBrush)
{
    band.SetBackgroundColor(RGB(1, 2, 3));
    band.SetTextColor(RGB(200, 100, 50));
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The message goes to the parent, as the window system would send it, yet the brush and
    // colours that return are those of the band.
    const auto brush = reinterpret_cast<HBRUSH>(parent.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(band.m_hWnd)));
    LOGBRUSH info = {};
    // Reads the colour out of the brush itself, since the handle alone says nothing about it.
    ASSERT_TRUE(::GetObjectA(brush, sizeof info, &info));
    EXPECT_EQ(info.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(::GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(::GetTextColor(dc), RGB(200, 100, 50));
    ::DeleteDC(dc);
}

} // namespace
