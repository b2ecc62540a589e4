/*
 * A file dialog that copes with selections longer than the buffer it was given. On each change of
 * the file name it measures the text and, if needed, keeps names and folder in buffers of its own.
 * DoModal then turns the buffer-too-small error into success, and the position methods walk these
 * names, or leave the work to the base class when there are none.
 */
#include "controls/FilePathEdit.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFilePathDialog, CFileDialog)

CFilePathDialog::CFilePathDialog(
    BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parent, 0)
{ }

void CFilePathDialog::freeBuffers()
{
    m_folder.clear();
    m_names.clear();
    m_bNamesConverted = FALSE;
}

INT_PTR CFilePathDialog::DoModal()
{
    // Names left from an earlier run could otherwise pass for this run's result.
    freeBuffers();
    const INT_PTR result = CFileDialog::DoModal();
    // Names too many for the dialog's buffer are still in ours.
    if (result == IDCANCEL && ::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL && HasOwnBuffers())
        return IDOK;
    return result;
}

void CFilePathDialog::OnInitDone()
{
    SetControlText(IDOK, "OK");
    CFileDialog::OnInitDone();
}

void CFilePathDialog::OnFileNameChange()
{
    // The CDM messages are answered by the real dialog, which is the parent of the hook's child
    // window.
    const HWND dialog = ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd;
    char probe[1] = {};
    // One byte cannot hold the text; the call is made for its return value, the size needed. A
    // negative result counts as 0.
    const auto specLength = static_cast<size_t>(
        std::max<LRESULT>(0, ::SendMessageA(dialog, CDM_GETSPEC, 1, reinterpret_cast<LPARAM>(probe))));
    const auto folderLength = static_cast<size_t>(
        std::max<LRESULT>(0, ::SendMessageA(dialog, CDM_GETFOLDERPATH, 1, reinterpret_cast<LPARAM>(probe))));
    // With nMaxFile 260, lengths of 250 and 20 make 270 and the own buffers are filled; 230 and 20
    // fit, and they are dropped.
    if (m_ofn.nMaxFile < specLength + folderLength) {
        m_bNamesConverted = FALSE;
        // One zero more than the text needs: the converted list ends with two.
        m_names.assign(specLength + 2, '\0');
        m_folder.assign(folderLength + 1, '\0');
        ::SendMessageA(dialog, CDM_GETSPEC, specLength + 1, reinterpret_cast<LPARAM>(m_names.data()));
        ::SendMessageA(
            dialog, CDM_GETFOLDERPATH, folderLength + 1, reinterpret_cast<LPARAM>(m_folder.data()));
    } else {
        freeBuffers();
    }
    CFileDialog::OnFileNameChange();
}

POSITION CFilePathDialog::GetStartPosition()
{
    if (!HasOwnBuffers())
        return CFileDialog::GetStartPosition();
    // Converted once only: a second pass would read a b\0c\0\0 just up to the first zero and lose
    // c.
    if (!m_bNamesConverted) {
        // "a b" "c" becomes a b\0c\0\0; a text without quotes is one name.
        const std::string text(m_names.data());
        std::vector<char> names;
        if (text.find('"') == std::string::npos) {
            names.assign(text.begin(), text.end());
            names.push_back('\0');
        } else {
            for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at)) {
                const size_t end = text.find('"', at + 1);
                // Without a closing quote the rest of the text is the last name.
                const std::string name
                    = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
                if (!name.empty()) {
                    names.insert(names.end(), name.begin(), name.end());
                    names.push_back('\0');
                }
                if (end == std::string::npos)
                    break;
                at = end + 1;
            }
        }
        names.push_back('\0');
        // The list is never longer than the quoted text it came from.
        std::memcpy(m_names.data(), names.data(), std::min(names.size(), m_names.size()));
        m_bNamesConverted = TRUE;
    }
    return *m_names.data() ? reinterpret_cast<POSITION>(m_names.data()) : nullptr;
}

// The position points into m_names, so it holds only until the buffers are refilled or freed. With
// folder /x and the list a b\0c\0\0, the first call returns /x/a b and moves on to c; the second
// returns /x/c, meets the closing zero and sets the position to null.
CString CFilePathDialog::GetNextPathName(POSITION& position)
{
    if (!HasOwnBuffers())
        return CFileDialog::GetNextPathName(position);
    const char* name = reinterpret_cast<const char*>(position);
    if (!name) {
        position = nullptr;
        return CString();
    }
    CString path(m_folder.data());
    if (path.IsEmpty() || path[path.GetLength() - 1] != '/')
        path += '/';
    path += name;
    const char* next = name + std::strlen(name) + 1;
    const char* end = m_names.data() + m_names.size();
    position = next < end && *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
    return path;
}
