/*
 * Gives floating control bars a small framed window of their own, with a dock bar inside that
 * holds them. RecalcLayout sizes the frame from what the visible bars ask for, and OnSize then
 * stacks the bars in the client area. Dropping the frame over the bars' home frame docks them
 * there, while closing it only hides them. The flag m_bInRecalcLayout keeps layout from running
 * during creation or inside itself.
 */
#include "platform/afx/ControlBar.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_NCLBUTTONDOWN()
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle)
{
    // Creating the windows can send size messages, and a layout must not start before the dock bar
    // exists; each way out of this method clears the flag again.
    m_bInRecalcLayout = TRUE;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_BLOCKSYSMENU | MFS_4THICKFRAME | MFS_SYNCACTIVE
        | FWS_SNAPTOBARS | MFS_MOVEFRAME;
    // Under MFS_MOVEFRAME dragging an edge moves the frame, so a bar that can be resized goes
    // without it.
    if (barStyle & CBRS_SIZE_DYNAMIC)
        style &= ~MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, rectDefault, parent)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    const DWORD align
        = ((barStyle & CBRS_ORIENT_VERT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP) | (barStyle & CBRS_FLOAT_MULTI);
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | align, AFX_IDW_DOCKBAR_FLOAT)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    ::SetParent(m_wndDockBar.m_hWnd, m_hWnd);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    const bool horizontal = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size;
    for (CControlBar* bar : m_wndDockBar.m_arrBars) {
        if (!bar->IsVisible())
            continue;
        const CSize wanted = bar->CalcDynamicLayout(-1, (horizontal ? LM_HORZ : 0) | LM_MRUWIDTH | LM_COMMIT);
        // The bars stack downwards, so the widest sets the width and the heights add up: 100x20
        // and 150x30 need 150x50.
        size.cx = std::max(size.cx, wanted.cx);
        size.cy += wanted.cy;
    }
    CRect outer(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
    CRect client;
    GetClientRect(&client);
    // Called directly because a window whose size did not change gets no WM_SIZE, though its bars
    // may have changed.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CMiniDockFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (type == SIZE_MINIMIZED || !m_wndDockBar.m_hWnd)
        return;
    // The dock bar fills the frame, and its bars stack in it as wide as it is.
    m_wndDockBar.MoveWindow(0, 0, cx, cy);
    int at = 0;
    for (CControlBar* bar : m_wndDockBar.m_arrBars) {
        if (!bar->IsVisible())
            continue;
        CRect place;
        bar->GetWindowRect(&place);
        // A lone bar takes the whole height; several keep their own heights.
        const int height = m_wndDockBar.m_arrBars.size() == 1 ? cy : place.Height();
        bar->MoveWindow(0, at, cx, height);
        at += height;
    }
}

void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CMiniFrameWnd::OnGetMinMaxInfo(info);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT hit, CPoint point)
{
    if (hit != static_cast<UINT>(HTCAPTION)) {
        Default();
        return;
    }
    // The frame follows the mouse in the window system's loop; let go over the frame the bars
    // belong to, they dock there again.
    Default();
    // The loop below runs on a copy, so it does not depend on m_arrBars staying the same while
    // bars dock.
    std::vector<CControlBar*> bars = m_wndDockBar.m_arrBars;
    if (bars.empty())
        return;
    CFrameWnd* site = bars.front()->m_pDockSite;
    if (!site || !site->m_hWnd)
        return;
    CPoint released;
    ::GetCursorPos(&released);
    CRect area;
    site->GetWindowRect(&area);
    if (!area.PtInRect(released))
        return;
    // Docking the last bar ends this frame; the others leave it first.
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
        bars[i]->m_dwStyle &= ~CBRS_FLOATING;
        bars[i]->m_pFloatingFrame = nullptr;
        site->DockControlBar(bars[i]);
    }
    // The frame may be gone after this call, so nothing may use its members afterwards.
    site->DockControlBar(bars.back());
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; they can be shown again where they were.
    for (CControlBar* bar : m_wndDockBar.m_arrBars)
        if (bar->m_pDockSite)
            bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
    // The message is not passed on, since its default handling would destroy the window.
    ShowWindow(SW_HIDE);
}
