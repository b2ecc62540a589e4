/*
 * Each test plays the user through a TestDriver, by mouse, keys or waiting, or calls the window
 * functions itself, then compares the outcome with exact expected values. The driver is made
 * first, before any window. Window procedures are plain functions or lambdas without captures, so
 * they record into file-level or static variables; these outlive a test and are cleared before
 * they are used again. Timers and waits go by the driver's virtual clock, which lets a test count
 * on exact times.
 */
#include "platform/TestDriver.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::display::TestDriver;

namespace {

// Shared by the tests here: fieldProc fills both and makeField empties both. The caption test puts
// its own lines in `events` and clears it itself.
std::u32string typed;
std::vector<std::string> events;

LRESULT fieldProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_CHAR:
        typed += static_cast<char32_t>(wp);
        return 0;
    case WM_LBUTTONDOWN:
        events.push_back("down " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
        // Capture keeps the moves and the release coming once the pointer has left the window. The
        // field is 200 wide and the drag test goes to x = 250, so "drag 250,50" and "up 250,50"
        // depend on it.
        SetCapture(w);
        return 0;
    case WM_MOUSEMOVE:
        // Moves with no button held are left out, so bringing the pointer to its starting place
        // adds nothing to `events`.
        if (wp & MK_LBUTTON)
            events.push_back(
                "drag " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
        return 0;
    case WM_LBUTTONUP:
        events.push_back("up " + std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)));
        ReleaseCapture();
        return 0;
    case WM_LBUTTONDBLCLK:
        events.push_back("double");
        return 0;
    case WM_TIMER:
        events.push_back("timer " + std::to_string(wp));
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

HWND makeField(DWORD style = WS_POPUP | WS_VISIBLE)
{
    WNDCLASSEXA wc;
    // Without CS_DBLCLKS the second press would come as another WM_LBUTTONDOWN and "double" would
    // not be recorded.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = fieldProc;
    wc.lpszClassName = "Field";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassExA(&wc);
    typed.clear();
    events.clear();
    HWND w = CreateWindowExA(0, "Field", "", style, 100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // Characters go to the window with the focus, so typeText needs this to reach the field.
    SetFocus(w);
    return w;
}

} // namespace

TEST(TestDriver, TypedTextArrivesAsCharacters)
{
    TestDriver driver;
    makeField();
    driver.typeText("Åsa 1923, Öland: x-y");
    EXPECT_EQ(typed, U"Åsa 1923, Öland: x-y");
}

TEST(TestDriver, ClicksDoubleClicksAndDragsUseClientCoordinates)
{
    TestDriver driver;
    HWND w = makeField();
    driver.click(w, POINT{5, 6});
    driver.wait(GetDoubleClickTime() + 1); // else the next press would make a double click
    driver.doubleClick(w, POINT{5, 6});
    driver.drag(w, POINT{10, 10}, POINT{250, 50}, 2);
    // In a double click the second press comes as "double" in place of "down", with its own "up"
    // after it. The drag covers 240 by 40 in two steps of 120 by 20: from 10,10 to 130,30 and then
    // 250,50.
    EXPECT_EQ(events,
        (std::vector<std::string>{"down 5,6", "up 5,6", "down 5,6", "up 5,6", "double", "up 5,6",
            "down 10,10", "drag 130,30", "drag 250,50", "up 250,50"}));
}

TEST(TestDriver, PumpUntilRunsTimersOnTheVirtualClock)
{
    TestDriver driver;
    HWND w = makeField();
    SetTimer(w, 7, 700, nullptr);
    const uint64_t start = driver.clock().now();
    EXPECT_TRUE(driver.pumpUntil([] { return events.size() == 2; }, 5000));
    // Two ticks of a 700 ms timer: the wait ends on the second, at 1400, and does not run on to
    // its limit of 5000.
    EXPECT_EQ(driver.clock().now() - start, 1400u);
    EXPECT_FALSE(driver.pumpUntil([] { return false; }, 100))
        << "a predicate that never comes true times out";
}

TEST(TestDriver, AScreenshotIsAPngOfTheScreenOrOneWindow)
{
    TestDriver driver(320, 200);
    HWND w = makeField();
    // The window has to be painted before its pixel can show the class's background colour.
    driver.pump();
    EXPECT_EQ(driver.windowPixel(w, 10, 10), GetSysColor(COLOR_WINDOW));
    testsupport::TempDir dir;
    const std::string whole = (dir.path() / "screen.png").string();
    const std::string one = (dir.path() / "window.png").string();
    ASSERT_TRUE(driver.screenshot(whole));
    ASSERT_TRUE(driver.screenshot(one, w));
    std::ifstream in(one, std::ios::binary);
    // Enough for the 8-byte signature, the length and type of the first chunk (4 bytes each), then
    // the width at 16 and the height at 20.
    char header[24] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    const auto at = [&](int i) { return static_cast<unsigned char>(header[i]); };
    // The size of makeField's window, not the 320 by 200 of the screen. Bytes are read as unsigned
    // because 200 is 0xC8, which a signed char would turn negative.
    EXPECT_EQ((at(16) << 24) | (at(17) << 16) | (at(18) << 8) | at(19), 200);
    EXPECT_EQ((at(20) << 24) | (at(21) << 16) | (at(22) << 8) | at(23), 100);
    EXPECT_FALSE(driver.screenshot((dir.path() / "missing" / "x.png").string()))
        << "an unwritable path fails";
}

TEST(TestDriver, BeepsAndDebuggingOutputAreKept)
{
    TestDriver driver;
    MessageBeep(MB_ICONASTERISK);
    MessageBeep(MB_ICONHAND);
    OutputDebugStringA("selection: 3 handles\n");
    EXPECT_EQ(driver.display().beeps(), (std::vector<UINT>{MB_ICONASTERISK, MB_ICONHAND}));
    EXPECT_EQ(driver.display().debugText(), "selection: 3 handles\n");
}

TEST(TestDriver, DraggingTheCaptionMovesAndABorderSizesWithinTheTrackingLimits)
{
    TestDriver driver;
    WNDCLASSEXA wc;
    wc.lpszClassName = "Framed";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ENTERSIZEMOVE || m == WM_EXITSIZEMOVE)
            events.push_back(m == WM_ENTERSIZEMOVE ? "enter" : "exit");
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&wc);
    events.clear();
    HWND w = CreateWindowExA(0, "Framed", "Drag me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
        nullptr, nullptr, nullptr, nullptr);
    driver.pump();
    // Points and rectangles are in screen coordinates. The cases share one window and each starts
    // from where the last one left it, so their order matters.
    struct Case {
        const char* name;
        POINT from;
        POINT to;
        bool cancel;
        RECT expected;
    };
    // The caption moves by 60,40, taking 100,100 to 160,140. The corner at 459,339 is the last
    // pixel inside and moves by 20,20. The left border is pulled 440 to the right, past the right
    // edge: that edge stays at 480 and the left one stops at the least width. The cancelled drag
    // ends with the rectangle it began with.
    const Case cases[] = {
        {"caption", {200, 110}, {260, 150}, false, {160, 140, 460, 340}},
        {"bottom-right corner", {459, 339}, {479, 359}, false, {160, 140, 480, 360}},
        {"left border below the least width", {160, 250}, {600, 250}, false,
            {480 - GetSystemMetrics(SM_CXMINTRACK), 140, 480, 360}},
        {"cancelled", {420, 150}, {0, 0}, true, {480 - GetSystemMetrics(SM_CXMINTRACK), 140, 480, 360}},
    };
    for (const Case& c : cases) {
        driver.dragFrame(c.from, c.to, c.cancel);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
    // Two messages for each of the four drags, the cancelled one included.
    EXPECT_EQ(events.size(), 8u) << "each drag enters and leaves the loop";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(TestDriver, DraggingAScrollBarThumbTracksAndPositions)
{
    TestDriver driver;
    // Static, so that the lambda below can use it without a capture: only a lambda without
    // captures converts to a window procedure.
    static std::vector<std::pair<int, int>> scrolls;
    scrolls.clear();
    WNDCLASSEXA wc;
    wc.lpszClassName = "Scrolled";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_VSCROLL) {
            scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
            // The bar does not keep the dropped position by itself; the window has to set it, and
            // the last check of this test reads it back.
            if (LOWORD(wp) == SB_THUMBPOSITION)
                SetScrollPos(w, SB_VERT, HIWORD(wp), TRUE);
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "Scrolled", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 232, nullptr,
        nullptr, nullptr, nullptr);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // With a page of 10 the last position is 109 - 10 + 1 = 100. The thumb has 200 - 18 = 182
    // pixels to travel, so a drag of 91 is half the way: position 50.
    info.nMax = 109;
    info.nPage = 10;
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    driver.pump();
    // The track is 200 pixels between the two 16-pixel arrows, the thumb 18 of them at the top.
    driver.dragFrame(POINT{192, 20}, POINT{192, 20 + 91});
    // Stops the test here if too little came, since the checks below index from the end. How many
    // track messages a drag gives is left open; only the first and the last two are checked.
    ASSERT_GE(scrolls.size(), 4u);
    EXPECT_EQ(scrolls.front().first, static_cast<int>(SB_THUMBTRACK));
    EXPECT_EQ(scrolls[scrolls.size() - 2], std::make_pair(static_cast<int>(SB_THUMBPOSITION), 50));
    EXPECT_EQ(scrolls.back().first, static_cast<int>(SB_ENDSCROLL));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 50);
}

TEST(TestDriver, SwitchingToAnotherProgramDeactivatesTheWindowsAndBack)
{
    TestDriver driver;
    static std::vector<std::string> activation;
    activation.clear();
    WNDCLASSEXA wc;
    wc.lpszClassName = "Activated";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ACTIVATEAPP)
            activation.push_back(wp ? "app on" : "app off");
        if (m == WM_ACTIVATE)
            activation.push_back(LOWORD(wp) == WA_INACTIVE ? "inactive" : "active");
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "Activated", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
        nullptr, nullptr, nullptr);
    driver.pump();
    // Creating the window activates it too; only what the switching sends is to be compared.
    activation.clear();
    driver.switchAway();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    driver.switchBack();
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    // The order is mirrored: leaving, the window goes inactive before the program does; returning,
    // the program comes first.
    EXPECT_EQ(activation, (std::vector<std::string>{"inactive", "app off", "app on", "active"}));
}

TEST(TestDriver, TheCaptionButtonsMaximiseRestoreMinimiseAndClose)
{
    TestDriver driver;
    static std::vector<WPARAM> sizes;
    sizes.clear();
    WNDCLASSEXA wc;
    wc.lpszClassName = "Sized";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_SIZE)
            sizes.push_back(wp);
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "Sized", "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
        nullptr, nullptr, nullptr, nullptr);
    driver.pump();
    // The caption's buttons, right to left: close, maximise, minimise, 17 pixels apart.
    auto buttonAt = [&](int fromRight) {
        // Read anew for each click, since maximising and restoring move the buttons. The result is
        // a screen point, which is why the clicks below pass no window.
        RECT r;
        GetWindowRect(w, &r);
        const int frame = GetSystemMetrics(SM_CXFRAME);
        return POINT{r.right - frame - 2 - 7 - fromRight * 17, r.top + frame + 8};
    };
    sizes.clear();
    driver.click(nullptr, buttonAt(1));
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMAXIMIZED));
    // Keeps this press and the next from counting as a double click on the caption.
    driver.wait(1000);
    driver.click(nullptr, buttonAt(1));
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    // Restoring brings back the place from before maximising: left 100, and 100 + 300 for the
    // right edge.
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    driver.wait(1000);
    driver.click(nullptr, buttonAt(2));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_NE(GetActiveWindow(), w);
    // Compared before the ShowWindow below, which changes the size once more.
    EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_RESTORED, SIZE_MINIMIZED}));
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.top, 100);
    EXPECT_FALSE(IsIconic(w));
    driver.wait(1000);
    driver.click(nullptr, buttonAt(0));
    // The close button's message ends in DefWindowProcA, which destroys the window.
    EXPECT_FALSE(IsWindow(w));
}

TEST(TestDriver, AFailingTestCanKeepTheScreenInAFolderOfItsChoosing)
{
    TestDriver driver(64, 48);
    testsupport::TempDir dir;
    // Set just around the one call, so that later tests do not save into a folder that is gone
    // with `dir`.
    setenv("KAVEL_SCREENSHOTS", dir.path().c_str(), 1);
    const std::string path = driver.saveScreenshot("Menus/Open");
    unsetenv("KAVEL_SCREENSHOTS");
    // The slash in the name becomes an underscore, so the name stays one file in the folder and
    // needs no subfolder "Menus".
    EXPECT_EQ(path, (dir.path() / "Menus_Open.png").string());
    EXPECT_TRUE(std::filesystem::exists(path));
}
