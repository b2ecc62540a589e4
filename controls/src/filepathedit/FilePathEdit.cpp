/*
 * Lets the user type, browse for or drop file and folder paths in an edit box with a button in its
 * frame. The box's text is the master copy: picks and drops are written into it as a list
 * separated by semicolons, and FillBuffers parses it back into a folder plus entries when
 * m_bTextChanged says the parsed list is stale. SetFlags has to succeed before browsing, since it
 * creates the settings or dialog that the browse methods use. Browsing, picks and drops are put to
 * the parent through notify, where a nonzero answer refuses them. Readers call GetStartPosition,
 * which parses on demand, then GetNextPath until the position runs out.
 */
#include "controls/FilePathEdit.h"

#include "platform/afx/Exceptions.h"
#include "platform/codepage.h"
#include "platform/folderitempaths.h"
#include "platform/pathparts.h"
#include "platform/portalchooser.h"
#include "platform/shell.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CFilePathEdit, CEdit)

namespace {

constexpr char kSeparator = ';';
// Leaves size, place, order and activation alone, so SetWindowPos does nothing but make the window
// work out its frame again.
constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Goes by the last four characters in any case, so "/a/Tool.LNK" counts. The file itself is not
// opened here.
bool isShortcut(const CString& path)
{
    if (path.GetLength() < 4)
        return false;
    CString tail = path.Right(4);
    tail.MakeLower();
    return tail == ".lnk" || tail == ".pif";
}

// A path is complete when it begins at the root.
bool isComplete(const CString& entry)
{
    return !entry.IsEmpty() && entry[0] == '/';
}

// Gives the path back unchanged when _fullpath fails, for example when the result does not fit the
// buffer, so callers must not take the result as proof of a complete path.
CString fullPath(const CString& path)
{
    char full[PATH_MAX] = {};
    return ::_fullpath(full, path, sizeof full) ? CString(full) : path;
}

// The folder part of a path (with its final "/") and the name with its extension, whole
// however long they are.
void splitPath(const CString& path, CString& folder, CString& name)
{
    // The view returned by SplitPath points into this copy, which therefore has to stay alive to
    // the end. For "/a/b.txt" the name takes 5 of the 8 characters, and the first 3, "/a/", are
    // the folder.
    const std::string text = path.GetString();
    const std::string_view last = platform::SplitPath(text).name;
    folder = text.substr(0, text.size() - last.size()).c_str();
    name = std::string(last).c_str();
}

// The file dialog's filter text, for the desktop's chooser.
std::vector<platform::controls::PortalFilter> filtersOf(const OPENFILENAME& ofn)
{
    return platform::controls::portalFilters(ofn.lpstrFilter);
}

// Cuts a path back to the nearest folder that exists, ending with "/"; empty when none.
CString trimToExistingFolder(CString path)
{
    // With "/a/b/c.txt" where only "/a" exists, two cuts are made and the result is "/a/". A path
    // that is itself a folder is kept whole.
    while (!path.IsEmpty() && !isFolder(path))
        path = CString(std::string(platform::SplitPath(path.GetString()).folder));
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    return path;
}

} // namespace

// ---- Creation and flags ----------------------------------------------------------------

CFilePathEdit::CFilePathEdit(BOOL autoDelete)
    : m_bAutoDelete(autoDelete)
{ }

CFilePathEdit::~CFilePathEdit()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

// Fails if either the window cannot be made or SetFlags refuses the flags; in the second case the
// window just made is destroyed again.
BOOL CFilePathEdit::Create(
    UINT flags, DWORD exStyle, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(exStyle, "EDIT", text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    if (!SetFlags(flags)) {
        // The caller learns of the failure and still owns the object, so it must not go
        // with the window.
        const BOOL autoDelete = m_bAutoDelete;
        // DestroyWindow leads to PostNcDestroy, which deletes the object while this flag is set.
        // Clearing it first keeps the members valid for the lines that follow, and the old value
        // is put back for the window's next life.
        m_bAutoDelete = FALSE;
        DestroyWindow();
        m_bAutoDelete = autoDelete;
        return FALSE;
    }
    // A window made outside a dialog template is not given the dialog's font, so the parent's is
    // passed on.
    if (parent && parent->GetSafeHwnd())
        SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);
    return TRUE;
}

// The first exchange attaches the control to the dialog item and sets its mode; later ones parse
// the text when data is being saved. If the flags are refused, the control is detached before the
// exception leaves, so that it does not stay hooked to the item.
void DDX_FilePathEdit(CDataExchange* dx, int id, CFilePathEdit& control, UINT flags)
{
    if (!control.GetSafeHwnd()) {
        if (!control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd))
            AfxThrowNotSupportedException();
        if (!control.SetFlags(flags)) {
            control.UnsubclassWindow();
            AfxThrowNotSupportedException();
        }
        return;
    }
    // Parsing now, while the window exists, lets the paths be read after the dialog has closed:
    // GetStartPosition does not parse again without a window.
    if (dx->m_bSaveAndValidate && control.m_bTextChanged) {
        control.FillBuffers();
        control.m_bTextChanged = FALSE;
    }
}

// Exactly one of folder, open and save must be given; none or a mixture returns FALSE with the
// current mode and dialog kept. After success just one of m_browseInfo and m_fileDialog exists.
// The text is marked stale at once because the same text can parse differently under other flags,
// for example as one path or as several.
BOOL CFilePathEdit::SetFlags(UINT flags)
{
    m_bTextChanged = TRUE;
    if (flags & FILEPATH_FOLDER) {
        if (flags & (FILEPATH_OPEN | FILEPATH_SAVE))
            return FALSE;
        if (!m_browseInfo) {
            m_browseInfo = std::make_unique<BROWSEINFOA>();
            m_fileDialog.reset();
            m_browseInfo->hwndOwner = m_hWnd;
            m_browseInfo->ulFlags = BIF_RETURNONLYFSDIRS;
            m_browseInfo->lpfn = &CFilePathEdit::BrowseCallback;
            // BrowseCallback is static and gets the control back through this value.
            m_browseInfo->lParam = reinterpret_cast<LPARAM>(this);
        }
    } else {
        const bool open = (flags & FILEPATH_OPEN) != 0;
        if (open == ((flags & FILEPATH_SAVE) != 0))
            return FALSE;
        // An existing dialog is reused when switching between open and save, so settings the
        // caller made through GetOpenFileName, such as the filter, carry over.
        if (!m_fileDialog) {
            m_fileDialog = std::make_unique<CFilePathDialog>(
                open, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, "All Files (*.*)|*.*||", this);
            m_browseInfo.reset();
        }
        OPENFILENAME& ofn = m_fileDialog->m_ofn;
        m_fileDialog->SetOpen(open);
        // Each mode asks its own question only: a save after an open must not insist that
        // the file exists, nor an open ask before overwriting.
        ofn.Flags &= ~(OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT);
        ofn.Flags |= open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT;
        ofn.Flags = (flags & FILEPATH_MULTISELECT) ? ofn.Flags | OFN_ALLOWMULTISELECT
                                                   : ofn.Flags & ~OFN_ALLOWMULTISELECT;
        ofn.Flags = (flags & FILEPATH_KEEP_SHORTCUTS) ? ofn.Flags | OFN_NODEREFERENCELINKS
                                                      : ofn.Flags & ~OFN_NODEREFERENCELINKS;
        ofn.hwndOwner = m_hWnd;
        // The dialog structure holds only the pointer, so the title lives in a member. It is set
        // anew on each successful pass through file mode, replacing a title the caller put there.
        m_strTitle = "Browse for File";
        ofn.lpstrTitle = m_strTitle.GetString();
    }
    // m_nButtonSide holds either 0 or the flag's own value, which is what onNcCalcSize compares
    // with. It must be stored before recalcFrame, since that call lays the button out at once.
    if (static_cast<int>(flags & FILEPATH_BUTTON_LEFT) != m_nButtonSide) {
        m_nButtonSide = static_cast<int>(flags & FILEPATH_BUTTON_LEFT);
        recalcFrame();
        if ((m_nFlags & FILEPATH_FLAT) && m_hWnd)
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    // RedrawFlat does nothing unless the flat bit is in m_nFlags. The bit is switched on for the
    // call even when the flat look is being turned off, so the window is redrawn in the raised
    // look; the real flags are stored just after.
    if ((flags & FILEPATH_FLAT) != (m_nFlags & FILEPATH_FLAT)) {
        m_nFlags |= FILEPATH_FLAT;
        RedrawFlat((flags & FILEPATH_FLAT) != 0);
    }
    m_nFlags = flags;
    return TRUE;
}

// Multiple selection and shortcut handling are read from the dialog when there is one, so they can
// differ from the value last given to SetFlags. Code that depends on them has to ask here and not
// look at m_nFlags.
UINT CFilePathEdit::GetFlags() const
{
    UINT flags = m_nFlags;
    if (m_fileDialog) {
        // The caller may change the dialog's flags through GetOpenFileName.
        const DWORD ofn = m_fileDialog->m_ofn.Flags;
        flags = (ofn & OFN_NODEREFERENCELINKS) ? flags | FILEPATH_KEEP_SHORTCUTS
                                               : flags & ~FILEPATH_KEEP_SHORTCUTS;
        flags = (ofn & OFN_ALLOWMULTISELECT) ? flags | FILEPATH_MULTISELECT : flags & ~FILEPATH_MULTISELECT;
    }
    return flags;
}

// Null in folder mode and before the first successful SetFlags. The pointer goes stale when
// SetFlags changes to folder mode, which destroys the dialog.
OPENFILENAME* CFilePathEdit::GetOpenFileName()
{
    return m_fileDialog ? &m_fileDialog->m_ofn : nullptr;
}

// A width of -1 asks for one derived from the height. The value returned is the width last laid
// out in pixels, so after -1 it is the derived number and not -1.
int CFilePathEdit::SetButtonWidth(int width)
{
    const int old = m_rcButton.Width();
    m_nButtonWidth = width;
    recalcFrame();
    return old;
}

void CFilePathEdit::recalcFrame()
{
    // The call sends WM_NCCALCSIZE before it returns, and onNcCalcSize then sets m_rcButton.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kFrameChanged);
}

void CFilePathEdit::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

// ---- The list of paths -----------------------------------------------------------------

bool CFilePathEdit::resolvesShortcuts() const
{
    // Shortcuts are followed when opening only; saving and folder mode keep the path of the
    // shortcut itself.
    const UINT flags = GetFlags();
    return (flags & FILEPATH_OPEN) && !(flags & FILEPATH_KEEP_SHORTCUTS);
}

// Parses the text into m_strFolder and m_fileList. For "/a/b.txt ; c.txt" with multiple selection,
// the first entry gives the folder "/a/" and the name "b.txt", and "c.txt" is stored as it stands,
// to be read as "/a/c.txt". Without multiple selection, or in folder mode, whatever follows the
// first entry is ignored. Positions handed out earlier become invalid because the list is emptied
// first.
void CFilePathEdit::FillBuffers()
{
    m_strFolder.Empty();
    m_fileList.RemoveAll();
    if (!m_hWnd)
        return;
    CString window;
    GetWindowText(window);
    const std::string text = window.GetString();
    // Separators and blanks are ASCII, so bytewise scanning never splits a character.
    size_t at = 0;
    const auto nextEntry = [&](std::string& entry) {
        // Skipping separators together with blanks means empty entries, as in "a;; b", are passed
        // over.
        while (at < text.size() && (text[at] == kSeparator || isBlank(text[at])))
            ++at;
        if (at >= text.size())
            return false;
        // Without a further separator find returns npos, and the minimum turns that into the end
        // of the text.
        const size_t end = std::min(text.find(kSeparator, at), text.size());
        entry = text.substr(at, end - at);
        while (!entry.empty() && isBlank(entry.back()))
            entry.pop_back();
        at = end;
        return true;
    };
    std::string first;
    if (!nextEntry(first))
        return;
    const UINT flags = GetFlags();
    if (flags & FILEPATH_FOLDER) {
        CString path = fullPath(first.c_str());
        // The final slash is forced on or off to suit the flag, so callers see one form whatever
        // was typed. The root "/" keeps its slash, as removing it would leave an empty path.
        const bool slash = !path.IsEmpty() && path[path.GetLength() - 1] == '/';
        if ((flags & FILEPATH_FOLDER_SLASH) && !slash)
            path += '/';
        else if (!(flags & FILEPATH_FOLDER_SLASH) && slash && path != "/")
            path = path.Left(path.GetLength() - 1);
        AddFile(path);
        return;
    }
    CString name;
    // The folder must be set before entries are added: AddFile shortens against it and
    // ExpandWildcards puts it before relative patterns. A text ending in "/" leaves the name
    // empty, and that empty entry later stands for the folder itself.
    splitPath(first.c_str(), m_strFolder, name);
    ExpandWildcards(name);
    if (!(flags & FILEPATH_MULTISELECT))
        return;
    std::string entry;
    while (nextEntry(entry))
        ExpandWildcards(entry.c_str());
}

void CFilePathEdit::AddFile(CString entry)
{
    if (resolvesShortcuts() && isShortcut(entry))
        ResolveShortcut(entry);
    // Entries inside the folder are stored without it: with "/a/" set, "/a/b.txt" becomes "b.txt".
    // This undoes the full paths that wildcard expansion and shortcut targets bring in. Other
    // paths stay complete.
    const int folderLength = m_strFolder.GetLength();
    if (folderLength > 0 && entry.GetLength() >= folderLength
        && std::strncmp(entry.GetString(), m_strFolder.GetString(), static_cast<size_t>(folderLength)) == 0)
        entry = entry.Mid(folderLength);
    m_fileList.AddTail(entry);
}

// Without the wildcard flag the entry is added literally, even if it contains "*" or "?". A
// pattern without matches adds nothing, so the list can end up empty although the box has text.
void CFilePathEdit::ExpandWildcards(const CString& entry)
{
    if (!(GetFlags() & FILEPATH_WILDCARDS) || entry.FindOneOf("*?") < 0) {
        AddFile(entry);
        return;
    }
    const CString pattern = fullPath(isComplete(entry) ? entry : m_strFolder + entry);
    CString folder, ignored;
    splitPath(pattern, folder, ignored);
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The search reports bare names, so the pattern's folder is put in front. In single mode
        // the first match that is not a folder is taken and the rest are left.
        AddFile(folder + found.cFileName);
        if (!(GetFlags() & FILEPATH_MULTISELECT))
            break;
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
}

POSITION CFilePathEdit::GetStartPosition()
{
    // Without a window there is no text to read, and FillBuffers would only empty the list;
    // skipping it keeps the last parsed paths readable after the window is gone.
    if (m_hWnd && m_bTextChanged) {
        FillBuffers();
        m_bTextChanged = FALSE;
    }
    return m_fileList.GetHeadPosition();
}

CString CFilePathEdit::GetNextPath(POSITION& position)
{
    // A null position means the end was passed or the list was empty, so test it before each call.
    // The position is moved on to the next entry, and becomes null after the last.
    if (!position)
        AfxThrowInvalidArgException();
    const CString entry = m_fileList.GetNext(position);
    CString path = entry.IsEmpty() ? m_strFolder : isComplete(entry) ? entry : m_strFolder + entry;
    path = fullPath(path);
    // AddFile could only try the entry as written, which may have been a bare name. Here the path
    // is complete, so such a shortcut can be loaded.
    if (resolvesShortcuts() && isShortcut(path))
        ResolveShortcut(path);
    return path;
}

// Replaces the path with the shortcut's target, or leaves it untouched and returns false if any
// step fails. Callers ignore the result and simply go on with whatever path they then hold.
bool CFilePathEdit::ResolveShortcut(CString& path)
{
    bool resolved = false;
    const HRESULT initialised = ::CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
            reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            const std::u16string wide
                = platform::Utf8ToUtf16(path.GetString(), false).value_or(std::u16string());
            char target[PATH_MAX] = {};
            // A shortcut may load and yet name no file path, which GetPath shows by an empty
            // target; the original path is then kept.
            if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))
                && SUCCEEDED(link->GetPath(target, PATH_MAX, nullptr, 0)) && *target) {
                path = target;
                resolved = true;
            }
            file->Release();
        }
        link->Release();
    }
    // Each successful CoInitialize, including one on a thread already initialised, needs its own
    // CoUninitialize. A failed one must not be matched, or it would undo somebody else's.
    if (SUCCEEDED(initialised))
        ::CoUninitialize();
    return resolved;
}

// ---- Browsing --------------------------------------------------------------------------

LRESULT CFilePathEdit::notify(UINT code, LPCSTR text)
{
    // Sends the parent a WM_NOTIFY and returns its answer. Without a parent the answer is 0, which
    // callers take as consent. The structure is on the stack and the text belongs to the caller,
    // so a parent that wants either later must copy it during the message.
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    FileEditNotify note;
    note.hdr.hwndFrom = m_hWnd;
    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    note.hdr.code = code;
    note.pFilePathEdit = this;
    note.pszText = text;
    return ::SendMessageA(parent, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

void CFilePathEdit::ButtonClicked()
{
    if (notify(FILEPATH_NOTIFY_BROWSING, nullptr) != 0)
        return;
    if (GetFlags() & FILEPATH_FOLDER)
        BrowseForFolder();
    else
        BrowseForFile();
}

// Runs inside the folder dialog. Once that is ready, the first path in the box is selected in it;
// the final slash is cut off first, except from "/" alone.
int CFilePathEdit::BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    auto* control = reinterpret_cast<CFilePathEdit*>(data);
    if (message != BFFM_INITIALIZED || !control)
        return 0;
    POSITION position = control->GetStartPosition();
    if (!position)
        return 0;
    CString path = control->GetNextPath(position);
    if (path.GetLength() > 1 && path[path.GetLength() - 1] == '/')
        path = path.Left(path.GetLength() - 1);
    ::SendMessageA(window, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.GetString()));
    return 0;
}

// Tries the desktop's chooser first and falls back to the shell's dialog only when that is
// unavailable; a cancelled chooser does not open a second dialog. Returns true only if the box's
// text was replaced. Needs folder mode, since m_browseInfo is used directly.
bool CFilePathEdit::BrowseForFolder()
{
    bool replaced = false;
    m_browseInfo->hwndOwner = m_hWnd;
    // The desktop's own chooser where a portal offers it, in the folder the box names.
    platform::controls::PortalRequest request;
    request.owner = m_hWnd;
    request.folder = true;
    if (POSITION position = GetStartPosition())
        request.startFolder = trimToExistingFolder(GetNextPath(position)).GetString();
    std::string picked;
    const auto answer = platform::controls::chooseThroughPortal(request, picked);
    if (answer != platform::controls::PortalAnswer::Unavailable) {
        CString text(picked.c_str());
        if (answer == platform::controls::PortalAnswer::Chosen && (GetFlags() & FILEPATH_FOLDER_SLASH)
            && text[text.GetLength() - 1] != '/')
            text += '/';
        // The parent sees the path before the box does and can refuse it. A cancelled choice is
        // reported with a null text.
        if (answer == platform::controls::PortalAnswer::Chosen
            && notify(FILEPATH_NOTIFY_BROWSED, text) == 0) {
            SetWindowText(text);
            replaced = true;
        } else if (answer == platform::controls::PortalAnswer::Cancelled) {
            notify(FILEPATH_NOTIFY_BROWSED, nullptr);
        }
        if (m_hWnd)
            SetFocus();
        return replaced;
    }
    if (PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderA(m_browseInfo.get())) {
        std::string path(PATH_MAX, '\0');
        if (::SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), 0)) {
            CString text(path.c_str());
            if ((GetFlags() & FILEPATH_FOLDER_SLASH) && (text.IsEmpty() || text[text.GetLength() - 1] != '/'))
                text += '/';
            if (notify(FILEPATH_NOTIFY_BROWSED, text) == 0) {
                SetWindowText(text);
                replaced = true;
            }
        }
        // The item list returned by the shell's dialog belongs to the caller and has to be freed
        // with the shell's own allocator.
        IMalloc* allocator = nullptr;
        if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
            allocator->Free(chosen);
            allocator->Release();
        }
    } else {
        notify(FILEPATH_NOTIFY_BROWSED, nullptr);
    }
    if (m_hWnd)
        SetFocus();
    return replaced;
}

// Starts from the folder of the box's first path unless the caller set an initial folder. Needs
// open or save mode, since m_fileDialog is used directly.
bool CFilePathEdit::BrowseForFile()
{
    OPENFILENAME& ofn = m_fileDialog->m_ofn;
    bool derived = false;
    if (!ofn.lpstrInitialDir || !*ofn.lpstrInitialDir) {
        POSITION position = GetStartPosition();
        if (position) {
            const CString path = GetNextPath(position);
            CString folder, name;
            splitPath(path, folder, name);
            const DWORD attributes = ::GetFileAttributes(path);
            const bool save = (GetFlags() & FILEPATH_SAVE) != 0;
            // A name that does not exist yet is a sensible suggestion when saving but not when
            // opening, where the file must exist. An existing folder supplies no name, only the
            // place to start.
            const CString fileName = attributes == INVALID_FILE_ATTRIBUTES ? (save ? name : CString())
                : (attributes & FILE_ATTRIBUTE_DIRECTORY)                  ? CString()
                                                                           : name;
            if (ofn.lpstrFile && ofn.nMaxFile > 0) {
                // strncpy writes no terminator when the name fills the space it is given, so the
                // last character of the buffer is set by hand.
                std::strncpy(ofn.lpstrFile, fileName, ofn.nMaxFile - 1);
                ofn.lpstrFile[ofn.nMaxFile - 1] = '\0';
            }
            // The dialog structure keeps a bare pointer, so the string is a member that outlives
            // this block.
            m_initialFolder = trimToExistingFolder(path);
            ofn.lpstrInitialDir = m_initialFolder.GetString();
            derived = true;
        }
    }
    bool replaced = false;
    bool answered = false;
    // The desktop's own chooser where a portal offers it, for one file to open.
    if ((GetFlags() & FILEPATH_OPEN) && !(GetFlags() & FILEPATH_MULTISELECT)) {
        platform::controls::PortalRequest request;
        request.owner = m_hWnd;
        request.startFolder = ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "";
        request.filters = filtersOf(ofn);
        std::string picked;
        const auto answer = platform::controls::chooseThroughPortal(request, picked);
        answered = answer != platform::controls::PortalAnswer::Unavailable;
        if (answer == platform::controls::PortalAnswer::Chosen
            && notify(FILEPATH_NOTIFY_BROWSED, CString(picked.c_str())) == 0) {
            SetWindowText(picked.c_str());
            replaced = true;
        } else if (answer == platform::controls::PortalAnswer::Cancelled) {
            notify(FILEPATH_NOTIFY_BROWSED, nullptr);
        }
    }
    if (!answered) {
        if (m_fileDialog->DoModal() == IDOK) {
            CString text;
            POSITION position = m_fileDialog->GetStartPosition();
            while (position) {
                const CString path = m_fileDialog->GetNextPathName(position);
                // The first path is written whole and later ones by name only, as in "/a/b.txt;
                // c.txt", which is the form FillBuffers reads back.
                if (text.IsEmpty()) {
                    text = path;
                } else {
                    CString folder, name;
                    splitPath(path, folder, name);
                    text += "; " + name;
                }
            }
            if (notify(FILEPATH_NOTIFY_BROWSED, text) == 0) {
                SetWindowText(text);
                replaced = true;
            }
        } else {
            notify(FILEPATH_NOTIFY_BROWSED, nullptr);
        }
    }
    // Takes the derived folder out again, so the next browse follows the text as it is then. A
    // folder set by the caller is left in place.
    if (derived)
        ofn.lpstrInitialDir = nullptr;
    if (m_hWnd)
        SetFocus();
    return replaced;
}

// Builds the same kind of list as browsing does and offers it to the parent. Folder mode and
// single open take the first item only. The drop handle is released before the parent is asked, so
// the names are copied out beforehand.
void CFilePathEdit::onDropFiles(HDROP drop)
{
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const UINT flags = GetFlags();
    UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if ((flags & FILEPATH_FOLDER) || ((flags & FILEPATH_OPEN) && !(flags & FILEPATH_MULTISELECT)))
        count = std::min(count, 1u);
    CString text;
    int folderLength = 0;
    for (UINT i = 0; i < count; ++i) {
        // Each path whole, however long.
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        // The length reported leaves out the terminator, hence one more character.
        std::string buffer(length + 1, '\0');
        if (length == 0 || ::DragQueryFileA(drop, i, buffer.data(), length + 1) != length)
            continue;
        CString path(buffer.c_str());
        if (resolvesShortcuts() && isShortcut(path))
            ResolveShortcut(path);
        if (text.IsEmpty()) {
            text = path;
            CString folder, name;
            splitPath(path, folder, name);
            folderLength = folder.GetLength();
        } else {
            // After "/a/b.txt" the folder length is 3, so "/a/c.txt" is added as "c.txt" and
            // "/a/s/d.txt" as "s/d.txt". A path from elsewhere is added whole.
            const bool sameFolder = path.GetLength() >= folderLength
                && std::strncmp(path.GetString(), text.GetString(), static_cast<size_t>(folderLength)) == 0;
            text += "; " + (sameFolder ? path.Mid(folderLength) : path);
        }
    }
    ::DragFinish(drop);
    if (notify(FILEPATH_NOTIFY_DROPPED, text) == 0 && m_hWnd)
        SetWindowText(text);
}
