// What the window system promises a display that sends typed text itself, reports the
// desktop's activation and waits for events in idle().

#include "platform/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::display::TestDriver;

namespace {

class TextSendingDisplay : public platform::display::HeadlessDisplay {
public:
    bool deliversText() const override { return true; }
    void wake() override { ++wakes; }
    std::atomic<int> wakes{0};
};

std::vector<std::string> seen;

LRESULT recordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_CHAR:
        seen.push_back("char " + std::to_string(wp));
        return 0;
    case WM_SYSCHAR:
        seen.push_back("syschar " + std::to_string(wp));
        return 0;
    case WM_ACTIVATEAPP:
        seen.push_back(wp ? "app active" : "app inactive");
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

HWND makeWindow(const char* title, DWORD style, HWND owner = nullptr)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "Recording";
    RegisterClassA(&wc);
    return CreateWindowExA(
        0, "Recording", title, style | WS_VISIBLE, 10, 10, 200, 100, owner, nullptr, nullptr, nullptr);
}

class DisplayContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        platform::user::setDisplay(display);
    }
    TestDriver driver;
    std::shared_ptr<TextSendingDisplay> display = std::make_shared<TextSendingDisplay>();
};

TEST_F(DisplayContract, KeysGiveOnlyControlCharactersWhenTheDisplaySendsText)
{
    HWND w = makeWindow("typing", WS_POPUP);
    SetFocus(w);
    driver.pump();
    seen.clear();
    driver.key('A'); // the text "a" would come from the display
    driver.key(VK_RETURN);
    driver.key(VK_BACK);
    driver.key('A', platform::display::Ctrl);
    driver.key('F', platform::display::Alt); // a menu's mnemonic still comes through
    platform::user::inputText("\xC3\x85");
    driver.pump();
    const std::vector<std::string> expected{"char 13", "char 8", "char 1", "syschar 102", "char 197"};
    EXPECT_EQ(seen, expected);
}

TEST_F(DisplayContract, DesktopActivationReachesTheWindowOrItsModalDialog)
{
    HWND frame = makeWindow("frame", WS_OVERLAPPEDWINDOW);
    HWND other = makeWindow("other", WS_OVERLAPPEDWINDOW);
    driver.pump();
    platform::user::inputActivation(frame);
    EXPECT_EQ(GetActiveWindow(), frame);

    // While a dialog runs, its disabled owner passes the activation on to it.
    HWND dialog = makeWindow("dialog", WS_POPUP | WS_CAPTION, frame);
    EnableWindow(frame, FALSE);
    platform::user::inputActivation(other);
    platform::user::inputActivation(frame);
    EXPECT_EQ(GetActiveWindow(), dialog);

    // The program went to the background.
    seen.clear();
    platform::user::inputActivation(nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "app inactive"), seen.end());
    platform::user::inputActivation(other);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "app active"), seen.end());
}

TEST_F(DisplayContract, APostFromAnotherThreadWakesTheDisplay)
{
    HWND w = makeWindow("target", WS_POPUP);
    PostMessageA(w, WM_APP, 0, 0); // from its own thread: the loop is not waiting
    EXPECT_EQ(display->wakes, 0);
    std::thread worker([w] { PostMessageA(w, WM_APP, 0, 0); });
    worker.join();
    EXPECT_EQ(display->wakes, 1);
}

} // namespace
