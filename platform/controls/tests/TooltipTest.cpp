/*
 * Checks when a tooltip appears and disappears, when it asks its owner for text, and how it wraps
 * a long one. The fixture registers one rectangular tool on the parent and installs a handler that
 * supplies the text and counts the requests. Tests pass mouse moves to the tooltip with relayMove,
 * then let time pass through the driver and look at the window.
 */
#include "ControlTestSupport.h"

#include <cstring>

namespace {

class Tooltips : public ControlTest {
protected:
    Tooltips()
    {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
            parent, nullptr, nullptr, nullptr);
        TOOLINFOA tool;
        // With no flags, uId is a plain number and rect an area of the parent. The tooltip doesn't
        // watch the parent's mouse messages itself, so moves have to be relayed to it.
        tool.uFlags = 0;
        tool.hwnd = parent;
        tool.uId = 7;
        tool.rect = RECT{10, 10, 110, 60};
        // Instead of holding a text, the tool asks for one with TTN_NEEDTEXTA when the tip is
        // about to show.
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        parentState().onNotify = [this](NMHDR* n) -> LRESULT {
            if (n->code == TTN_NEEDTEXTA) {
                ++asked;
                std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(n)->szText, "Headline");
            }
            return 0;
        };
    }
    void relayMove(POINT at)
    {
        MSG m;
        m.hwnd = parent;
        m.message = WM_MOUSEMOVE;
        m.lParam = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    HWND tip = nullptr;
    int asked = 0;
};

TEST_F(Tooltips, ShowsAfterTheInitialDelayAndHidesOnLeaving)
{
    relayMove(POINT{20, 20});
    // The initial delay is by default one double-click time. The first wait ends halfway through
    // it, and the second brings the total to one and a half.
    driver.wait(GetDoubleClickTime() / 2);
    EXPECT_FALSE(IsWindowVisible(tip)) << "not before the delay";
    driver.wait(GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(asked, 1);
    RECT shown{};
    GetWindowRect(tip, &shown);
    EXPECT_EQ(driver.screenPixel(shown.left + 2, shown.top + 2), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(driver.screenPixel(shown.left, shown.top), GetSysColor(COLOR_INFOTEXT)) << "the frame";
    // The tool ends at x = 110 and y = 60, so this point lies outside it and the tip must go at
    // once, without any wait.
    relayMove(POINT{200, 200});
    EXPECT_FALSE(IsWindowVisible(tip));
    const auto codes = takeCodes(WM_NOTIFY);
    EXPECT_EQ(codes, (std::vector<UINT>{TTN_NEEDTEXTA, TTN_SHOW, TTN_POP}));
}

TEST_F(Tooltips, AnInactiveTooltipShowsNothing)
{
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    relayMove(POINT{20, 20});
    driver.wait(3 * GetDoubleClickTime());
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(asked, 0);
    SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
    relayMove(POINT{21, 20});
    driver.wait(3 * GetDoubleClickTime());
    EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(Tooltips, AMaximumWidthWrapsLongTips)
{
    TOOLINFOA tool;
    tool.hwnd = parent;
    tool.uId = 7;
    tool.lpszText = const_cast<char*>("A long text about the parish records of Uppland and their places");
    // The tool is found by hwnd and uId together, so this replaces the callback text of the one
    // that the fixture added.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    // The answer is the previous maximum; -1 means that none was set.
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 120), -1);
    relayMove(POINT{20, 20});
    driver.wait(2 * GetDoubleClickTime());
    RECT shown{};
    GetWindowRect(tip, &shown);
    // The limit of 120 applies to the text, so the window is allowed ten pixels more for its
    // margins.
    EXPECT_LE(shown.right - shown.left, 130);
    EXPECT_GT(shown.bottom - shown.top, 30) << "several lines";
    EXPECT_EQ(asked, 0) << "a given text needs no asking";
}

} // namespace
