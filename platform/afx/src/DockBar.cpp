/*
 * Keeps the control bars docked at one edge of a frame and stacks them there. DockControlBar and
 * RemoveControlBar maintain the ordered list m_arrBars and the optional thicknesses in
 * m_requested. When the frame sends WM_SIZEPARENT, the dock bar adds up the thickness of its
 * visible bars, cuts that strip from the free rectangle and, if asked to move, places each bar
 * inside it.
 */
#include "platform/afx/ControlBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    // The CBRS bits share the argument with the window style and are removed, so that Windows does
    // not read them as window styles.
    const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (!CWnd::CreateEx(0, nullptr, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    addToFrame(parent);
    return TRUE;
}

void CDockBar::DockControlBar(CControlBar* bar, LPCRECT rect)
{
    // A bar belongs to one dock bar at a time, so it leaves the old one first. Docking it again
    // here keeps its place in the order.
    if (bar->m_pDockBar && bar->m_pDockBar != this)
        bar->m_pDockBar->RemoveControlBar(bar);
    if (std::find(m_arrBars.begin(), m_arrBars.end(), bar) == m_arrBars.end())
        m_arrBars.push_back(bar);
    bar->m_pDockBar = this;
    // The bar takes this edge's alignment.
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY);
    ::SetParent(bar->m_hWnd, m_hWnd);
    const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // Only the size across the edge counts: a rectangle 300 wide and 40 high asks for 40 at a
    // horizontal edge and 300 at a vertical one. Without a rectangle, or with an empty one, any
    // older request is dropped and the bar's own size applies.
    const int asked = rect ? (horizontal ? rect->bottom - rect->top : rect->right - rect->left) : 0;
    std::erase_if(m_requested, [bar](const auto& entry) { return entry.first == bar; });
    if (asked > 0)
        m_requested.emplace_back(bar, asked);
}

// Both lists hold plain pointers, so the bar must leave both. Its window, parent and alignment are
// not changed here.
void CDockBar::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_arrBars, bar);
    std::erase_if(m_requested, [bar](const auto& entry) { return entry.first == bar; });
    if (bar->m_pDockBar == this)
        bar->m_pDockBar = nullptr;
}

// Hidden bars take no room. Two visible bars 26 and 40 high at a horizontal edge add 66 to cy; cx
// is not touched.
CSize CDockBar::CalcFixedLayout(BOOL, BOOL horizontal)
{
    CSize size;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        const auto asked = std::find_if(
            m_requested.begin(), m_requested.end(), [bar](const auto& entry) { return entry.first == bar; });
        const CSize wanted = bar->CalcFixedLayout(TRUE, horizontal);
        if (horizontal)
            size.cy += asked != m_requested.end() ? asked->second : wanted.cy;
        else
            size.cx += asked != m_requested.end() ? asked->second : wanted.cx;
    }
    return size;
}

// layout->rect is the space still free, and each branch shrinks it for whoever is asked next. With
// top = 0 and bars 66 high in all, a top dock bar takes 0 to 66 and leaves top = 66.
LRESULT CDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const CSize size = CalcFixedLayout(TRUE, horizontal);
    CRect place = layout->rect;
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        place.bottom = place.top + size.cy;
        layout->rect.top = place.bottom;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.top = place.bottom - size.cy;
        layout->rect.bottom = place.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        place.right = place.left + size.cx;
        layout->rect.left = place.right;
    } else {
        place.left = place.right - size.cx;
        layout->rect.right = place.left;
    }
    // Without bMove the caller only wants the remaining space; the rectangle is already reduced
    // and no window moves.
    if (!layout->bMove)
        return 0;
    MoveWindow(&place);
    // One row (or column) per visible bar, in docking order.
    int at = 0;
    for (CControlBar* bar : m_arrBars) {
        if (!bar->IsVisible())
            continue;
        const auto asked = std::find_if(
            m_requested.begin(), m_requested.end(), [bar](const auto& entry) { return entry.first == bar; });
        const CSize wanted = bar->CalcFixedLayout(TRUE, horizontal);
        // Chosen by the same rule as in CalcFixedLayout, so that the bars together fill exactly
        // the strip taken above. Change both together.
        const int extent = asked != m_requested.end() ? asked->second : (horizontal ? wanted.cy : wanted.cx);
        // The bar settles its buttons (and what they carry) for this edge before it moves.
        const DWORD edge = GetDlgCtrlID() == static_cast<int>(AFX_IDW_DOCKBAR_FLOAT)
            ? (horizontal ? LM_HORZ : 0) | LM_MRUWIDTH
            : (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
        bar->CalcDynamicLayout(-1, edge | LM_COMMIT);
        if (horizontal)
            bar->MoveWindow(0, at, place.Width(), extent);
        else
            bar->MoveWindow(at, 0, extent, place.Height());
        at += extent;
    }
    return 0;
}
