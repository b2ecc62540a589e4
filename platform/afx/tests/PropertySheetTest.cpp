/*
 * Runs a property sheet as a child of an ordinary window and checks when its pages get windows,
 * how large they are and how the active page changes. The fixture adds three pages built from a
 * resource script. The tests then switch pages by index, by pointer and with Ctrl+Tab, and a page
 * may refuse to be left.
 */
#include "platform/afx/PropertySheet.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <vector>

using platform::display::TestDriver;

namespace {

// No page is largest both ways: 131 is the widest with 250 and 132 the tallest with 140. The sheet
// therefore has to combine both.
constexpr const char* kResources = R"krs(
dialog 130 "Basic" 0 0 200 100 style WS_CHILD font 8 "MS Shell Dlg"
  control Edit "" 1001 5 5 60 12 style WS_TABSTOP
end
dialog 131 "Bio" 0 0 250 80 style WS_CHILD font 8 "MS Shell Dlg"
  control Edit "" 1002 5 5 60 12 style WS_TABSTOP
end
dialog 132 "Multi" 0 0 150 140 style WS_CHILD font 8 "MS Shell Dlg"
  control Edit "" 1003 5 5 60 12 style WS_TABSTOP
end
)krs";

// Counts its activations and can veto a page change, so tests can see and steer the switching.
class Page : public CPropertyPage {
public:
    explicit Page(UINT id)
        : CPropertyPage(id)
    { }
    int activations = 0;
    bool refuseToLeave = false;
    BOOL OnSetActive() override
    {
        ++activations;
        return TRUE;
    }
    // While refusing, it answers FALSE without asking the base class.
    BOOL OnKillActive() override { return !refuseToLeave && CPropertyPage::OnKillActive(); }
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCommonControls();
        ASSERT_TRUE(platform::user::addResourceScript(kResources));
        ASSERT_TRUE(record.CreateEx(
            0, nullptr, "Image Information", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
        // The order of adding sets the indexes: basic is 0, bio 1 and multi 2.
        for (Page* page : {&basic, &bio, &multi})
            sheet.AddPage(page);
    }
    void TearDown() override
    {
        // Takes the child windows, sheet and pages included, down while their objects still exist,
        // since members are destroyed after TearDown.
        record.DestroyWindow();
        platform::user::clearResourceScripts();
    }

    std::vector<bool> haveWindows() const
    {
        return {basic.m_hWnd != nullptr, bio.m_hWnd != nullptr, multi.m_hWnd != nullptr};
    }

    TestDriver driver;
    CWinApp app{"Kavel"};
    CWnd record;
    CPropertySheet sheet;
    Page basic{130}, bio{131}, multi{132};
};

TEST_F(PropertySheetTest, PagesGetWindowsWhenFirstShownStartingWithTheChosenPage)
{
    EXPECT_TRUE(sheet.SetActivePage(1)); // before the sheet exists: the start page
    ASSERT_TRUE(sheet.Create(&record, WS_CHILD | WS_VISIBLE, 0));
    EXPECT_EQ(haveWindows(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(sheet.GetActivePage(), &bio);
    // The page's parent is the sheet, and the sheet's parent is the record window.
    EXPECT_EQ(bio.GetParent()->GetParent(), &record);
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTROLPARENT);

    EXPECT_TRUE(sheet.SetActivePage(&multi));
    // The page that was left keeps its window and is just hidden.
    EXPECT_EQ(haveWindows(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(bio.IsWindowVisible());
    EXPECT_TRUE(multi.IsWindowVisible());
    EXPECT_EQ(sheet.GetActiveIndex(), 2);

    // The sheet holds the largest page in each direction.
    CRect sheetArea, page;
    sheet.GetClientRect(&sheetArea);
    CRect bioRect;
    bio.GetWindowRect(&bioRect);
    multi.GetWindowRect(&page);
    // Width is compared with bio, the widest page, and height with multi, the tallest.
    EXPECT_GE(sheetArea.Width(), bioRect.Width());
    EXPECT_GE(sheetArea.Height(), page.Height());
    EXPECT_EQ(page.Size(), bioRect.Size()) << "every page takes the same area";
}

TEST_F(PropertySheetTest, LeavingAPageCanBeRefusedAndCtrlTabMovesOn)
{
    ASSERT_TRUE(sheet.Create(&record, WS_CHILD | WS_VISIBLE, 0));
    EXPECT_EQ(sheet.GetActivePage(), &basic);
    basic.refuseToLeave = true;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActivePage(), &basic);
    basic.refuseToLeave = false;

    MSG msg = {};
    // The key message is addressed to an edit control inside a page, so the sheet has to catch it
    // before the control does.
    msg.hwnd = ::GetDlgItem(basic, 1001);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    // The message holds just the Tab key; whether Ctrl and Shift are down comes from the driver's
    // key state.
    driver.keyDown(VK_CONTROL);
    EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
    EXPECT_EQ(sheet.GetActivePage(), &bio);
    driver.keyDown(VK_SHIFT);
    EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
    // Two steps back from bio: the first reaches basic, the second wraps round to multi.
    EXPECT_TRUE(sheet.PreTranslateMessage(&msg));
    EXPECT_EQ(sheet.GetActivePage(), &multi) << "backwards past the first page to the last";
    driver.keyUp(VK_SHIFT);
    driver.keyUp(VK_CONTROL);
    // Once when the sheet was created and once on the way back; the refused change adds nothing.
    EXPECT_EQ(basic.activations, 2);
}

} // namespace
