/*
 * Drives frame windows by sending them messages and reading back the menu state, window texts and
 * rectangles. The fixture loads a resource script, builds a frame from it and keeps the View popup
 * for the tests. Handlers append to a shared call list, while a flag tells the fixture whether the
 * frame object still exists. A separate test builds an MDI frame by hand and follows its active
 * child.
 */
#include "platform/afx/FrameWnd.h"
#include "platform/TestDriver.h"
#include "platform/afx/WinApp.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <vector>

using platform::display::TestDriver;

namespace {

constexpr UINT kFrameId = 128;
constexpr UINT ID_VIEW_LIST = 32771;
constexpr UINT ID_VIEW_THUMBS = 32772;
constexpr UINT ID_NOT_HANDLED = 32773;

// LoadFrame takes a single id, so the title string, menu and accelerator table share 128. In a
// command string, the part before the line break is the prompt shown in the status bar.
constexpr const char* kResources = R"krs(
strings
  128 "Kavel\nKavel"
  57345 "Ready"
  32771 "Shows the files as a list\nList"
  32772 "Shows thumbnails"
end
menu 128
  popup "&File"
    item "E&xit" 57665
  end
  popup "&View"
    item "&List" 32771
    item "&Thumbnails" 32772
    item "&Unhandled" 32773
    item "&Undo" 57643
  end
end
accelerators 128
  "l" 32771 ctrl
end
)krs";

// Shared by the handlers of this file and emptied in SetUp, so a test sees just its own calls.
std::vector<std::string> calls;

class TestFrame : public CFrameWnd {
public:
    // Points at a flag outside the frame, because the frame object is gone by the time the flag is
    // read.
    bool* deleted = nullptr;
    ~TestFrame() override
    {
        if (deleted)
            *deleted = true;
    }
    bool listMode = true;

protected:
    afx_msg void OnViewList() { calls.push_back("list"); }
    afx_msg void OnViewThumbs() { calls.push_back("thumbs"); }
    afx_msg void OnUpdateViewList(CCmdUI* cmdUI) { cmdUI->SetCheck(listMode); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_COMMAND(ID_VIEW_LIST, OnViewList)
ON_COMMAND(ID_VIEW_THUMBS, OnViewThumbs)
ON_UPDATE_COMMAND_UI(ID_VIEW_LIST, OnUpdateViewList)
END_MESSAGE_MAP()

// A bar that takes the top 20 pixels of whatever space is left.
class TopBar : public CWnd {
protected:
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        // The message carries the space still free. Lowering its top edge by 20 leaves the rest
        // for whoever is asked next: a free area starting at 0 starts at 20 afterwards.
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        MoveWindow(layout->rect.left, layout->rect.top, layout->rect.Width(), 20);
        layout->rect.top += 20;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TopBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class FrameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        // The script must be registered before LoadFrame looks up id 128.
        ASSERT_TRUE(platform::user::addResourceScript(kResources));
        frame = new TestFrame;
        frame->deleted = &frameDeleted;
        app.m_pMainWnd = frame;
        ASSERT_TRUE(frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frame->ShowWindow(SW_SHOW);
        // Positions count from zero, so 1 is the View popup. The menu exists once LoadFrame has
        // succeeded.
        popup = ::GetSubMenu(::GetMenu(*frame), 1);
    }
    void TearDown() override
    {
        // After the exit command the frame has deleted itself, and calling it through this pointer
        // would touch freed memory.
        if (!frameDeleted)
            frame->DestroyWindow();
        platform::user::clearResourceScripts();
    }

    // Reads the items by position and keeps just the grey and check bits, so 0 means enabled and
    // unchecked.
    std::vector<UINT> popupStates()
    {
        std::vector<UINT> states;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            states.push_back(
                ::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
        return states;
    }

    // Declared first, so it is constructed before the application object and destroyed after it.
    TestDriver driver;
    CWinApp app{"Kavel"};
    TestFrame* frame = nullptr;
    bool frameDeleted = false;
    HMENU popup = nullptr;
};

TEST_F(FrameWndTest, LoadsMenuAcceleratorsAndTitleOfItsResource)
{
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Kavel");
    EXPECT_NE(frame->m_hAccelTable, nullptr);
    ASSERT_NE(popup, nullptr);

    // The application's loop translates the accelerator before dispatch.
    ::SetFocus(*frame);
    // The table entry needs Ctrl, so the key has to be down while PumpMessage translates the
    // posted L.
    driver.keyDown(VK_CONTROL);
    ::PostMessageA(*frame, WM_KEYDOWN, 'L', 1);
    EXPECT_TRUE(app.PumpMessage());
    driver.keyUp(VK_CONTROL);
    EXPECT_EQ(calls, (std::vector<std::string>{"list"}));
}

TEST_F(FrameWndTest, PopupItemsWithoutHandlersAreGreyedWhenThePopupOpens)
{
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
    // In menu order: List is checked by its update handler, Thumbnails has a command handler, and
    // the last two have none.
    EXPECT_EQ(popupStates(), (std::vector<UINT>{MF_CHECKED, 0, MF_GRAYED, MF_GRAYED}));
    frame->listMode = false;
    frame->m_bAutoMenuEnable = FALSE;
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 1);
    EXPECT_EQ(popupStates(), (std::vector<UINT>{0, 0, MF_GRAYED, MF_GRAYED}))
        << "no longer greyed, not enabled either";
}

TEST_F(FrameWndTest, MenuPromptsShowWhileHighlightedAndTheIdleTextAfter)
{
    TopBar status;
    // The id makes this child the one that receives the prompts, which arrive as its window text.
    ASSERT_TRUE(status.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_STATUS_BAR));
    auto statusText = [&] {
        CString text;
        status.GetWindowText(text);
        return text;
    };
    // The low word is the command id and the high word the menu flags. The text after the line
    // break, "List", must not appear.
    frame->SendMessage(WM_MENUSELECT, MAKELONG(ID_VIEW_LIST, MF_STRING), reinterpret_cast<LPARAM>(popup));
    EXPECT_EQ(statusText(), "Shows the files as a list");
    frame->SendMessage(WM_MENUSELECT, MAKELONG(ID_VIEW_THUMBS, MF_STRING), reinterpret_cast<LPARAM>(popup));
    EXPECT_EQ(statusText(), "Shows thumbnails");
    // For an item that opens a popup, the low word is a position and not a command id, so there is
    // no prompt to load.
    frame->SendMessage(WM_MENUSELECT, MAKELONG(1, MF_POPUP), reinterpret_cast<LPARAM>(::GetMenu(*frame)));
    EXPECT_EQ(statusText(), "");
    // Flags of 0xFFFF with a null menu announce that the menu has closed.
    frame->SendMessage(WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    EXPECT_EQ(statusText(), "Ready");
}

TEST_F(FrameWndTest, BarsTakeTheirSpaceAndTheClientGetsTheRest)
{
    TopBar bar;
    CWnd client;
    ASSERT_TRUE(bar.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 1, 1), frame, 100));
    // This id marks the window that fills what the bars leave over.
    ASSERT_TRUE(client.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 1, 1), frame, AFX_IDW_PANE_FIRST));
    // Resizing starts the layout, which replaces the 1 by 1 rectangles given at creation.
    frame->MoveWindow(0, 0, 400, 300);
    CRect inside, clientArea;
    frame->GetClientRect(&inside);
    client.GetWindowRect(&clientArea);
    frame->ScreenToClient(&clientArea);
    EXPECT_EQ(clientArea, CRect(0, 20, inside.right, inside.bottom));
}

TEST_F(FrameWndTest, CommandsReachTheApplicationAndExitEndsTheLoop)
{
    // TestFrame's own map has no entry for this id, so the command has to travel on to be handled.
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_TRUE(frameDeleted) << "the frame deletes itself with its window";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.Run(), 0) << "the main window's end posted the quit";
}

} // namespace

TEST(MdiFrame, TheActiveChildIsTheTopmostVisibleOne)
{
    TestDriver driver;
    // Created with new because the frame object deletes itself when its window is destroyed.
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    CWnd client;
    client.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 400, frame->GetSafeHwnd(), nullptr);
    auto* first = new CMDIChildWnd;
    first->CreateEx(0, nullptr, "One", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, client.GetSafeHwnd(), nullptr);
    auto* second = new CMDIChildWnd;
    second->CreateEx(
        0, nullptr, "Two", WS_CHILD | WS_VISIBLE, 20, 20, 200, 200, client.GetSafeHwnd(), nullptr);
    ::SetWindowPos(second->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Starts as TRUE so that the later check shows the call really wrote FALSE.
    BOOL maximized = TRUE;
    EXPECT_EQ(frame->MDIGetActive(&maximized), second);
    EXPECT_FALSE(maximized);
    // Hiding the topmost child makes the next visible one, first, the active child.
    second->ShowWindow(SW_HIDE);
    EXPECT_EQ(frame->MDIGetActive(), first);
    frame->DestroyWindow();
}
