#include "platform/TestDriver.h"
#include "platform/desktopwindowmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

// A press on the caption or a border that comes up again where it went down (a tap, a click
// that wobbles a pixel or two) leaves the window where it is and the window manager out of it;
// a real drag goes to the window manager where there is one, and is followed by the window
// system itself where there is none.
TEST(WindowDrag, OnlyADragFurtherThanAClicksWobbleMovesOrGoesToTheWindowManager)
{
    struct Case {
        const char* name;
        POINT from;
        std::vector<POINT> path; // pointer moves with the button held, then let go at the last
        bool windowManager;
        std::vector<WPARAM> handedOver;
        RECT expected;
    };
    const RECT placed{100, 100, 400, 300};
    const Case cases[] = {
        {"tap on the caption", {200, 110}, {{200, 110}}, true, {}, placed},
        {"click that wobbles", {200, 110}, {{202, 111}, {204, 113}, {203, 112}}, true, {}, placed},
        {"caption dragged, window manager", {200, 110}, {{203, 110}, {230, 140}, {260, 150}}, true, {0},
            placed},
        {"caption dragged, no window manager", {200, 110}, {{230, 140}, {260, 150}}, false, {0},
            {160, 140, 460, 340}},
        {"corner dragged, window manager", {399, 299}, {{420, 320}}, true, {WMSZ_BOTTOMRIGHT}, placed},
    };
    for (const Case& c : cases) {
        TestDriver driver;
        // A window manager that may move and size windows, as a desktop's does.
        std::vector<WPARAM> handedOver; // the edge of each drag handed over
        platform::user::setDesktopMoveSize([&](HWND, WPARAM edge) {
            handedOver.push_back(edge);
            return c.windowManager;
        });
        WNDCLASSEXA wc;
        wc.lpszClassName = "Dragged";
        wc.lpfnWndProc = DefWindowProcA;
        RegisterClassExA(&wc);
        HWND w = CreateWindowExA(0, "Dragged", "Drag me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, placed.left,
            placed.top, placed.right - placed.left, placed.bottom - placed.top, nullptr, nullptr, nullptr,
            nullptr);
        driver.pump();
        driver.display().answerModal(0, "", [&c](HWND) {
            for (const POINT& p : c.path)
                platform::user::inputMouseMove(p);
            platform::user::inputMouseButton(platform::user::MouseButton::Left, false, c.path.back());
        });
        platform::user::inputMouseMove(c.from);
        driver.pump();
        platform::user::inputMouseButton(platform::user::MouseButton::Left, true, c.from);
        driver.pump();

        EXPECT_EQ(driver.display().modalLog().size(), 1u) << c.name << ": the press starts the frame's loop";
        EXPECT_EQ(handedOver, c.handedOver) << c.name;
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.name << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        EXPECT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0) << c.name;
    }
}

// A maximized window dragged by its caption comes back to its normal size under the pointer,
// the grabbed point keeping its place across the caption, and the drag goes on from there:
// handed to the window manager where there is one, followed to the release where there is none.
TEST(WindowDrag, AMaximizedWindowDraggedByItsCaptionComesBackToItsNormalSizeUnderThePointer)
{
    const RECT normal{100, 100, 500, 400};
    for (const bool windowManager : {true, false}) {
        TestDriver driver;
        std::vector<WPARAM> handedOver;
        platform::user::setDesktopMoveSize([&](HWND, WPARAM edge) {
            handedOver.push_back(edge);
            return windowManager;
        });
        WNDCLASSEXA wc;
        wc.lpszClassName = "Dragged";
        wc.lpfnWndProc = DefWindowProcA;
        RegisterClassExA(&wc);
        HWND w = CreateWindowExA(0, "Dragged", "Drag me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal.left,
            normal.top, normal.right - normal.left, normal.bottom - normal.top, nullptr, nullptr, nullptr,
            nullptr);
        ShowWindow(w, SW_MAXIMIZE);
        driver.pump();
        RECT maximized;
        GetWindowRect(w, &maximized);
        // Three quarters across the caption.
        const POINT grab{maximized.left + (maximized.right - maximized.left) * 3 / 4,
            maximized.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        ASSERT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
        const POINT release{grab.x - 40, grab.y + 60};
        driver.dragFrame(grab, release);
        driver.pump();

        const char* name = windowManager ? "window manager" : "no window manager";
        EXPECT_FALSE(IsZoomed(w)) << name;
        EXPECT_EQ(handedOver, std::vector<WPARAM>{0}) << name;
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, normal.right - normal.left) << name;
        EXPECT_EQ(r.bottom - r.top, normal.bottom - normal.top) << name;
        // The window manager takes over at the drag's first step; without one the window
        // follows the pointer to the release.
        const POINT firstStep{(grab.x + release.x) / 2, (grab.y + release.y) / 2};
        const POINT pointer = windowManager ? firstStep : release;
        EXPECT_NEAR(pointer.x - r.left, (r.right - r.left) * 3 / 4, 2) << name;
        EXPECT_EQ(pointer.y - r.top, grab.y - maximized.top) << name;
        EXPECT_EQ(GetCapture(), nullptr) << name;
    }
}
