#include "platform/afx/ToolBar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// A button's command user interface: enabled and checked states of the control's button.
class ButtonCmdUI : public CCmdUI {
public:
    explicit ButtonCmdUI(CToolBar& bar)
        : m_bar(bar)
    { }
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        const UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex));
        m_bar.SetButtonStyle(
            static_cast<int>(m_nIndex), on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    void SetCheck(int check) override
    {
        UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1)
            style |= TBBS_CHECKED;
        else if (check == 2)
            style |= TBBS_INDETERMINATE;
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(LPCSTR) override { }

private:
    CToolBar& m_bar;
};

UINT styleOf(const TBBUTTON& button)
{
    return button.fsStyle | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 16);
}

} // namespace

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    m_cxLeftBorder = borders.left;
    m_cyTopBorder = borders.top;
    m_cxRightBorder = borders.right;
    m_cyBottomBorder = borders.bottom;
    const DWORD windowStyle
        = (style & ~CBRS_ALL) | controlStyle | WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    m_toolBarCtrl.m_hWnd = m_hWnd;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    addToFrame(parent);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        button.fsState = TBSTATE_ENABLED;
        if (ids[i] == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            button.idCommand = static_cast<int>(ids[i]);
            button.iBitmap = image++;
            button.iString = -1;
        }
        if (!SendMessage(TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    return TRUE;
}

bool CToolBar::getButton(int index, TBBUTTON& button) const
{
    return SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) != 0;
}

void CToolBar::setButton(int index, const TBBUTTON& button)
{
    TBBUTTON current;
    if (!getButton(index, current))
        return;
    if (current.idCommand == button.idCommand && current.fsStyle == button.fsStyle
        && current.iBitmap == button.iBitmap) {
        if (current.fsState != button.fsState)
            SendMessage(TB_SETSTATE, static_cast<WPARAM>(button.idCommand), MAKELONG(button.fsState, 0));
        return;
    }
    // Any other difference replaces the button.
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
}

int CToolBar::CommandToIndex(UINT id) const
{
    const auto count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        if (getButton(i, button) && static_cast<UINT>(button.idCommand) == id)
            return i;
    }
    return -1;
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button;
    return getButton(index, button) ? static_cast<UINT>(button.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    *rect = CRect();
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button;
    return getButton(index, button) ? styleOf(button) : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTON button;
    if (!getButton(index, button))
        return;
    button.fsStyle = static_cast<BYTE>(LOWORD(style));
    button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    setButton(index, button);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button;
    if (!getButton(index, button)) {
        id = style = 0;
        image = 0;
        return;
    }
    id = static_cast<UINT>(button.idCommand);
    style = styleOf(button);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTON button;
    if (!getButton(index, button))
        return;
    button.idCommand = static_cast<int>(id);
    button.iBitmap = image;
    button.fsStyle = static_cast<BYTE>(LOWORD(style));
    button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    setButton(index, button);
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size;
    const auto count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        CRect item;
        GetItemRect(i, &item);
        size.cx = std::max<LONG>(size.cx, item.right);
        size.cy = std::max<LONG>(size.cy, item.bottom);
    }
    CRect inside;
    CalcInsideRect(inside, horizontal);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    if (stretch && horizontal)
        size.cx = 32767;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    ButtonCmdUI state(*this);
    state.m_nIndexMax = static_cast<UINT>(SendMessage(TB_BUTTONCOUNT));
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button;
        if (!getButton(static_cast<int>(state.m_nIndex), button) || (button.fsStyle & TBSTYLE_SEP))
            continue; // separators, and the controls some of them carry, keep their state
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
    UpdateDialogControls(target, disableIfNoHandler);
}
