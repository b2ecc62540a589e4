/*
 * Wraps the system's open and save dialogs in a class whose virtual handlers hear the dialog's
 * notifications. The constructor fills m_ofn with pointers into buffers the object owns, DoModal
 * runs the dialog, and the hook ties the dialog's window to the object and forwards what it
 * reports. Afterwards the path getters read the result out of the same buffer. The calls that talk
 * to the running dialog do nothing until the hook window is attached.
 */
#include "platform/afx/FileDialog.h"

#include "platform/pathparts.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// A multiple selection returns the folder and every chosen name in this one buffer, hence far more
// room than one path needs.
constexpr size_t kFileBufferSize = 64 * 1024;
constexpr size_t kTitleBufferSize = 256;

// The dialog whose layer function is starting, until its hook first hears from it.
thread_local CFileDialog* starting = nullptr;

// The name after the last separator of a path.
const char* nameOf(const char* path)
{
    // The name is the end of the path, so it ends where the path does.
    return platform::SplitPath(path).name.data();
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags,
    LPCSTR filter, CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent)
    , m_bOpenFileDialog(openFileDialog)
    , m_strFilter(filter)
    , m_file(kFileBufferSize, '\0')
    , m_fileTitle(kTitleBufferSize, '\0')
    , m_defaultExtension(defaultExtension)
{
    // "Text|*.txt|All|*.*||" becomes "Text\0*.txt\0All\0*.*\0\0".
    for (int i = 0; i < m_strFilter.GetLength(); ++i)
        if (m_strFilter[i] == '|')
            m_strFilter.SetAt(i, '\0');
    // The buffer starts zeroed and its last byte is never written, so a name that is too long is
    // cut but still terminated.
    if (fileName)
        std::strncpy(m_file.data(), fileName, m_file.size() - 1);

    // The Explorer style together with the hook flag is what makes the dialog send its CDN_
    // notifications to hookProc.
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    // From here on m_ofn points into this object's members, so they must stay alive and unmoved
    // while m_ofn is in use. An empty filter or extension is passed as null, which means none.
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.lpstrFileTitle = m_fileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_fileTitle.size());
    m_ofn.lpstrDefExt = m_defaultExtension.IsEmpty() ? nullptr : m_defaultExtension.GetString();
    m_ofn.lpfnHook = &CFileDialog::hookProc;
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = modalOwner();
    // The hook receives only a window handle, so this per-thread pointer tells it which object is
    // starting. The hook clears it on its first message; clearing it again after the call covers a
    // dialog that ended before the hook ran.
    starting = this;
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    starting = nullptr;
    detachHookWindow();
    // A failure to show the dialog also comes back as IDCANCEL.
    return chosen ? IDOK : IDCANCEL;
}

// Finds the object through the permanent window map. On the first message the window is not there
// yet, so the starting object is taken and attached, and later messages find it directly.
UINT_PTR CFileDialog::hookProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    auto* dialog = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(window));
    if (!dialog && starting) {
        dialog = starting;
        starting = nullptr;
        dialog->attachHookWindow(window);
    }
    if (!dialog)
        return 0;
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // These codes count downwards from CDN_FIRST, so the upper bound is the first code and the
        // lower bound the last. Only inside this range may lParam be read as an OFNOTIFY.
        if (!header || header->code > CDN_FIRST || header->code < CDN_INCLUDEITEM)
            return 0;
        const LRESULT result = dialog->handleNotify(*reinterpret_cast<const OFNOTIFY*>(lParam));
        ::SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        // A dialog procedure's return value only says whether the message was handled; the answer
        // itself is what was stored in DWLP_MSGRESULT.
        return result != 0;
    }
    // The last message a window receives, so the object lets go of the handle before it becomes
    // invalid.
    case WM_NCDESTROY:
        dialog->detachHookWindow();
        return 0;
    default:
        return 0;
    }
}

LRESULT CFileDialog::handleNotify(const OFNOTIFY& notify)
{
    switch (notify.hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return 0;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return 0;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return 0;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return 0;
    case CDN_FILEOK:
        // A nonzero answer keeps the dialog open, so OnFileNameOK returns TRUE to refuse the
        // chosen name.
        return OnFileNameOK() ? 1 : 0;
    default:
        return 0;
    }
}

// The CDM_ messages must go to the dialog itself, not to the hook's child window.
HWND CFileDialog::dialogWindow() const
{
    // The hook's window is a child of the layer's dialog, or that dialog itself.
    if (m_hWnd && (::GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD))
        return ::GetParent(m_hWnd);
    return m_hWnd;
}

CString CFileDialog::GetPathName() const
{
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0)
        return CString(m_ofn.lpstrFile);
    // With multiple selection the buffer may begin with a bare folder, so the first full path is
    // put together by the iterator.
    POSITION position = GetStartPosition();
    return position ? GetNextPathName(position) : CString();
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    return CString(nameOf(path.GetString()));
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    // Only the last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// The position is a pointer into the result buffer, so it is good only until that buffer is filled
// again. Null means nothing was chosen.
POSITION CFileDialog::GetStartPosition() const
{
    if (!m_ofn.lpstrFile || *m_ofn.lpstrFile == '\0')
        return nullptr;
    return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

// For "/home\0a.txt\0b.txt\0\0" the first call starts at the folder, steps to "a.txt", returns
// "/home/a.txt" and leaves the position on "b.txt". The second returns "/home/b.txt", finds the
// closing empty name and sets the position to null.
CString CFileDialog::GetNextPathName(POSITION& position) const
{
    // One name: "path\0\0". Several: "folder\0name\0name\0\0".
    const char* buffer = m_ofn.lpstrFile;
    const char* current = reinterpret_cast<const char*>(position);
    if (!buffer || !current) {
        position = nullptr;
        return CString();
    }
    const char* afterFolder = buffer + std::strlen(buffer) + 1;
    const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && *afterFolder != '\0';
    if (!several) {
        position = nullptr;
        return CString(buffer);
    }
    if (current == buffer)
        current = afterFolder;
    const char* next = current + std::strlen(current) + 1;
    position = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    CString path(buffer);
    // A root folder already ends in a separator, and a second one would give "//a.txt".
    if (path.IsEmpty() || path[path.GetLength() - 1] != '/')
        path += '/';
    path += current;
    return path;
}

CString CFileDialog::GetFolderPath() const
{
    CString folder;
    const HWND dialog = dialogWindow();
    if (!dialog)
        return folder;
    // The first call passes no buffer and only asks for the length; the second fetches the text.
    const auto length = static_cast<int>(::SendMessageA(dialog, CDM_GETFOLDERPATH, 0, 0));
    if (length <= 0)
        return folder;
    ::SendMessageA(dialog, CDM_GETFOLDERPATH, static_cast<WPARAM>(length + 1),
        reinterpret_cast<LPARAM>(folder.GetBuffer(length)));
    folder.ReleaseBuffer();
    return folder;
}

// Has no effect before the dialog's window exists, so OnInitDone is the earliest handler from
// which to call it.
void CFileDialog::SetControlText(int id, LPCSTR text)
{
    if (const HWND dialog = dialogWindow())
        ::SendMessageA(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id)
{
    if (const HWND dialog = dialogWindow())
        ::SendMessageA(dialog, CDM_HIDECONTROL, static_cast<WPARAM>(id), 0);
}

// Changes the running dialog only. The extension given to the constructor applies again at the
// next DoModal.
void CFileDialog::SetDefExt(LPCSTR extension)
{
    if (const HWND dialog = dialogWindow())
        ::SendMessageA(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(extension));
}
