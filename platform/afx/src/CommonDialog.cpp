/*
 * Finds an owner window for the system's dialogs and attaches the object to the dialog's hook
 * window when one is supplied.
 */
#include "platform/afx/CommonDialog.h"

#include "platform/afx/WinApp.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* parent)
    : CDialog(static_cast<LPCSTR>(nullptr), parent)
{ }

HWND CCommonDialog::modalOwner() const
{
    // The given parent comes first, then the active window, then the main one. The top-level
    // ancestor is used because a modal dialog disables its owner.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    return owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
}

void CCommonDialog::attachHookWindow(HWND window)
{
    if (!m_hWnd && window)
        Attach(window);
}

void CCommonDialog::detachHookWindow()
{
    if (m_hWnd)
        Detach();
}
