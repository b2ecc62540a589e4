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
