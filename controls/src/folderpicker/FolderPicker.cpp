/*
 * Turns the standard file-open dialog into a folder picker. Once the dialog is ready, its name box
 * and OK button are hidden and an edit box and an Open button take their places; the hidden pair
 * stays in use for steering the dialog. A typed path goes from the edit box to the subclassed
 * dialog window, which copies it to the hidden name box and presses the hidden OK. The dialog then
 * reports its new folder, and the picker records that in m_strPath and writes it back to the edit
 * box.
 */
#include "controls/FolderPicker.h"

#include "platform/charcase.h"
#include "platform/pathparts.h"
#include "platform/shell.h"

#include <cstring>

using folder_picker::kFolderBoxId;
using folder_picker::kFolderListId;
using folder_picker::kOpenButtonId;

IMPLEMENT_DYNAMIC(CFolderPicker, CFileDialog)
IMPLEMENT_DYNAMIC(CDlgWnd, CWnd)
IMPLEMENT_DYNAMIC(CDirEdit, CEdit)

namespace {

// These ids belong to the system dialog's own label and name box, where GetDlgItem looks them up,
// so they cannot be renumbered freely.
constexpr int kFileNameLabelId = 1090;
constexpr int kFileNameId = 1152;
constexpr DWORD kPickerFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

bool exists(const CString& path)
{
    return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool endsWithSlash(const CString& text)
{
    return !text.IsEmpty() && text[text.GetLength() - 1] == '/';
}

// The length of the UTF-8 character that starts with `lead` (a stray byte counts as one).
int characterLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The code point of the UTF-8 character at `text[at]`.
DWORD codePointAt(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = characterLength(lead);
    if (length == 1 || at + static_cast<size_t>(length) > text.size())
        return lead;
    // The mask for the length strips the marker bits from the lead byte, and each further byte
    // adds six bits. For the bytes C3 A9 the lead gives 0x03, and 0x03 << 6 | 0x29 is 0xE9.
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    DWORD c = lead & kLeadMask[length];
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + static_cast<size_t>(i)]) & 0x3F);
    return c;
}

// Where the UTF-8 character that ends at byte `end` begins.
size_t characterStart(const std::string& text, size_t end)
{
    // `end` must be at least 1, or the subtraction wraps round. Bytes of the form 10xxxxxx
    // continue a character and are stepped over.
    size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

bool isUpperLetter(DWORD c)
{
    // Only a value below 0x10000 passes as a character in place of a pointer.
    if (c >= 0x10000)
        return false;
    return reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{c}))) != c;
}

// A name in capitals only, without blanks, is offered with only its first letter capital.
std::string softenCapitals(const std::string& name)
{
    // One blank or small letter is enough to leave the name alone: DOCS becomes Docs, while MyDocs
    // and MY DOCS come back unchanged.
    for (size_t at = 0; at < name.size(); at += static_cast<size_t>(characterLength(name[at])))
        if (name[at] == ' ' || IsCharLowerA(codePointAt(name, at)))
            return name;
    if (name.empty())
        return name;
    const size_t first = static_cast<size_t>(characterLength(name[0]));
    // The lead byte of a cut-off character can promise more bytes than there are, and substr
    // throws when it starts past the end.
    std::string rest = name.substr(std::min(first, name.size()));
    CharLowerA(rest.data());
    return name.substr(0, first) + rest;
}

// The only folder whose name begins with the last part of `text`, or false.
bool onlyMatchingFolder(const CString& text, std::string& name)
{
    WIN32_FIND_DATAA found;
    const CString pattern = text + "*";
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    int folders = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A second match settles the answer, so the search stops. `name` still holds the first
            // one then and counts only when the result is true.
            if (++folders > 1)
                break;
            name = found.cFileName;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return folders == 1;
}

} // namespace

// ---- The picker ------------------------------------------------------------------------

CFolderPicker::CFolderPicker(LPCSTR initialFolder, LPCSTR filter, CWnd* parent)
    : CFileDialog(TRUE, nullptr, nullptr, kPickerFlags, nullptr, parent)
    , m_strPath(initialFolder)
{
    // The dialog expects labels and patterns separated by null characters, with an extra null at
    // the end. The bars become nulls below and c_str() supplies the last one, so a filter passed
    // in has to end with a bar.
    m_filter = filter && *filter ? std::string("Show Folders Only|.|") + filter
                                 : std::string("All Files (*.*)|*.*|Show Folders Only|.||");
    for (char& c : m_filter)
        if (c == '|')
            c = '\0';
    m_ofn.lpstrFilter = m_filter.c_str();
    m_ofn.lpstrTitle = "Select Folder";
    // The dialog starts in our own copy of the folder, never in the caller's text, which
    // may be a temporary gone before the dialog runs.
    m_ofn.lpstrInitialDir = m_strPath.GetString();
}

CFolderPicker::~CFolderPicker()
{
    if (m_openButton.GetSafeHwnd())
        m_openButton.DestroyWindow();
    if (m_dirEdit.GetSafeHwnd())
        m_dirEdit.DestroyWindow();
    // The dialog window is not ours to destroy, unlike the two controls created in OnInitDone, so
    // it is only released.
    if (m_dlgWnd.GetSafeHwnd())
        m_dlgWnd.UnsubclassWindow();
}

INT_PTR CFolderPicker::DoModal()
{
    // The path changes with every folder shown, so each run points at it afresh.
    m_ofn.lpstrInitialDir = m_strPath.GetString();
    const INT_PTR result = CFileDialog::DoModal();
    // OnFolderChange assigns m_strPath during the run, which can move its buffer and leave the
    // pointer set above out of date.
    m_ofn.lpstrInitialDir = m_strPath.GetString();
    return result;
}

void CFolderPicker::OnInitDone()
{
    // In an Explorer-style dialog m_hWnd is a child inside the real dialog, and the standard
    // controls belong to its parent.
    const HWND dialog = ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd;
    ::SetDlgItemTextA(dialog, kFileNameLabelId, "Folder:");
    // This comes before the controls are created, because m_dlgWnd must have a window to be their
    // parent and receive the Open button's click.
    m_dlgWnd.SubclassWindow(dialog);

    const HWND label = ::GetDlgItem(dialog, kFileNameLabelId);
    const HWND nameBox = ::GetDlgItem(dialog, kFileNameId);
    const HWND ok = ::GetDlgItem(dialog, IDOK);
    const HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    const auto placeOf = [dialog](HWND control) {
        CRect r;
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // With these flags SetWindowPos changes only the z-order, which is also the tab order. The
    // calls below make it label, folder box, Open, Cancel.
    constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

    m_dirEdit.CreateEx(0, "EDIT", m_strPath, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
        placeOf(nameBox), &m_dlgWnd, kFolderBoxId);
    m_dirEdit.SendMessage(WM_SETFONT, ::SendMessageA(nameBox, WM_GETFONT, 0, 0), TRUE);
    m_dirEdit.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    ::SetWindowPos(m_dirEdit, label, 0, 0, 0, 0, kKeepPlace);

    m_openButton.Create(
        "Open", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, placeOf(ok), &m_dlgWnd, kOpenButtonId);
    m_openButton.SendMessage(WM_SETFONT, ::SendMessageA(ok, WM_GETFONT, 0, 0), TRUE);
    ::SetWindowPos(m_openButton, m_dirEdit, 0, 0, 0, 0, kKeepPlace);
    ::SetWindowPos(cancel, m_openButton, 0, 0, 0, 0, kKeepPlace);

    ::SendMessageA(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ::SendMessageA(dialog, DM_SETDEFID, kOpenButtonId, 0);
    ::ShowWindow(ok, SW_HIDE);
    ::ShowWindow(nameBox, SW_HIDE);
    CFileDialog::OnInitDone();
}

void CFolderPicker::OnFolderChange()
{
    // This also runs as a result of GoToFolder, and the text set below replaces what the user
    // typed; GoToFolder decides afterwards whether to put that back.
    m_strPath = GetFolderPath();
    if (!endsWithSlash(m_strPath))
        m_strPath += '/';
    if (m_dirEdit.GetSafeHwnd()) {
        m_dirEdit.SetWindowText(m_strPath);
        m_dirEdit.SetSel(m_strPath.GetLength(), m_strPath.GetLength());
    }
    CFileDialog::OnFolderChange();
    if (m_dirEdit.GetSafeHwnd())
        m_dirEdit.SetFocus();
}

// Shows the folder selected in the list without opening it, so m_strPath stays as it was. With
// /home open and docs/ selected, the box reads /home/docs/.
void CFolderPicker::OnFileNameChange()
{
    CFileDialog::OnFileNameChange();
    const HWND dialog = ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd;
    const HWND list = ::GetDlgItem(dialog, kFolderListId);
    if (!list || !m_dirEdit.GetSafeHwnd())
        return;
    const auto row = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    const auto length = row < 0 ? LB_ERR : ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length <= 0)
        return;
    // LB_GETTEXT also writes a closing null that the length leaves out. The extra byte makes room
    // for it, and resize trims it off again.
    std::string name(static_cast<size_t>(length) + 1, '\0');
    name.resize(static_cast<size_t>(
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name.data()))));
    // Folders are listed with their final "/"; a file picked out leaves the box alone.
    if (name.empty() || name.back() != '/')
        return;
    CString folder = GetFolderPath();
    if (!endsWithSlash(folder))
        folder += '/';
    folder += name.c_str();
    m_dirEdit.SetWindowText(folder);
    m_dirEdit.SetSel(folder.GetLength(), folder.GetLength());
}

// ---- The dialog window -----------------------------------------------------------------

CDlgWnd::~CDlgWnd()
{
    if (m_hWnd)
        UnsubclassWindow();
}

LRESULT CDlgWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == kOpenButtonId && HIWORD(wParam) == BN_CLICKED) {
        OnOpen();
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

CWnd* CDlgWnd::folderBox() const
{
    return GetDlgItem(kFolderBoxId);
}

int CDlgWnd::message(const CString& text, UINT type)
{
    return MessageBox(text, nullptr, type);
}

// Sends the dialog to `text`, then settles what the folder box shows. Opening a folder can rewrite
// the box through OnFolderChange, so its text and selection are saved first. The button messages
// are sent, not posted, so they have been handled before the box is read again.
void CDlgWnd::GoToFolder(const CString& text)
{
    if (const HWND nameBox = ::GetDlgItem(m_hWnd, kFileNameId))
        ::SetWindowTextA(nameBox, text);
    CEdit* box = static_cast<CEdit*>(folderBox());
    CString before;
    int start = 0, end = 0;
    if (box) {
        box->GetWindowText(before);
        box->GetSel(start, end);
    }
    // The hidden OK button makes the dialog open the typed folder, which tells the picker.
    if (const HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
        ::SendMessageA(ok, WM_LBUTTONDOWN, 0, 0);
        ::SendMessageA(ok, WM_LBUTTONUP, 0, 0);
    }
    if (!box || !::IsWindow(box->m_hWnd))
        return;
    CString after;
    box->GetWindowText(after);
    CString afterBare = after;
    if (endsWithSlash(afterBare))
        afterBare = afterBare.Left(afterBare.GetLength() - 1);
    // The dialog's path stays when the old text was empty, began with a dot, or differs only in
    // case or the final slash: /home/docs gives way to /home/docs/. Otherwise the user's text and
    // selection are put back.
    if (before.IsEmpty() || before[0] == '.' || before.CompareNoCase(after) == 0
        || before.CompareNoCase(afterBare) == 0) {
        box->SetSel(after.GetLength(), after.GetLength(), TRUE);
    } else {
        box->SetWindowText(before);
        box->SetSel(start, end, TRUE);
    }
    box->SendMessage(EM_SCROLLCARET);
}

void CDlgWnd::accept(const CString& folder)
{
    // Opening the folder comes first, so that OnFolderChange can record it in m_strPath while the
    // dialog still exists.
    GoToFolder(folder);
    ::EndDialog(m_hWnd, IDOK);
}

bool CDlgWnd::CreateFolder(const CString& folder, bool fromOpen)
{
    if (message(folder + "\nThis folder does not exist.\n\nDo you want to create it?", MB_YESNO) != IDYES)
        return false;
    // MakeSureDirectoryPathExists takes whatever follows the last slash for a file name, so
    // without the added slash the last folder would not be made.
    if (::MakeSureDirectoryPathExists(folder + "/"))
        return true;
    // Creation has already failed here; the drive type only chooses the message.
    switch (::GetDriveTypeA(folder)) {
    case DRIVE_REMOVABLE:
        message("You cannot create this folder.\nThe medium may be write-protected.", MB_OK);
        break;
    case DRIVE_REMOTE:
        message("You do not have permission to create\nthis folder on the network.", MB_OK);
        break;
    case DRIVE_CDROM:
        message("You cannot create this folder\nas the CD ROM medium is read-only.", MB_OK);
        break;
    default:
        message(fromOpen ? "You do not have permission\nto create this folder."
                         : "You do not have permission or\notherwise cannot create this folder.",
            MB_OK);
        break;
    }
    return false;
}

// Accepts the typed folder and ends the dialog, whereas Enter in the box goes to the folder. After
// a file name or a creation that was declined or failed, the dialog stays open with the focus in
// the box.
void CDlgWnd::OnOpen()
{
    CWnd* box = folderBox();
    CString text;
    if (box)
        box->GetWindowText(text);
    // Paths are native: the root "/" stands where a drive root would, and there are no
    // drive letters or server names to test.
    if (text.IsEmpty() || text == "/") {
        accept(text);
        return;
    }
    if (endsWithSlash(text))
        text = text.Left(text.GetLength() - 1);
    if (exists(text)) {
        if (isFolder(text)) {
            accept(text);
            return;
        }
        message(text + "\nThis is a file not a directory.", MB_OK);
    } else if (CreateFolder(text, true)) {
        accept(text);
        return;
    }
    if (box && ::IsWindow(box->m_hWnd))
        box->SetFocus();
}

// ---- The folder box --------------------------------------------------------------------

CDirEdit::~CDirEdit() = default;

LRESULT CDirEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE:
        // Asking for all keys brings Tab and Enter here as characters. Otherwise the dialog would
        // use them to move the focus and press the default button.
        return CEdit::WindowProc(msg, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CHAR:
        onChar(static_cast<UINT>(wParam));
        return 0;
    case WM_KEYDOWN: {
        // Delete produces no WM_CHAR, so it is followed up here, once the base class has changed
        // the text: /home/docs/x without its x is a folder to open.
        const LRESULT result = CEdit::WindowProc(msg, wParam, lParam);
        if (wParam == VK_DELETE) {
            CString text;
            GetWindowText(text);
            followTypedFolder(text);
            SetFocus();
        }
        return result;
    }
    default:
        return CEdit::WindowProc(msg, wParam, lParam);
    }
}

void CDirEdit::onChar(UINT character)
{
    if (character == '\t') {
        if (CWnd* open = GetParent() ? GetParent()->GetDlgItem(kOpenButtonId) : nullptr)
            open->SetFocus();
        return;
    }
    if (character == '\r' || character == '\n') {
        onEnter();
        return;
    }
    // The character has to be in the box before the text and caret are read.
    Default();
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    GetSel(start, end);
    // A final slash marks a finished folder name. Completion needs the caret at the very end, and
    // skips Backspace because it would bring back what was just erased.
    if (endsWithSlash(text))
        followTypedFolder(text);
    else if (start == text.GetLength() && character != '\b')
        completeFolder(text);
    if (::IsWindow(m_hWnd))
        SetFocus();
}

void CDirEdit::followTypedFolder(const CString& text)
{
    auto* dialog = dynamic_cast<CDlgWnd*>(GetParent());
    if (dialog && (text == "/" || (endsWithSlash(text) && isFolder(text))))
        dialog->GoToFolder(text);
}

// Adds the rest of the one folder that fits. If /home/DO fits only DOCS, the name is softened to
// Docs and k is 2. The typed O differs from the o in Docs and is a capital, so the name becomes
// DOCS again, and the box shows /home/DOCS with CS selected.
void CDirEdit::completeFolder(const CString& text)
{
    std::string name;
    if (!onlyMatchingFolder(text, name))
        return;
    name = softenCapitals(name);
    const std::string typed = text.GetString();
    const size_t k = platform::SplitPath(typed).name.size();
    if (k > 0 && k <= name.size()) {
        // The last character typed sets the case of the whole completion when it differs
        // from the name's own.
        const size_t lastTyped = characterStart(typed, typed.size());
        const size_t inName = characterStart(name, k);
        const DWORD typedChar = codePointAt(typed, lastTyped);
        if (typedChar != codePointAt(name, inName)) {
            if (isUpperLetter(typedChar))
                CharUpperA(name.data());
            else
                CharLowerA(name.data());
        }
    }
    if (k >= name.size())
        return;
    const CString completed = text + name.substr(k).c_str();
    SetWindowText(completed);
    // The added part is selected, so the next character typed replaces it and Backspace removes
    // it.
    SetSel(text.GetLength(), completed.GetLength());
}

void CDirEdit::onEnter()
{
    auto* dialog = dynamic_cast<CDlgWnd*>(GetParent());
    if (!dialog)
        return;
    CString text;
    GetWindowText(text);
    if (text != "/" && endsWithSlash(text))
        text = text.Left(text.GetLength() - 1);
    if (text.IsEmpty() || text == "/") {
        dialog->GoToFolder(text);
        return;
    }
    if (exists(text) || dialog->CreateFolder(text, false)) {
        dialog->GoToFolder(text);
        if (!::IsWindow(m_hWnd))
            return;
        CString shown;
        GetWindowText(shown);
        // GoToFolder may have put back the typed text without a slash; adding one lets typing go
        // on with the next folder name.
        if (!endsWithSlash(shown)) {
            shown += '/';
            SetWindowText(shown);
        }
        SetSel(shown.GetLength(), shown.GetLength());
    }
}
