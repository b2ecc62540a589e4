/*
 * Builds a frame window with a toolbar, a status bar and a docked dialog bar, then checks their
 * layout, menu commands, notifications and idle updates. The frame creates and docks the bars in
 * OnCreate, and the client window takes the space they leave. Menus, indicator texts and the
 * dialog template come from a resource script that must be registered before the frame is created.
 * Message handlers append to a shared list, so a test can see which notifications reached the
 * frame.
 */
#include "platform/afx/ControlBar.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <vector>

using platform::display::TestDriver;

namespace {

constexpr UINT kPreviewBarId = 59397;
constexpr UINT kViewCombo = 31001;

// The frame loads menu 128, the status bar takes its indicator texts from the string table and the
// preview bar is built from dialog 155. The two View items carry the command ids by which the
// frame shows and hides its standard bars.
constexpr const char* kResources = R"krs(
strings
  59137 "CAP"
  59138 "NUM"
  59139 "SCRL"
end
menu 128
  popup "&View"
    item "&Toolbar" 59392
    item "&Status Bar" 59393
  end
end
dialog 155 "Image Preview" 0 0 200 60 style WS_CHILD font 8 "MS Shell Dlg"
  control Edit "" 1017 5 5 60 12
end
)krs";

// Filled by the handlers of MainFrame and emptied in SetUp, as it outlives the single test.
std::vector<std::string> calls;

// A toolbar-like bar of fixed height that carries a combo box.
class ComboBar : public CControlBar {
public:
    // The bar is added to the frame's list once its window exists. The combo box is a child of the
    // bar and not of the frame, so its notifications arrive at the bar first.
    BOOL Create(CWnd* parent)
    {
        m_dwStyle = CBRS_TOP | CBRS_GRIPPER;
        if (!CWnd::CreateEx(
                0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, AFX_IDW_TOOLBAR))
            return FALSE;
        addToFrame(parent);
        return combo.CreateEx(
            0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE, CRect(20, 2, 120, 22), this, kViewCombo);
    }
    // A stretched bar asks for far more width than any frame has, and the layout cuts it down to
    // the client width. The height stays 26, which the expected rectangles rely on.
    CSize CalcFixedLayout(BOOL stretch, BOOL) override { return CSize(stretch ? 32767 : 200, 26); }
    CWnd combo;
};

class MainFrame : public CFrameWnd {
public:
    ComboBar toolBar;
    CStatusBar statusBar;
    CDialogBar previewBar;
    CWnd client;

protected:
    // The base class runs first, and -1 from here makes the creation of the frame fail. Docking
    // has to be enabled on the frame before a bar can be docked, since that step creates the four
    // dock bars.
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT indicators[]
            = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!toolBar.Create(this) || !statusBar.Create(this) || !statusBar.SetIndicators(indicators, 4))
            return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar);
        if (!previewBar.Create(this, 155, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, kPreviewBarId))
            return -1;
        previewBar.EnableDocking(CBRS_ALIGN_BOTTOM);
        // Just the height counts here: the bar ends up 250 high and as wide as the client area,
        // although this rectangle has no width.
        const CRect height(0, 0, 0, 250);
        DockControlBar(&previewBar, AFX_IDW_DOCKBAR_BOTTOM, &height);
        ShowControlBar(&previewBar, TRUE, FALSE);
        // The 1 by 1 rectangle is a placeholder. The layout finds the window by its
        // AFX_IDW_PANE_FIRST id and gives it the remaining area.
        return client.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 1, 1), this, AFX_IDW_PANE_FIRST) ? 0 : -1;
    }
    afx_msg void OnViewModeChanged() { calls.push_back("view mode"); }
    afx_msg void OnPreviewEdit() { calls.push_back("preview edit"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
ON_WM_CREATE()
ON_CBN_SELCHANGE(kViewCombo, OnViewModeChanged)
ON_EN_CHANGE(1017, OnPreviewEdit)
END_MESSAGE_MAP()

class ControlBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        InitCommonControls();
        ASSERT_TRUE(platform::user::addResourceScript(kResources));
        // Allocated with new because a CFrameWnd deletes itself when its window is destroyed.
        // TearDown therefore calls DestroyWindow and no delete.
        frame = new MainFrame;
        app.m_pMainWnd = frame;
        ASSERT_TRUE(frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 600),
            nullptr, MAKEINTRESOURCEA(128)));
        frame->RecalcLayout();
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        platform::user::clearResourceScripts();
    }

    // Converts the screen rectangle to the frame's client coordinates, so that nested children
    // such as docked bars can be compared with direct ones.
    CRect placeOf(CWnd& window)
    {
        CRect rect;
        window.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    TestDriver driver;
    CWinApp app{"Kavel"};
    MainFrame* frame = nullptr;
};

TEST_F(ControlBarTest, BarsTakeTheEdgesAndTheClientGetsTheRest)
{
    CRect inside;
    frame->GetClientRect(&inside);
    // The height of the status bar is not fixed by the test, so the places of the other windows
    // are worked out from its measured top.
    const CRect status = placeOf(frame->statusBar);
    EXPECT_EQ(placeOf(frame->toolBar), CRect(0, 0, inside.right, 26));
    EXPECT_EQ(status.bottom, inside.bottom);
    EXPECT_GT(status.Height(), 0);
    EXPECT_EQ(placeOf(frame->previewBar), CRect(0, status.top - 250, inside.right, status.top));
    EXPECT_EQ(placeOf(frame->client), CRect(0, 26, inside.right, status.top - 250));
    EXPECT_EQ(frame->m_listControlBars.GetCount(), 7) << "three bars and four dock bars";
}

TEST_F(ControlBarTest, ViewMenuItemsShowAndHideBarsWithTheirCheckMarks)
{
    HMENU view = ::GetSubMenu(::GetMenu(*frame), 0);
    // Check marks are brought up to date when a popup is about to open. The message stands in for
    // that moment; without it the menu would show its earlier state.
    auto checked = [&] {
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 0);
        return std::vector<bool>{(::GetMenuState(view, 0, MF_BYPOSITION) & MF_CHECKED) != 0,
            (::GetMenuState(view, 1, MF_BYPOSITION) & MF_CHECKED) != 0};
    };
    EXPECT_EQ(checked(), (std::vector<bool>{true, true}));
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->toolBar.IsVisible());
    EXPECT_EQ(checked(), (std::vector<bool>{false, true}));
    EXPECT_EQ(placeOf(frame->client).top, 0) << "the client takes the toolbar's place";
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_EQ(checked(), (std::vector<bool>{true, true}));
    EXPECT_EQ(placeOf(frame->client).top, 26);
}

TEST_F(ControlBarTest, NotificationsOfBarChildrenReachTheFrameThroughTheBar)
{
    // Both notifications are sent to the bar that owns the control, as Windows does. The entries
    // in calls prove that the bar passed them on to the frame's message map.
    frame->toolBar.SendMessage(WM_COMMAND, MAKELONG(kViewCombo, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(frame->toolBar.combo.m_hWnd));
    EXPECT_EQ(calls, (std::vector<std::string>{"view mode"}));
    ::SendMessageA(frame->previewBar, WM_COMMAND, MAKELONG(1017, EN_CHANGE),
        reinterpret_cast<LPARAM>(::GetDlgItem(frame->previewBar, 1017)));
    EXPECT_EQ(calls, (std::vector<std::string>{"view mode", "preview edit"}));
}

TEST_F(ControlBarTest, StatusPanesFollowTheirIndicatorsAtIdle)
{
    EXPECT_EQ(frame->statusBar.GetCount(), 4);
    EXPECT_EQ(frame->statusBar.GetPaneText(1), "CAP");
    CRect cap, scrl;
    frame->statusBar.GetItemRect(1, &cap);
    frame->statusBar.GetItemRect(3, &scrl);
    EXPECT_GT(scrl.Width(), cap.Width()) << "panes are as wide as their texts";

    driver.key(VK_CAPITAL); // caps lock on
    // The idle pass updates the panes, so the changed key state shows in their styles after this
    // call.
    app.OnIdle(0);
    UINT id = 0, style = 0;
    int width = 0;
    frame->statusBar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(style & SBPS_DISABLED, 0u);
    frame->statusBar.GetPaneInfo(2, id, style, width);
    EXPECT_EQ(style & SBPS_DISABLED, SBPS_DISABLED) << "num lock is off";

    // Message text goes to pane 0, the ID_SEPARATOR entry at the start of the indicators.
    frame->SetMessageText("Reading 3 of 10");
    EXPECT_EQ(frame->statusBar.GetPaneText(0), "Reading 3 of 10");
}

} // namespace
