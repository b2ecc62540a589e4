/*
 * Runs a frame window with a docked tool bar under a TestDriver and checks how the bar passes
 * commands on, follows them at idle and moves when dragged. The frame's own creation builds the
 * bar, widens one separator into room for a combo box and docks the result, so a successful Create
 * means all of it worked. Command handlers append to one shared list, which a test clears before
 * it compares it. The frame is made with new and ended with DestroyWindow instead of delete,
 * because a CFrameWnd deletes itself once its window is gone.
 */
#include "platform/afx/ToolBar.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"

#include <gtest/gtest.h>

#include <vector>

using platform::display::TestDriver;

namespace {

// ID_UNHANDLED has a button but no entry in the frame's message map, which is what the
// disabled-button check relies on.
constexpr UINT ID_OPEN = 100, ID_LIST = 101, ID_UNHANDLED = 102, ID_VIEW_COMBO = 31001;

std::vector<std::string> calls;

class ToolFrame : public CFrameWnd {
public:
    CToolBar toolBar;
    CWnd combo;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT buttons[] = {ID_OPEN, ID_SEPARATOR, ID_LIST, ID_UNHANDLED};
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER)
            || !toolBar.SetButtons(buttons, 4))
            return -1;
        // The separator becomes the combo's slot.
        toolBar.SetButtonInfo(1, ID_VIEW_COMBO, TBBS_SEPARATOR, 120);
        // The rectangle is read only after the separator was given its width of 120. It is in the
        // bar's client coordinates, which fits because the combo is created as a child of the bar.
        CRect slot;
        toolBar.GetItemRect(1, &slot);
        if (!combo.CreateEx(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE, slot, &toolBar, ID_VIEW_COMBO))
            return -1;
        // The frame has to accept docking before DockControlBar can place the bar in it.
        EnableDocking(CBRS_ALIGN_ANY);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar);
        return 0;
    }
    afx_msg void OnOpen() { calls.push_back("open"); }
    afx_msg void OnList() { calls.push_back("list"); }
    afx_msg void OnUpdateList(CCmdUI* cmdUI) { cmdUI->SetCheck(1); }
    afx_msg void OnViewMode() { calls.push_back("view mode"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_OPEN, OnOpen)
ON_COMMAND(ID_LIST, OnList)
ON_UPDATE_COMMAND_UI(ID_LIST, OnUpdateList)
ON_CBN_SELCHANGE(ID_VIEW_COMBO, OnViewMode)
END_MESSAGE_MAP()

TEST(ToolBarTest, ButtonsFollowTheirCommandsAtIdleAndTheComboSlotIsLeftAlone)
{
    TestDriver driver;
    InitCommonControls();
    InitCommonControls();
    calls.clear();
    CWinApp app("Kavel");
    auto* frame = new ToolFrame;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    CToolBar& bar = frame->toolBar;

    EXPECT_EQ(bar.CommandToIndex(ID_VIEW_COMBO), 1);
    EXPECT_EQ(bar.GetItemID(3), ID_UNHANDLED);
    UINT id = 0, style = 0;
    int width = 0;
    bar.GetButtonInfo(1, id, style, width);
    EXPECT_EQ(id, ID_VIEW_COMBO);
    EXPECT_EQ(style & 0xFFFF, TBBS_SEPARATOR);
    EXPECT_EQ(width, 120);
    CRect slot;
    bar.GetItemRect(1, &slot);
    EXPECT_EQ(slot.Width(), 120);

    // The idle pass updates the buttons: ID_LIST gets its check from OnUpdateList, and a button
    // without a handler is disabled.
    app.OnIdle(0);
    CToolBarCtrl& control = bar.GetToolBarCtrl();
    EXPECT_TRUE(control.SendMessage(TB_ISBUTTONENABLED, ID_OPEN));
    EXPECT_TRUE(control.SendMessage(TB_ISBUTTONCHECKED, ID_LIST));
    EXPECT_FALSE(control.SendMessage(TB_ISBUTTONENABLED, ID_UNHANDLED)) << "no handler: disabled";
    EXPECT_TRUE(frame->combo.IsWindowEnabled()) << "the combo's slot is not a command button";

    // A click's command and the combo's notification reach the frame through the bar.
    ::SendMessageA(::GetParent(bar), WM_COMMAND, ID_OPEN, reinterpret_cast<LPARAM>(bar.m_hWnd));
    // Sent to the bar, since that is the combo's parent; OnViewMode runs only if the bar hands the
    // notification on.
    bar.SendMessage(
        WM_COMMAND, MAKELONG(ID_VIEW_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(frame->combo.m_hWnd));
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "view mode"}));
    frame->DestroyWindow();
}

} // namespace

namespace {

TEST(ToolBarTest, ABarDraggedByItsGripperFloatsAndDocksAgain)
{
    TestDriver driver;
    InitCommonControls();
    InitCommonControls();
    CWinApp app("Kavel");
    auto* frame = new ToolFrame;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    CToolBar& bar = frame->toolBar;
    CWnd client;
    // The AFX_IDW_PANE_FIRST child gets the room that the docked bars leave, so its top edge tells
    // how much height they take.
    ASSERT_TRUE(client.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 1, 1), frame, AFX_IDW_PANE_FIRST));
    frame->RecalcLayout();
    auto clientTop = [&] {
        CRect rect;
        client.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect.top;
    };
    const int docked = clientTop();
    ASSERT_GT(docked, 0);
    // The drag takes points relative to the bar, which moves between drags, so its corner is read
    // anew. With the bar at (10, 50), screen point (800, 600) becomes (790, 550).
    auto relative = [&](POINT screen) {
        CRect barArea;
        bar.GetWindowRect(&barArea);
        return POINT{screen.x - barArea.left, screen.y - barArea.top};
    };

    // The target (800, 600) lies outside the 640 by 400 frame, so the bar floats instead of
    // docking.
    driver.drag(bar, POINT{2, 5}, relative(POINT{800, 600}));
    ASSERT_TRUE(bar.IsFloating());
    // In the floating frame's own dock bar.
    EXPECT_EQ(::GetDlgCtrlID(::GetParent(bar)), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));
    CWnd* floating = CWnd::FromHandle(::GetParent(::GetParent(bar)));
    EXPECT_TRUE(floating->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(bar.m_pFloatingFrame, floating);
    EXPECT_EQ(clientTop(), 0) << "the client takes the floating bar's place";

    driver.drag(bar, POINT{2, 5}, relative(POINT{300, 200}));
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(::GetParent(bar), frame->GetDlgItem(AFX_IDW_DOCKBAR_TOP)->m_hWnd);
    EXPECT_EQ(clientTop(), docked);
    frame->DestroyWindow();
}

} // namespace
