/*
 * Gives control bars their layout, borders, gripper, command routing and dragging. During layout a
 * shared rectangle is passed along with WM_SIZEPARENT, and a visible bar outside a dock bar cuts
 * its strip from it. m_pDockSite is the frame that lists the bar, m_pDockBar the dock bar that
 * holds it; both hold pointers back, so these links must be undone before the bar goes away. A
 * drag starts on the gripper and is settled when the button is released, by docking the bar or
 * floating it.
 */
#include "platform/afx/ControlBar.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    // Covers a bar destroyed without passing through OnDestroy, which sets both pointers to null
    // and so leaves nothing to do here.
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    if (m_pDockSite) {
        if (POSITION at = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(at);
    }
}

void CControlBar::addToFrame(CWnd* parent)
{
    // The parent may be the frame itself or a window inside one; in the second case the frame
    // above it is taken.
    CFrameWnd* frame = parent ? (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(parent)
                                                                            : parent->GetParentFrame())
                              : nullptr;
    m_pDockSite = frame;
    if (frame) {
        // WindowProc forwards unhandled commands to the owner, so this connects the bar's buttons
        // to the frame.
        SetOwner(frame);
        if (!frame->m_listControlBars.Find(this))
            frame->m_listControlBars.AddTail(this);
    }
}

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style & CBRS_ALL;
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    // A style of 0 stops dragging, since onGripper tests it.
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
    // Once docking was enabled the bar has a docking context for good; the drag state itself
    // lives in the bar.
    if (m_dwDockStyle && !m_pDockContext)
        m_pDockContext = this;
}

BOOL CControlBar::IsVisible() const
{
    return m_hWnd && (GetStyle() & WS_VISIBLE) != 0;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size;
    CRect inside;
    // Shrinking an empty rectangle leaves a negative size whose magnitude is the space taken by
    // the borders. With side margins of 6 and a gripper, left becomes 14 and right -6, so the
    // width is -20 and cx is 20.
    CalcInsideRect(inside, horizontal);
    size.cx = -inside.Width();
    size.cy = -inside.Height();
    // A very large length stands for all the room there is. OnSizeParent uses just the size across
    // the bar and takes the length from the shared rectangle.
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

// The requested length is ignored; here the mode merely selects the stretch and direction of the
// fixed layout.
CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL horizontal) const
{
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 1;
    // The margins are named for a horizontal bar and turn with it: in a vertical bar the top
    // margin lies on the left and the left margin at the top. The gripper takes 8 pixels at the
    // leading end in both cases.
    if (horizontal) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
        if (m_dwStyle & CBRS_GRIPPER)
            rect.left += 8;
    } else {
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
        if (m_dwStyle & CBRS_GRIPPER)
            rect.top += 8;
    }
}

// Leaves rect unchanged, so OnPaint can hand the same full area to DrawGripper.
void CControlBar::DrawBorders(CDC* dc, CRect& rect)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), light);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
}

void CControlBar::DrawGripper(CDC* dc, const CRect& rect)
{
    if (!(m_dwStyle & CBRS_GRIPPER))
        return;
    // Two raised lines along the bar's start.
    const bool horizontal = IsHorizontal();
    for (int line = 0; line < 2; ++line) {
        // The lines start at 2 and 5 and are 3 pixels wide, which ends them at the 8 pixels
        // CalcInsideRect keeps free.
        const int offset = 2 + line * 3;
        if (horizontal)
            dc->Draw3dRect(rect.left + offset, rect.top + 2, 3, rect.Height() - 4,
                ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        else
            dc->Draw3dRect(rect.left + 2, rect.top + offset, rect.Width() - 4, 3,
                ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    }
}

void CControlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    UpdateDialogControls(target, disableIfNoHandler);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        // The bar's own map first (its children's reflections included), then its frame.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        // The test against this prevents a bar that is its own owner from sending the message to
        // itself without end.
        if (CWnd* owner = GetOwner(); owner && owner != this)
            return owner->SendMessage(message, wParam, lParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CControlBar::PostNcDestroy()
{
    // Must stay the last step, as no member may be touched afterwards. Auto-deleting bars have to
    // be created with new.
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar takes no room, and one inside a dock bar is not placed here.
    if (!IsVisible() || m_pDockBar)
        return 0;
    const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const CSize size = CalcFixedLayout(layout->bStretch, horizontal);
    CRect place = layout->rect;
    // The bar takes its strip from one edge and leaves the rest to those that follow, so their
    // order decides the layout. With a rectangle from 0 to 600 and a height of 30, a top bar gets
    // 0 to 30 and leaves 30 to 600.
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        place.bottom = place.top + size.cy;
        layout->rect.top = place.bottom;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.top = place.bottom - size.cy;
        layout->rect.bottom = place.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        place.right = place.left + size.cx;
        layout->rect.left = place.right;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        place.left = place.right - size.cx;
        layout->rect.right = place.left;
    } else {
        return 0;
    }
    // Without bMove the rectangle still shrinks, which lets the caller measure the remaining room
    // without moving the bars.
    if (layout->bMove)
        MoveWindow(&place);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // wParam carries the choice of disabling items without a handler.
    if (IsVisible())
        if (CFrameWnd* target = GetDockingFrame())
            OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    CRect area;
    GetClientRect(&area);
    dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    // Tells the system that the background is done.
    return TRUE;
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    DrawBorders(&dc, area);
    DrawGripper(&dc, area);
}

void CControlBar::OnDestroy()
{
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    // Cleared so that the destructor does not unlink the bar a second time.
    m_pDockBar = nullptr;
    if (m_pDockSite) {
        if (POSITION at = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(at);
    }
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

bool CControlBar::onGripper(CPoint point) const
{
    // A bar can be dragged only if it has a gripper, allows docking and belongs to a frame.
    if (!(m_dwStyle & CBRS_GRIPPER) || !m_dwDockStyle || !m_pDockSite)
        return false;
    CRect area;
    GetClientRect(&area);
    // The vertical case also uses m_cxLeftBorder, because that margin lies at the top there, as in
    // CalcInsideRect.
    return IsHorizontal() ? point.x < area.left + m_cxLeftBorder + 8
                          : point.y < area.top + m_cxLeftBorder + 8;
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (!onGripper(point)) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    m_dragging = true;
    // With the capture, the release of the button arrives here even when the pointer has left the
    // bar.
    SetCapture();
}

void CControlBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_dragging) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    m_dragging = false;
    ::ReleaseCapture();
    CPoint screen = point;
    // The point arrives relative to the bar, while the frame's rectangle is in screen coordinates.
    ClientToScreen(&screen);
    CFrameWnd* frame = m_pDockSite;
    if (!frame)
        return;
    CRect frameArea;
    frame->GetWindowRect(&frameArea);
    const bool overFrame = frameArea.PtInRect(screen) != 0;
    // A floating bar dropped over the frame docks, and a docked one dropped outside floats. In the
    // other two cases the bar stays as it is.
    if (IsFloating() && overFrame)
        frame->DockControlBar(this);
    else if (!IsFloating() && !overFrame)
        FloatAt(screen);
}

void CControlBar::FloatAt(POINT screenPoint)
{
    CFrameWnd* frame = m_pDockSite;
    if (!frame || IsFloating())
        return;
    CMiniDockFrameWnd* mini = nullptr;
    // The frame may name its own class for floating frames. It is used only if it derives from
    // CMiniDockFrameWnd, which the cast depends on; otherwise, or if no object can be created, the
    // standard one serves.
    if (CRuntimeClass* wanted = frame->m_pFloatingFrameClass;
        wanted && wanted->IsDerivedFrom(RUNTIME_CLASS(CMiniDockFrameWnd)))
        mini = static_cast<CMiniDockFrameWnd*>(wanted->CreateObject());
    if (!mini)
        mini = new CMiniDockFrameWnd;
    // The frame deletes itself with its window, as frames do; one that never got a window does not.
    if (!mini->Create(frame, m_dwStyle)) {
        if (mini->m_hWnd)
            mini->DestroyWindow();
        else
            delete mini;
        return;
    }
    m_dwStyle |= CBRS_FLOATING;
    m_pFloatingFrame = mini;
    mini->m_wndDockBar.DockControlBar(this);
    // The mini frame takes its size from this layout, so the next call just moves and shows it.
    // The main frame is laid out last, to close the gap the bar left.
    mini->RecalcLayout();
    mini->SetWindowPos(nullptr, screenPoint.x, screenPoint.y, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    frame->RecalcLayout();
}
