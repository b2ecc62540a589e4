/*
 * Gives frame windows their docking edges and the commands that show, hide and check control bars.
 * EnableDocking creates a dock bar per permitted edge, and DockControlBar later finds those dock
 * bars by their ids. Changes end in a layout pass, run at once or left for idle time.
 */
#include "platform/afx/ControlBar.h"

namespace {

struct DockSide {
    DWORD align;
    UINT id;
};

// The order in which edges take bars, and their dock bars' ids.
constexpr DockSide kDockSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
};

} // namespace

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    m_dwDockStyle |= dockStyle & CBRS_ALIGN_ANY;
    for (const DockSide& side : kDockSides) {
        // An edge that already has its dock bar is skipped, so repeated calls add edges without
        // doubling any.
        if (!(dockStyle & side.align) || GetDlgItem(static_cast<int>(side.id)))
            continue;
        auto* dockBar = new CDockBar;
        dockBar->m_bAutoDelete = TRUE; // goes with its window
        if (!dockBar->Create(this, side.align, side.id))
            delete dockBar;
    }
}

// An id of 0 takes the first edge that both bar and frame permit and that has a dock bar. A bar
// allowing left and right fails the top and bottom rows and lands on the left if the frame enabled
// it. A given id selects that edge alone, without consulting the style bits. With no target the
// bar stays as it is.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    CDockBar* target = nullptr;
    for (const DockSide& side : kDockSides) {
        if (dockBarId != 0 && side.id != dockBarId)
            continue;
        if (dockBarId == 0 && !(bar->m_dwDockStyle & m_dwDockStyle & side.align))
            continue;
        target = DYNAMIC_DOWNCAST(CDockBar, GetDlgItem(static_cast<int>(side.id)));
        if (target)
            break;
    }
    if (!target)
        return;
    // Noted before docking, so the mini-frame can still be reached and destroyed afterwards.
    CFrameWnd* floatingFrame = bar->IsFloating() ? bar->m_pFloatingFrame : nullptr;
    target->DockControlBar(bar, rect);
    if (floatingFrame) {
        // Back from floating: the bar's mini-frame has served its turn.
        bar->m_dwStyle &= ~CBRS_FLOATING;
        bar->m_pFloatingFrame = nullptr;
        floatingFrame->DestroyWindow();
        RecalcLayout();
        return;
    }
    DelayRecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd)
        return;
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    for (POSITION at = m_listControlBars.GetHeadPosition(); at;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(at));
        // Bars without a window have no control id to compare and are passed over.
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    }
    return nullptr;
}

// A view command carries the same id as the bar it toggles. FALSE lets the command travel on to
// other handlers when this frame has no such bar.
BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar* bar = GetControlBar(id);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(bar->IsVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI)
{
    const int key = cmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL
        : cmdUI->m_nID == ID_INDICATOR_NUM            ? VK_NUMLOCK
                                                      : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, not whether the key is held down, so the
    // indicator is enabled while the lock is on.
    cmdUI->Enable((::GetKeyState(key) & 1) != 0);
}
