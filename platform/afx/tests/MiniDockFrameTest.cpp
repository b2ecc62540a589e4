/*
 * Builds a frame with a docked toolbar, floats the bar and checks the small window that then holds
 * it: its style, its dock bar and its size. Closing that window must hide the bar without docking
 * it again. A second test reads a text built into the library in two languages.
 */
#include "platform/TestDriver.h"
#include "platform/afx/ToolBar.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

using platform::display::TestDriver;

namespace {

class DockFrame : public CFrameWnd {
public:
    CToolBar bar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        // The base class goes first, and a result of -1 stops the creation of the window.
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT buttons[] = {100, 101, 102};
        if (!bar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLOAT_MULTI)
            || !bar.SetButtons(buttons, 3))
            return -1;
        // The frame must accept docking before the bar can be docked in it, so DockControlBar
        // comes last.
        EnableDocking(CBRS_ALIGN_ANY);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&bar);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DockFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(MiniDockFrame, AFloatingBarLivesInTheFramesOwnDockBarAndClosingHidesIt)
{
    TestDriver driver;
    // Registers the common control classes, which the toolbar made in OnCreate needs.
    InitCommonControls();
    CWinApp app("Kavel");
    auto* frame = new DockFrame;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    CToolBar& bar = frame->bar;
    // Takes the bar out of the frame's dock bar and puts it in a floating window of its own.
    bar.FloatAt(CPoint(700, 500));
    // Gives null if the floating frame is of another class, which the next check catches.
    auto* floating = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, bar.m_pFloatingFrame);
    ASSERT_NE(floating, nullptr);
    // A bar of fixed size gets a frame that moves as a whole.
    EXPECT_EQ(floating->GetStyle() & ~(WS_VISIBLE | WS_CLIPSIBLINGS),
        WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_BLOCKSYSMENU | MFS_4THICKFRAME | MFS_SYNCACTIVE
            | FWS_SNAPTOBARS | MFS_MOVEFRAME);
    EXPECT_EQ(floating->m_wndDockBar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_FLOAT));
    EXPECT_EQ(floating->m_wndDockBar.m_dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI),
        CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI);
    CRect client;
    floating->GetClientRect(&client);
    // The arguments ask for the unstretched, horizontal layout, the one a floating bar has.
    const CSize wanted = bar.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(client.Size(), wanted) << "the frame is as large as its bar";

    floating->SendMessage(WM_CLOSE);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FALSE(floating->IsWindowVisible());
    EXPECT_TRUE(bar.IsFloating()) << "hidden where it floats";
    // Also ends the life of the frame object and the bar inside it, so the reference must not be
    // used afterwards.
    frame->DestroyWindow();
}

TEST(MiniDockFrame, TheLibraryBringsItsOwnHideText)
{
    CString hide;
    platform::user::setInterfaceLanguage(platform::user::Language::English);
    EXPECT_TRUE(hide.LoadString(AFX_IDS_HIDE));
    EXPECT_EQ(hide, "&Hide");
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    EXPECT_TRUE(hide.LoadString(AFX_IDS_HIDE));
    // The two escaped bytes are the UTF-8 form of the letter ö.
    EXPECT_EQ(hide, "&D\xC3\xB6lj");
    // The language is a global setting, so it is put back for the tests that follow.
    platform::user::setInterfaceLanguage(platform::user::Language::English);
    EXPECT_FALSE(hide.LoadString(0xF012)) << "only the library's own ids";
}

} // namespace
