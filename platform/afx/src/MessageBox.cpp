#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/standardcontrols.h"

namespace {

platform::afx::MessageBoxFunction messageBoxFunction = &::MessageBoxA;

} // namespace

void platform::afx::setMessageBoxFunction(MessageBoxFunction function)
{
    messageBoxFunction = function ? function : &::MessageBoxA;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    // Owned by the active window, else the main window, as a box about the program's state.
    HWND owner = ::GetActiveWindow();
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    CWinApp* app = AfxGetApp();
    if ((type & 0xF0) == 0)
        type |= (type & 0x0F) == MB_OK ? MB_ICONEXCLAMATION : MB_ICONQUESTION;
    return messageBoxFunction(owner, text, app ? app->m_pszAppName : nullptr, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}
