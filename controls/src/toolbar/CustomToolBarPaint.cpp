// Painting: the slots behind the controls, and for a flat bar the borders, the gripper and
// the etched line of a bar that never docks, in the colours read at the last colour change.

#include "controls/CustomToolBar.h"

#include <algorithm>

void CCustomToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    const CRect inside = nonClientInsets();
    RECT& client = params->rgrc[0];
    client.left += inside.left;
    client.top += inside.top;
    client.right = std::max(client.left, client.right - inside.right);
    client.bottom = std::max(client.top, client.bottom - inside.bottom);
}

LRESULT CCustomToolBar::OnNcHitTest(CPoint)
{
    // The borders and the gripper answer as the bar itself, so that a drag by the gripper moves it.
    return HTCLIENT;
}

CRect CCustomToolBar::barInsets(bool horizontal) const
{
    CRect inside;
    CalcInsideRect(inside, horizontal);
    CRect insets(inside.left, inside.top, -inside.right, -inside.bottom);
    if (!m_pDockContext && m_hWnd && (GetStyle() & TBSTYLE_FLAT))
        insets.top += 2; // the etched line
    return insets;
}

CRect CCustomToolBar::nonClientInsets() const
{
    return barInsets(!(m_dwStyle & CBRS_ORIENT_VERT));
}

void CCustomToolBar::OnPaint()
{
    Default();
    CClientDC dc(this);
    const int count = GetToolBarCtrl().GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        if (!getButton(i, button) || !isSlot(button) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect slot;
        GetItemRect(i, &slot);
        dc.FillSolidRect(&slot, m_clrBtnFace);
        if (CWnd* control = controlOf(static_cast<UINT>(button.idCommand)))
            control->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    }
}

void CCustomToolBar::OnNcPaint()
{
    if (!(GetStyle() & TBSTYLE_FLAT)) {
        Default();
        return;
    }
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    const CRect insets = nonClientInsets();
    CRect client(window.left + insets.left, window.top + insets.top, window.right - insets.right,
        window.bottom - insets.bottom);
    dc.ExcludeClipRect(&client);

    CRect area = window;
    if (!m_pDockContext) {
        // A bar that never docks sits under the menu with an etched line between them.
        dc.FillSolidRect(area.left, area.top, area.Width(), 1, m_clrBtnShadow);
        dc.FillSolidRect(area.left, area.top + 1, area.Width(), 1, m_clrBtnHilight);
        area.top += 2;
    }
    dc.FillSolidRect(&area, m_clrBtnFace);
    const COLORREF leftTop = (m_dwStyle & CBRS_BORDER_3D) ? m_clrBtnHilight : m_clrBtnShadow;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc.FillSolidRect(area.left, area.top, 1, area.Height(), leftTop);
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc.FillSolidRect(area.left, area.top, area.Width(), 1, leftTop);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc.FillSolidRect(area.right - 1, area.top, 1, area.Height(), m_clrBtnShadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc.FillSolidRect(area.left, area.bottom - 1, area.Width(), 1, m_clrBtnShadow);
    CRect inside = area;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        inside.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        inside.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        inside.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        inside.bottom -= 1;
    DrawGripper(&dc, inside);
}

void CCustomToolBar::OnSysColorChange()
{
    readColours();
    SetIconOptions(m_nIconOptions, TRUE);
    // The frame is painted in the colours just read.
    SetWindowPos(
        nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
    Invalidate();
}
