/*
 * Checks the static control through a parent window: which mouse messages reach it, what it
 * answers about its image, and which colours it paints. Tests create a control, drive it with
 * simulated input or messages, then compare the commands collected by take() or single pixels read
 * from the window.
 */
#include "ControlTestSupport.h"

namespace {

constexpr int kId = 201;
// Makes a control 100 wide and 30 high, the area the pixel count below scans.
constexpr RECT kWhere{10, 10, 110, 40};

class Statics : public ControlTest { };

TEST_F(Statics, OnlyANotifyingStaticTakesTheMouse)
{
    HWND quiet = create("Static", "Quiet", SS_LEFT, kWhere, kId);
    driver.click(quiet, POINT{5, 5});
    EXPECT_TRUE(take().empty());
    // The point lies inside the static, yet the hit test has to answer the window behind it.
    EXPECT_EQ(WindowFromPoint(screenOf(quiet, POINT{5, 5})), parent) << "transparent to the mouse";

    HWND loud = create("Static", "Loud", SS_NOTIFY, RECT{10, 50, 110, 80}, kId + 1);
    driver.click(loud, POINT{5, 5});
    // Waiting past the double-click time keeps the first click from pairing with the next, which
    // would change the list of notifications.
    driver.wait(GetDoubleClickTime() + 1);
    driver.doubleClick(loud, POINT{5, 5});
    EXPECT_EQ(take(),
        (std::vector{
            command(kId + 1, STN_CLICKED), command(kId + 1, STN_CLICKED), command(kId + 1, STN_DBLCLK)}));
}

TEST_F(Statics, SettingAnImageAnswersThePreviousOne)
{
    HWND picture = create("Static", "", SS_BITMAP | SS_CENTERIMAGE, kWhere, kId);
    HBITMAP first = CreateBitmap(4, 4, 1, 32, nullptr);
    HBITMAP second = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
        reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    // The window goes first, so the bitmaps are no longer in use when the test deletes them.
    DestroyWindow(picture);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(Statics, TheParentChoosesTheBackground)
{
    // Set before the label exists, so its first painting already asks for this brush.
    parentState().staticBrush = CreateSolidBrush(RGB(200, 0, 0));
    HWND label = create("Static", "", SS_LEFT, kWhere, kId);
    EXPECT_EQ(driver.windowPixel(label, 50, 20), RGB(200, 0, 0));
}

TEST_F(Statics, FramesAndEtchedLinesUseTheirSystemColours)
{
    HWND frame = create("Static", "", SS_BLACKFRAME, kWhere, kId);
    EXPECT_EQ(driver.windowPixel(frame, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(driver.windowPixel(frame, 5, 5), GetSysColor(COLOR_BTNFACE)) << "a frame leaves its inside";
    // Two pixels high: the upper row is the shadow, the lower the highlight.
    HWND line = create("Static", "", SS_ETCHEDHORZ, RECT{10, 50, 110, 52}, kId + 1);
    EXPECT_EQ(driver.windowPixel(line, 20, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(driver.windowPixel(line, 20, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(Statics, TextIsDrawnInTheTextColourAndGreyWhenDisabled)
{
    auto darkPixels = [&](HWND w) {
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                count += GetGValue(driver.windowPixel(w, x, y)) < 64; // nearly black
        return count;
    };
    HWND label = create("Static", "Archive", SS_LEFT, kWhere, kId);
    EXPECT_GT(darkPixels(label), 0);
    EnableWindow(label, FALSE);
    // Lets the repaint caused by disabling happen before pixels are read.
    driver.pump();
    EXPECT_EQ(darkPixels(label), 0);
}

} // namespace
