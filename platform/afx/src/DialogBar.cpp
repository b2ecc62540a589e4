/*
 * Creates a control bar from a dialog template and reports its size to the frame's layout. Create
 * ties the window to the object during creation, so WM_INITDIALOG already fills the controls, then
 * makes it a child of the frame and measures it. That measured size is the basis of each later
 * layout answer.
 */
#include "platform/afx/ControlBar.h"

#include "CreationHook.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/Exceptions.h"
#include "platform/userresources.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BEGIN_MESSAGE_MAP(CDialogBar, CControlBar)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

INT_PTR dialogBarProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id)
{
    m_dwStyle = style & CBRS_ALL;
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    HWND window = nullptr;
    {
        const WndCreationHook creation(this);
        window = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId),
            parent ? parent->m_hWnd : nullptr, &dialogBarProc, 0);
    }
    if (!window || m_hWnd != window)
        return FALSE;
    // The bar is a child of its frame whatever its template says; it shows as `style` asks.
    ModifyStyle(WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_CHILD | (style & WS_VISIBLE));
    ::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr);
    SetDlgCtrlID(static_cast<int>(id));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    addToFrame(parent);
    return TRUE;
}

// When stretched, the bar keeps its own thickness and asks for 32767 along the edge: a bar 200 by
// 30 answers 32767 by 30 horizontally and 200 by 32767 vertically.
CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    if (!stretch)
        return m_sizeDefault;
    return horizontal ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

LRESULT CDialogBar::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialogBar::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CException* e) {
        // Unlike CDialog, the bar shows no message of its own here; the caller sees only FALSE.
        e->Delete();
    }
    return FALSE;
}
