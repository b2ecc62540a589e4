/*
 * Provides the floating frame around a sizing bar, which draws its own caption and border. Create
 * builds a mini frame with a dock bar inside, and the message handlers then look for a sizing bar
 * in it through sizingBar(). Without one they leave the work to the base class. The style bit
 * MFS_4THICKFRAME doubles as state: while it is set the frame still has its own caption, and the
 * first position change with a sizing bar present clears it.
 */
#include "controls/SizingBarDockFrame.h"

#include "platform/afx/Menu.h"

IMPLEMENT_DYNAMIC(CSizingBar, CControlBar)
IMPLEMENT_DYNCREATE(CSizingBarDockFrame, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CSizingBarDockFrame, CMiniDockFrameWnd)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_WINDOWPOSCHANGING()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The room a frame's border takes on each side around a sizing bar's own client area.
constexpr int kBorderAllowance = 4;

} // namespace

BOOL CSizingBarDockFrame::Create(CWnd* parent, DWORD barStyle)
{
    // Marks a layout as already running while the frame is half built; each way out of the
    // function has to clear it again.
    m_bInRecalcLayout = TRUE;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_BLOCKSYSMENU | MFS_4THICKFRAME | MFS_SYNCACTIVE
        | FWS_SNAPTOBARS;
    if (!(barStyle & CBRS_SIZE_DYNAMIC))
        style |= MFS_MOVEFRAME;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, rectDefault, parent)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    CString hide;
    if (hide.LoadString(AFX_IDS_HIDE))
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            // The entry is replaced by one with the same command, so choosing "hide" still sends
            // SC_CLOSE.
            menu->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
            menu->AppendMenu(MF_STRING, SC_CLOSE, hide);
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

CSizingBar* CSizingBarDockFrame::sizingBar() const
{
    // Walks from the frame to its first child, the dock bar, and on to that window's first child.
    // Null comes back if a step finds no window, or if the bar is of another class.
    HWND dockBar = m_hWnd ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr;
    HWND first = dockBar ? ::GetWindow(dockBar, GW_CHILD) : nullptr;
    CWnd* bar = first ? CWnd::FromHandlePermanent(first) : nullptr;
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CSizingBar)))
        return nullptr;
    return static_cast<CSizingBar*>(bar);
}

void CSizingBarDockFrame::OnSize(UINT type, int cx, int cy)
{
    // Remembers the floating size once the frame has given up its caption. A client area of 196 by
    // 96 is stored as 200 by 100, provided that is not below the bar's minimum.
    if (CSizingBar* bar = sizingBar(); bar && !(GetStyle() & MFS_4THICKFRAME) && bar->IsVisible()
        && cx + kBorderAllowance >= bar->m_szMinFloat.cx && cy + kBorderAllowance >= bar->m_szMinFloat.cy)
        bar->m_szFloat = CSize(cx + kBorderAllowance, cy + kBorderAllowance);
    CMiniDockFrameWnd::OnSize(type, cx, cy);
}

void CSizingBarDockFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CMiniDockFrameWnd::OnGetMinMaxInfo(info);
    if (CSizingBar* bar = sizingBar()) {
        // The reverse of the sum in OnSize: the allowance comes off the minimum, then the real
        // thick border is added for the tracking size.
        CRect least(0, 0, bar->m_szMinFloat.cx - kBorderAllowance, bar->m_szMinFloat.cy - kBorderAllowance);
        ::AdjustWindowRectEx(&least, WS_THICKFRAME, FALSE, GetExStyle());
        info->ptMinTrackSize = POINT{least.Width(), least.Height()};
    }
}

void CSizingBarDockFrame::OnWindowPosChanging(WINDOWPOS* position)
{
    if (GetStyle() & MFS_4THICKFRAME)
        if (CSizingBar* bar = sizingBar()) {
            // The bar draws its own caption and frame: this frame gives up its own once.
            position->flags |= SWP_NOSIZE;
            if (bar->m_pDockBar)
                bar->m_pDockBar->ModifyStyle(0, WS_CLIPCHILDREN);
            ModifyStyle(MFS_4THICKFRAME | WS_SYSMENU | WS_CAPTION, 0);
            DelayRecalcLayout();
            // Posted rather than sent, so the bar redraws its frame after this position change is
            // through.
            bar->PostMessage(WM_NCPAINT);
        }
    Default();
}

void CSizingBarDockFrame::OnNcLButtonDown(UINT hit, CPoint point)
{
    // Caption and close hits go on to the base class, which handles dragging and closing.
    if (sizingBar() && hit != static_cast<UINT>(HTCAPTION) && hit != static_cast<UINT>(HTCLOSE)) {
        Default(); // the window system sizes the frame by its border
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDown(hit, point);
}
