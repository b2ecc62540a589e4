/*
 * Shows message boxes through one replaceable function pointer that the text form of AfxMessageBox
 * and CWnd::MessageBox both call. The string-id form loads its text and goes on to the text form,
 * and CException::ReportError picks between the two by what the exception can tell. A box with no
 * caption of its own takes the application's name when there is an application.
 */
#include "platform/afx/Exceptions.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/standardcontrols.h"

namespace {

platform::afx::MessageBoxFunction messageBoxFunction = &::MessageBoxA;

} // namespace

void platform::afx::setMessageBoxFunction(MessageBoxFunction function)
{
    // Null puts the system's own box back.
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
    // With no icon bits set, the buttons choose the icon: MB_OK gets the exclamation mark, while
    // MB_YESNO (0x04) becomes 0x24 with the question mark.
    if ((type & 0xF0) == 0)
        type |= (type & 0x0F) == MB_OK ? MB_ICONEXCLAMATION : MB_ICONQUESTION;
    return messageBoxFunction(owner, text, app ? app->m_pszAppName : nullptr, type);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    if (!caption)
        if (CWinApp* app = AfxGetApp())
            caption = app->m_pszAppName;
    return messageBoxFunction(m_hWnd, text, caption, type);
}

int CException::ReportError(UINT type, UINT messageId)
{
    char message[512] = {};
    if (GetErrorMessage(message, sizeof message))
        return AfxMessageBox(message, type);
    if (messageId != 0)
        return AfxMessageBox(messageId, type);
    return AfxMessageBox("No error message is available.", type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}
