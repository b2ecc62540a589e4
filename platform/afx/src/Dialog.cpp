/*
 * Runs dialogs built from resource templates, modeless through Create and modal through DoModal.
 * Both go through createFromTemplate, which ties the new window to the object early enough for it
 * to receive WM_INITDIALOG, where OnInitDialog fills the controls. DoModal disables the owner and
 * pumps messages itself until EndDialog stores a result in m_nModalResult, where -1 means still
 * running. OnOK saves the controls through UpdateData first and ends the dialog only if that
 * succeeds.
 */
#include "platform/afx/Dialog.h"

#include "CreationHook.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/WinApp.h"
#include "platform/userdisplay.h"
#include "platform/userresources.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// The dialog procedure of every dialog an object holds: the object's window procedure has
// seen each message already, so the dialog manager's defaults apply.
INT_PTR afxDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// A numeric id travels in the low 16 bits of the pointer, so id 101 shifts to 0, while the address
// of a real string does not.
bool isIntResource(LPCSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOKCommand)
ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId))
    , m_pParentWnd(parent)
    , m_nIDHelp(templateId)
{ }

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_pParentWnd(parent)
{
    // A name given as text is copied, so the caller's buffer need not outlive the constructor. An
    // id is no string and must not be read as one.
    if (templateName && !isIntResource(templateName)) {
        m_templateNameStore = templateName;
        m_lpszTemplateName = m_templateNameStore.c_str();
    } else {
        m_lpszTemplateName = templateName;
    }
}

BOOL CDialog::createFromTemplate(HWND owner)
{
    if (m_hWnd || !m_lpszTemplateName)
        return FALSE;
    HWND window = nullptr;
    {
        // The hook is confined to this block so that it covers the creation of this window and no
        // later one.
        const WndCreationHook creation(this);
        window = ::CreateDialogParamA(AfxGetResourceHandle(), m_lpszTemplateName, owner, &afxDialogProc, 0);
    }
    // The handles agree only if the hook really gave the window to this object.
    return window != nullptr && m_hWnd == window;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_lpszTemplateName = MAKEINTRESOURCEA(templateId);
    m_nIDHelp = templateId;
    return Create(m_lpszTemplateName, parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    if (parent)
        m_pParentWnd = parent;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    return createFromTemplate(owner);
}

INT_PTR CDialog::DoModal()
{
    // The owner is the parent, else the active window; always a top-level window.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        ::EnableWindow(owner, FALSE);

    // Both must be set before the window exists: OnInitDialog may already call EndDialog, which
    // stores its result only while m_inModalLoop is true.
    m_nModalResult = -1;
    m_inModalLoop = true;
    if (!createFromTemplate(owner)) {
        m_inModalLoop = false;
        if (ownerWasEnabled)
            ::EnableWindow(owner, TRUE);
        return -1;
    }
    // A result at this point means the dialog ended itself during creation; it is then never shown
    // and the loop below is skipped.
    if (m_nModalResult == -1) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        char caption[256] = {};
        ::GetWindowTextA(m_hWnd, caption, sizeof caption);
        const int templateId = isIntResource(m_lpszTemplateName)
            ? static_cast<int>(reinterpret_cast<uintptr_t>(m_lpszTemplateName))
            : 0;
        platform::user::display().modalLoopStarted(
            platform::user::ModalKind::Dialog, m_hWnd, templateId, caption);
    }
    MSG msg = {};
    while (m_nModalResult == -1 && m_hWnd) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (!got) {
            // The program is ending, or nothing more can ever arrive: the dialog is cancelled.
            if (msg.message == WM_QUIT && msg.wParam != 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            if (m_nModalResult == -1)
                m_nModalResult = IDCANCEL;
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    m_inModalLoop = false;
    // The owner is enabled before the dialog is destroyed. Otherwise Windows, unable to activate a
    // disabled window, could bring some other program to the front.
    if (ownerWasEnabled && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    const INT_PTR result = m_nModalResult;
    if (m_hWnd)
        DestroyWindow();
    if (ownerWasEnabled && ::IsWindow(owner))
        ::SetActiveWindow(owner);
    return result;
}

// Inside DoModal the window is only hidden and the result stored; the loop notices the result and
// DoModal destroys the window. This lets handlers go on using the dialog after the call.
void CDialog::EndDialog(int result)
{
    if (m_inModalLoop) {
        m_nModalResult = result;
        ::ShowWindow(m_hWnd, SW_HIDE);
    } else {
        ::EndDialog(m_hWnd, result);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// CUserException has to be caught before its base class, or the user would get a second message.
// The exceptions are heap objects, so each handler releases its own with Delete. A FALSE result
// keeps the dialog open in OnOK.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete(); // already told to the user
    } catch (CException* e) {
        char message[256] = {};
        if (e->GetErrorMessage(message, sizeof message))
            AfxMessageBox(message, MB_ICONEXCLAMATION);
        e->Delete();
    }
    return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Tab, Enter, Escape and the arrow keys are handled by IsDialogMessageA. TRUE tells the modal
    // loop not to dispatch the message a second time.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && ::IsDialogMessageA(m_hWnd, msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // TRUE marks the first argument as a window handle. With FALSE, as in the two methods below,
    // it is a direction: 0 for the next control, 1 for the previous.
    if (control)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::NextDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 0, FALSE);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, FALSE);
}
