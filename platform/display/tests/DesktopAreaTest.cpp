#include "platform/TestDriver.h"
#include "platform/desktopwindowmanager.h"
#include "platform/gdi_surface.h"
#include "platform/systemparameters.h"

#include <gtest/gtest.h>

#include <string>

using platform::display::TestDriver;

namespace {

std::string text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

RECT workArea()
{
    RECT r{};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0));
    return r;
}

RECT windowRect(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

} // namespace

// The screen and the work area the desktop reports (a panel of 30 pixels at the top here) give
// the metrics a maximized window and a sizing drag go by.
TEST(DesktopArea, MetricsFollowTheScreenAndTheWorkArea)
{
    TestDriver driver(1600, 1000);
    platform::user::setDesktopArea(1600, 1000, RECT{0, 30, 1600, 1000});
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const struct {
        const char* name;
        int index;
        int value;
    } cases[] = {
        {"screen width", SM_CXSCREEN, 1600},
        {"screen height", SM_CYSCREEN, 1000},
        {"virtual screen width", SM_CXVIRTUALSCREEN, 1600},
        {"virtual screen height", SM_CYVIRTUALSCREEN, 1000},
        {"maximized width", SM_CXMAXIMIZED, 1600},
        {"maximized height", SM_CYMAXIMIZED, 970},
        {"full-screen client width", SM_CXFULLSCREEN, 1600},
        {"full-screen client height", SM_CYFULLSCREEN, 970 - GetSystemMetrics(SM_CYCAPTION)},
        {"greatest tracking width", SM_CXMAXTRACK, 1600 + 2 * (frame + GetSystemMetrics(SM_CXEDGE))},
        {"greatest tracking height", SM_CYMAXTRACK, 1000 + 2 * (frame + GetSystemMetrics(SM_CYEDGE))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.name;
    EXPECT_EQ(text(workArea()), "0,30 1600,1000");
}

TEST(DesktopArea, AWorkAreaOffTheScreenIsCutToIt)
{
    TestDriver driver(1600, 1000);
    const struct {
        RECT reported;
        const char* used;
    } cases[] = {
        {{0, 0, 1600, 1000}, "0,0 1600,1000"},
        {{-50, 20, 1700, 980}, "0,20 1600,980"}, // a panel spanning two screens
        {{1700, 0, 2000, 1000}, "0,0 1600,1000"}, // all on another screen: the whole screen
        {{100, 100, 100, 400}, "0,0 1600,1000"}, // nothing left
    };
    for (const auto& c : cases) {
        platform::user::setDesktopArea(1600, 1000, c.reported);
        EXPECT_EQ(text(workArea()), c.used) << text(c.reported);
    }
}

// A maximized window covers the work area exactly (a window manager would push a frame lying
// off the screen back onto it), and the new one when the screen or the panels change; the
// virtual screen takes the new size.
TEST(DesktopArea, AMaximizedWindowFillsTheWorkAreaAndFollowsItsChanges)
{
    TestDriver driver(1600, 1000);
    platform::user::setDesktopArea(1600, 1000, RECT{0, 30, 1600, 1000});
    WNDCLASSEXA wc;
    wc.lpszClassName = "Framed";
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "Framed", "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
        nullptr, nullptr, nullptr, nullptr);
    HWND restored = CreateWindowExA(0, "Framed", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
        300, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_MAXIMIZE);
    driver.pump();
    EXPECT_EQ(text(windowRect(w)), "0,30 1600,1000");

    platform::user::setDesktopArea(1280, 800, RECT{48, 0, 1280, 800}); // a dock on the left
    driver.pump();
    EXPECT_EQ(text(windowRect(w)), "48,0 1280,800");
    EXPECT_EQ(text(windowRect(restored)), "100,100 500,400") << "a window not maximized stays";
    EXPECT_EQ(platform::gdi::screenSurface()->width(), 1280);
    EXPECT_EQ(platform::gdi::screenSurface()->height(), 800);
    EXPECT_EQ(driver.screenPixel(640, 400), GetSysColor(COLOR_WINDOW)) << "the window painted itself again";

    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(text(windowRect(w)), "100,100 500,400");
}
