/*
 * Shows a status bar as a row of text panes kept in m_panes. SetIndicators rebuilds the row, while
 * SetPaneText and SetPaneInfo change one pane and ask for a repaint. OnPaint gets each pane's
 * place from GetItemRect, which works it out afresh from the widths and the client area, so no
 * rectangles are stored. OnUpdateCmdUI sends the panes through command updating, where PaneCmdUI
 * turns enabled and checked states into style bits. The window text messages read and write pane
 * 0.
 */
#include "platform/afx/ControlBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {

constexpr int kPaneGap = 2;
constexpr int kPaneMargin = 4;

// The pane's state as its command update sets it.
class PaneCmdUI : public CCmdUI {
public:
    explicit PaneCmdUI(CStatusBar& bar)
        : m_bar(bar)
    { }
    // Reads the pane's settings, changes one style bit and writes them back, so id, width and the
    // other bits survive. The start values matter because GetPaneInfo leaves its outputs alone for
    // a bad index.
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        UINT id = 0, style = 0;
        int width = 0;
        m_bar.GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        style = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        m_bar.SetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
    }
    // A checked command shows its pane with SBPS_POPOUT; the rest of the pane's settings are kept
    // as in Enable.
    void SetCheck(int check) override
    {
        UINT id = 0, style = 0;
        int width = 0;
        m_bar.GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        style = check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        m_bar.SetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
    }
    void SetText(LPCSTR text) override { m_bar.SetPaneText(static_cast<int>(m_nIndex), text); }

private:
    CStatusBar& m_bar;
};

// Measures in the same stock font that OnPaint draws with, so a pane sized by this width fits its
// text.
int textWidth(HWND window, const CString& text)
{
    HDC dc = ::GetDC(window);
    // The old font is put back before the context is released, as a context must not be given back
    // with another object selected.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size.cx;
}

} // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    // Without side borders the panes can use the full width of the bar.
    m_cxLeftBorder = m_cxRightBorder = 0;
    const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD;
    if (!CWnd::CreateEx(0, nullptr, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    addToFrame(parent);
    return TRUE;
}

// Replaces all panes, so texts and styles set earlier are lost. A pane's id is also the id of its
// string, whose width becomes the pane's width.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) {
            pane.text.LoadString(pane.id);
            pane.width = textWidth(m_hWnd, pane.text);
        } else {
            // A separator in first place becomes the borderless message area that takes the spare
            // width; a later one gets no style.
            pane.style = i == 0 ? SBPS_STRETCH | SBPS_NOBORDERS : 0;
        }
        m_panes.push_back(pane);
    }
    Invalidate();
    return TRUE;
}

// With update FALSE the text is stored but not yet repainted.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(index)].text = text;
    if (update && m_hWnd)
        Invalidate();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

// Gives the first pane with the id, or -1 when there is none.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    // The id is not drawn, so a change of it alone needs no repaint. Command updates write the
    // same values again and again, and this test keeps them from repainting each time.
    const bool changed = pane.style != style || pane.width != width;
    pane.id = id;
    pane.style = style;
    pane.width = width;
    if (changed && m_hWnd)
        Invalidate();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

// For a client area of 300 and panes "stretch" and 30 wide, the inner area runs from 2 to 298 and
// the fixed part is 30 + 8 + 2 = 40. The first pane gets 296 - 40 = 256, from 2 to 258, and the
// second 38, from 260 to 298. An unknown index gives an empty rectangle.
void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(kPaneGap, kPaneGap);
    int fixed = 0;
    for (const Pane& pane : m_panes)
        fixed += (pane.style & SBPS_STRETCH) ? 0 : pane.width + 2 * kPaneMargin + kPaneGap;
    int x = area.left;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[static_cast<size_t>(i)];
        // The lower limit of 0 keeps a stretching pane from a negative width when the fixed panes
        // need more than the bar has.
        const int width
            = (pane.style & SBPS_STRETCH) ? std::max(0, area.Width() - fixed) : pane.width + 2 * kPaneMargin;
        if (i == index) {
            *rect = CRect(x, area.top, x + width, area.bottom);
            return;
        }
        x += width + kPaneGap;
    }
    *rect = CRect();
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    TEXTMETRICA metrics = {};
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // A font height of 13 gives 13 + 4 + 4 = 21 plus the borders. The width 32767 stands for as
    // much as there is.
    return CSize(stretch ? 32767 : 0, metrics.tmHeight + 2 * kPaneGap + 4 + m_cyTopBorder + m_cyBottomBorder);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    PaneCmdUI state(*this);
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        // The index is the pane's position, which PaneCmdUI uses to find the pane; the id is what
        // the handler is looked up by.
        state.m_nID = m_panes[state.m_nIndex].id;
        state.DoUpdate(target, FALSE); // panes stay as they are without a handler
    }
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    dc.FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(&dc, area);
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[static_cast<size_t>(i)];
        CRect rect;
        GetItemRect(i, &rect);
        // The border is drawn before the disabled test, so a pane that is off keeps its frame and
        // loses only its text.
        if (!(pane.style & SBPS_NOBORDERS))
            dc.Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        if (pane.style & SBPS_DISABLED)
            continue; // an indicator that is off shows nothing
        rect.DeflateRect(kPaneMargin, 1);
        dc.DrawText(pane.text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The font the context came with is selected again before the CPaintDC ends.
    if (oldFont)
        dc.SelectObject(oldFont);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    // Text can be set before any indicators exist, so a single stretching pane is made to hold it.
    if (GetCount() == 0)
        m_panes.push_back(Pane{ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0, CString(), false});
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const CString text = GetPaneText(0);
    const auto size = static_cast<int>(wParam);
    if (size <= 0 || !lParam)
        return 0;
    // One byte is held back for the terminator: "Ready" into a buffer of 4 gives "Rea" and returns
    // 3.
    const int copied = std::min(text.GetLength(), size - 1);
    std::copy_n(text.GetString(), copied, reinterpret_cast<char*>(lParam));
    reinterpret_cast<char*>(lParam)[copied] = '\0';
    return copied;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return GetPaneText(0).GetLength();
}
