#include "platform/TestDriver.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::display::TestDriver;

namespace {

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
        SetCapture(w);
        return 0;
    case WM_MOUSEMOVE:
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
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = fieldProc;
    wc.lpszClassName = "Field";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassExA(&wc);
    typed.clear();
    events.clear();
    HWND w = CreateWindowExA(0, "Field", "", style, 100, 100, 200, 100, nullptr, nullptr, nullptr, nullptr);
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
    EXPECT_EQ(driver.clock().now() - start, 1400u);
    EXPECT_FALSE(driver.pumpUntil([] { return false; }, 100))
        << "a predicate that never comes true times out";
}

TEST(TestDriver, AScreenshotIsAPngOfTheScreenOrOneWindow)
{
    TestDriver driver(320, 200);
    HWND w = makeField();
    driver.pump();
    EXPECT_EQ(driver.windowPixel(w, 10, 10), GetSysColor(COLOR_WINDOW));
    testsupport::TempDir dir;
    const std::string whole = (dir.path() / "screen.png").string();
    const std::string one = (dir.path() / "window.png").string();
    ASSERT_TRUE(driver.screenshot(whole));
    ASSERT_TRUE(driver.screenshot(one, w));
    std::ifstream in(one, std::ios::binary);
    char header[24] = {};
    in.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    const auto at = [&](int i) { return static_cast<unsigned char>(header[i]); };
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
