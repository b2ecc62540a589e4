/*
 * Checks how a tab control changes its selection, how its parent can refuse a change, and how the
 * page area relates to the row of tabs. makeSheetTabs builds four tabs with the first one
 * selected, and middleOf turns a tab's index into a point to click. The tests then compare the
 * selection with the notifications that the parent received.
 */
#include "ControlTestSupport.h"

namespace {

constexpr int kId = 801;

class Tabs : public ControlTest {
protected:
    HWND makeSheetTabs()
    {
        HWND tabs = create(WC_TABCONTROLA, "", WS_TABSTOP, RECT{10, 10, 410, 310}, kId);
        int at = 0;
        for (const char* page : {"Basic", "Bio", "Multi", "Map"}) {
            TCITEMA item;
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(page);
            SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&item));
        }
        // Clears what creating and filling the control recorded, so the codes a test expects begin
        // with its own clicks.
        take();
        return tabs;
    }
    POINT middleOf(HWND tabs, int index)
    {
        RECT r{};
        SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(Tabs, ClickingATabAsksThenChanges)
{
    HWND tabs = makeSheetTabs();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    driver.click(tabs, middleOf(tabs, 2));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(takeCodes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    driver.key(VK_LEFT);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(Tabs, APageCanRefuseToBeLeft)
{
    HWND tabs = makeSheetTabs();
    // A nonzero answer to TCN_SELCHANGING keeps the old tab; other codes get 0. TCN_SELCHANGE must
    // then not follow.
    parentState().onNotify = [](NMHDR* n) -> LRESULT { return n->code == TCN_SELCHANGING; };
    driver.click(tabs, middleOf(tabs, 3));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(takeCodes(WM_NOTIFY), std::vector<UINT>{TCN_SELCHANGING});
    // TCM_SETCURSEL answers with the previously selected index, so 0 here means that the first tab
    // was still current, not that the call failed.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 3, 0), 0) << "the program may always choose";
}

TEST_F(Tabs, ThePageAreaLiesBelowTheRow)
{
    HWND tabs = makeSheetTabs();
    RECT page{0, 0, 400, 300};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    RECT last{};
    SendMessageA(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&last));
    EXPECT_GE(page.top, last.bottom);
    // TRUE runs the calculation backwards, from page area to whole control, so the rectangle must
    // return to the top 0 and right 400 it started with.
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&page));
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.right, 400);
    TCHITTESTINFO hit;
    hit.pt = middleOf(tabs, 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(driver.windowPixel(tabs, last.left + 1, last.top + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
}

} // namespace
