#include "ResourceTest.h"

#include "platform/afx/ControlBar.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/WinApp.h"
#include "platform/commoncontrols.h"

// The main frame docks the preview bar 250 pixels high, and a dialog bar takes its height from
// its template, so the template must come out at exactly that.
TEST_F(ProgramResourceTest, ThePreviewBarIs250PixelsHigh)
{
    InitCommonControls();
    CWinApp app{"Kavel"};
    auto* frame = new CFrameWnd;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->Create(nullptr, "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(frame, IDD_PREVIEW_BAR, CBRS_ALIGN_BOTTOM, AFX_IDW_DIALOGBAR));
    EXPECT_EQ(bar.m_sizeDefault.cy, 250);
    RECT width{0, 0, 548, 0};
    MapDialogRect(bar.m_hWnd, &width);
    EXPECT_EQ(bar.m_sizeDefault.cx, width.right) << "548 units wide";
    EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 250);
    bar.DestroyWindow();
    frame->DestroyWindow();
}
