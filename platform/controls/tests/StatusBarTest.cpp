/*
 * Checks a status bar's layout, its part texts, its simple mode and the part number it gives with
 * a click. Each test builds a bar split into three parts through makeBar, then sends it messages
 * and compares the answers with figures that follow from those part edges. Notifications are seen
 * either through a handler set on the parent's state or in the list that the fixture records.
 */
#include "ControlTestSupport.h"

#include <cstring>

namespace {

constexpr int kId = 601;

class StatusBars : public ControlTest {
protected:
    HWND makeBar(DWORD style = SBARS_SIZEGRIP)
    {
        HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "Ready", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
            parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kId)), nullptr, nullptr);
        // These are right edges, not widths: part 1 runs from 200 to 300, and -1 carries the last
        // part to the bar's own right edge, which is 600 here.
        const int rights[] = {200, 300, -1};
        SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights));
        driver.pump();
        return bar;
    }
};

TEST_F(StatusBars, SitsAlongTheParentsBottomWithItsParts)
{
    HWND bar = makeBar();
    RECT window{};
    GetWindowRect(bar, &window);
    EXPECT_EQ(window.bottom, 400) << "the parent is 400 high";
    EXPECT_EQ(window.right - window.left, 600);
    RECT part{};
    SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part.right, 300);
    SendMessageA(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part.right, 600);
    int rights[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(rights)), 3);
    EXPECT_EQ(rights[2], -1);
    EXPECT_EQ(driver.windowPixel(bar, 0, 2), GetSysColor(COLOR_BTNSHADOW)) << "a sunken part";
    // WM_NCHITTEST takes screen coordinates, so the point is built from the window rectangle,
    // three pixels inside its corner.
    LPARAM where = MAKELPARAM(static_cast<WORD>(window.right - 3), static_cast<WORD>(window.bottom - 3));
    EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, where), HTBOTTOMRIGHT) << "the size grip";
}

TEST_F(StatusBars, TextsByPartAndTheSimpleMode)
{
    HWND bar = makeBar();
    // The low byte names the part and the higher bits the drawing type. SB_GETTEXTA answers with
    // the length in its low word, 3 for "NUM", and that type in its high word.
    SendMessageA(bar, SB_SETTEXTA, 1 | SBT_NOBORDERS, reinterpret_cast<LPARAM>("NUM"));
    char text[32] = {};
    const LRESULT answer = SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "NUM");
    EXPECT_EQ(LOWORD(answer), 3);
    EXPECT_EQ(HIWORD(answer), SBT_NOBORDERS);
    EXPECT_EQ(windowTextOf(bar), "Ready");
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Extracting image information..."));
    EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
    SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "NUM") << "the parts keep their texts";
    EXPECT_EQ(takeCodes(WM_NOTIFY), std::vector<UINT>{SBN_SIMPLEMODECHANGE});
}

TEST_F(StatusBars, ClicksNameThePart)
{
    HWND bar = makeBar();
    // 99 matches none of the three parts, so the check fails if the handler never runs. The click
    // at x = 250 falls between the edges 200 and 300, hence part 1.
    UINT_PTR part = 99;
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        if (n->code == NM_CLICK)
            part = reinterpret_cast<NMMOUSE*>(n)->dwItemSpec;
        return 0;
    };
    driver.click(bar, POINT{250, 8});
    EXPECT_EQ(part, 1u);
}

} // namespace
