#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"

namespace {

int answerFirstButton(HWND, LPCSTR, LPCSTR, UINT type)
{
    switch (type & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

platform::afx::MessageBoxFunction messageBoxFunction = &answerFirstButton;

} // namespace

void platform::afx::setMessageBoxFunction(MessageBoxFunction function)
{
    messageBoxFunction = function ? function : &answerFirstButton;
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
