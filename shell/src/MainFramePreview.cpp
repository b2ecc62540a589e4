// The main window's preview bar: made docked along the bottom, hidden until the list shows
// preview mode.

#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "shell/MainFrame.h"

namespace {

// The bar's height in its dock, which its template matches.
constexpr int kPreviewBarHeight = 250;

} // namespace

void CMainFrame::SetupPreviewBar()
{
    // The window opens without a preview when the bar cannot be made.
    if (!m_wndPreviewBar.Create(LoadStringResource(IDS_IMAGE_PREVIEW), this, CPreviewBar::kBarId))
        return;
    EnableDocking(CBRS_ALIGN_BOTTOM);
    m_wndPreviewBar.SetBarStyle(
        m_wndPreviewBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_BORDER_TOP);
    m_wndPreviewBar.EnableDocking(CBRS_ALIGN_BOTTOM);
    const CRect rect(0, 0, 0, kPreviewBarHeight);
    DockControlBar(&m_wndPreviewBar, AFX_IDW_DOCKBAR_BOTTOM, &rect);
    ShowControlBar(&m_wndPreviewBar, FALSE, TRUE);
    m_wndPreviewBar.m_pFrame = this;
}

void CMainFrame::ShowPreviewBar(bool show)
{
    if (m_wndPreviewBar.m_hWnd)
        ShowControlBar(&m_wndPreviewBar, show ? TRUE : FALSE, FALSE);
}
