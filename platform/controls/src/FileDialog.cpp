/*
 * Runs the Open and Save As dialogs: checks the caller's OPENFILENAMEA, builds a dialog template
 * in memory, shows it modally and writes the chosen path back. One FileDialogState on
 * runFileDialog's stack serves the helpers; dialogProc receives it with WM_INITDIALOG and finds it
 * again through the window's user data. Selecting a file only fills the name box; onOk reads the
 * names from there, checks them, asks the owner's hook and then calls deliver. Failures leave a
 * code in lastError, which CommDlgExtendedError reads on the same thread.
 */
#include "FileDialog.h"

#include "DialogTemplateWriter.h"
#include "Utf8.h"
#include "platform/shell.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// Kept per thread, so a dialog on one thread does not disturb the code another thread is about to
// read.
thread_local DWORD lastError = 0;

enum : int { kFolderLabel = stc4, kFolderText = stc1, kTypeLabel = stc2 };

struct Entry {
    std::string name;
    bool folder = false;
};

// Lives for one run of the dialog. The window holds only a plain pointer to it, which stays valid
// because the modal call returns before the state goes away.
struct FileDialogState {
    OPENFILENAMEA* request = nullptr;
    bool save = false;
    std::string folder;
    // Row i of the list shows entries[i]; the notification handlers index by row, so the two must
    // be filled in the same order.
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, std::string>> filters; // description, patterns
    // Counts from 0, while the request's nFilterIndex counts from 1.
    int filter = 0;
    HWND hook = nullptr;
    HWND list = nullptr;
    std::string defaultExtension;
    // Set while fillList rebuilds the rows, so that dialogProc ignores the notifications this
    // causes.
    bool filling = false;
};

// Wildcards "*" and "?" against a name, without regard to letter case.
bool matches(std::string_view pattern, std::string_view name)
{
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*') {
        // Tries every length for the star, the empty one included: "*.txt" against "A.TXT" fails
        // at skip 0 and succeeds at skip 1, where ".txt" meets ".TXT".
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (matches(pattern.substr(1), name.substr(skip)))
                return true;
        return false;
    }
    if (name.empty())
        return false;
    // Only A to Z are folded, by adding 32; other bytes, those of multi-byte characters among
    // them, compare as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (pattern[0] != '?' && lower(pattern[0]) != lower(name[0]))
        return false;
    return matches(pattern.substr(1), name.substr(1));
}

bool passesFilter(const FileDialogState& s, const std::string& name)
{
    if (s.filters.empty())
        return true;
    const std::string& patterns = s.filters[static_cast<size_t>(s.filter)].second;
    size_t at = 0;
    // In "*.c;*.h" the pieces start at 0 and 4; the last ends at 7, the size, which sets `at` to 8
    // and stops the loop.
    while (at <= patterns.size()) {
        const size_t end = std::min(patterns.find(';', at), patterns.size());
        std::string_view one(patterns.data() + at, end - at);
        while (!one.empty() && one.front() == ' ')
            one.remove_prefix(1);
        // "*.*" passes names without a dot too, which matches() would refuse.
        if (one == "*.*" || matches(one, name))
            return true;
        at = end + 1;
    }
    return false;
}

FileDialogState* stateOf(HWND dialog)
{
    // Null until WM_INITDIALOG has stored the pointer, so messages that come earlier must be ready
    // for that.
    return reinterpret_cast<FileDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The hook child and the owner's procedure hear of what happens.
LRESULT tellHook(FileDialogState& s, UINT code)
{
    // Without a hook the answer is 0, which onOk takes as consent.
    if (!s.hook)
        return 0;
    OFNOTIFYA note;
    // The sender named is the file dialog itself, the hook window's parent, so the hook can send
    // its CDM_ messages there.
    note.hdr.hwndFrom = GetParent(s.hook);
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = s.request;
    SendMessageA(s.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    // A dialog procedure's own return value only says whether it handled the message; its answer
    // to a notification is left in DWLP_MSGRESULT.
    return GetWindowLongPtrA(s.hook, DWLP_MSGRESULT);
}

void fillList(HWND dialog, FileDialogState& s)
{
    s.entries.clear();
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((s.folder + "/*").c_str(), &data);
    std::vector<Entry> folders;
    std::vector<Entry> files;
    // A folder that cannot be searched simply shows an empty list.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            // The parent entry ".." passes this test so that a person can go up; the next test
            // drops it at the root, which has no parent.
            if (name == "." || (name != ".." && name[0] == '.'))
                continue; // hidden names stay hidden
            if (name == ".." && s.folder == "/")
                continue;
            // The filter applies to files only, so folders stay reachable whatever type is chosen.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                folders.push_back(Entry{name, true});
            else if (passesFilter(s, name))
                files.push_back(Entry{name, false});
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    // Folders come before files, each group in the order the search gave.
    s.entries = folders;
    s.entries.insert(s.entries.end(), files.begin(), files.end());
    s.filling = true;
    SendMessageA(s.list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < s.entries.size(); ++i) {
        // The brackets are for show only; the entry keeps the bare name, which is what gets joined
        // to the folder.
        std::string label = s.entries[i].folder ? "[" + s.entries[i].name + "]" : s.entries[i].name;
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = label.data();
        item.lParam = static_cast<LPARAM>(i);
        SendMessageA(s.list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    s.filling = false;
    SetDlgItemTextA(dialog, kFolderText, s.folder.c_str());
}

void changeFolder(HWND dialog, FileDialogState& s, const std::string& folder)
{
    char full[4096];
    // Resolves the ".." row as well: "/home/x/.." becomes "/home". On failure the old folder and
    // its list stay.
    if (!_fullpath(full, folder.c_str(), sizeof full))
        return;
    s.folder = full;
    fillList(dialog, s);
    // Told last, so a hook that asks for the folder path in reply gets the new one.
    tellHook(s, CDN_FOLDERCHANGE);
}

std::string joined(const std::string& folder, const std::string& name)
{
    // A name that is already a full path ignores the folder. The root is joined without a second
    // slash: "/" and "a" give "/a", not "//a".
    if (!name.empty() && name[0] == '/')
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The names in the edit: one name, or several in quotes separated by blanks.
std::vector<std::string> namesIn(const std::string& text)
{
    std::vector<std::string> names;
    // Without quotes the whole text is one name, so a name with blanks needs none.
    if (text.find('"') == std::string::npos) {
        if (!text.empty())
            names.push_back(text);
        return names;
    }
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        const size_t end = text.find('"', at + 1);
        // A quote that is never closed ends the search and its name is dropped: "a b" "c" in full
        // quotes gives two names, but only the first if the last quote is missing.
        if (end == std::string::npos)
            break;
        names.push_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

std::string windowTextOf(HWND window)
{
    // The extra byte is for the terminating zero that GetWindowTextA writes; the resize after it
    // cuts the string back to the characters copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Puts the answer into the caller's buffer; false when it does not fit.
bool deliver(FileDialogState& s, const std::vector<std::string>& names)
{
    OPENFILENAMEA& r = *s.request;
    std::string result;
    if (names.size() > 1 && (r.Flags & OFN_ALLOWMULTISELECT)) {
        // The folder, then each name, each ending with a zero, and a zero after them all.
        result = s.folder;
        result += '\0';
        for (const std::string& n : names) {
            result += n;
            result += '\0';
        }
    } else {
        // Without OFN_ALLOWMULTISELECT only the first name goes into the result.
        result = joined(s.folder, names.front());
    }
    // The added byte is the last zero. Folder "/d" with names a and b makes 3 + 2 + 2 = 7 bytes,
    // so the buffer must hold 8.
    if (!r.lpstrFile || result.size() + 1 > r.nMaxFile) {
        lastError = FNERR_BUFFERTOOSMALL;
        // The first two bytes tell the size that would have been needed.
        if (r.lpstrFile && r.nMaxFile >= 2) {
            // The size goes out as a WORD, so larger needs are reported as 0xFFFF.
            const auto needed = static_cast<WORD>(std::min<size_t>(result.size() + 1, 0xFFFF));
            std::memcpy(r.lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    std::memcpy(r.lpstrFile, result.data(), result.size());
    r.lpstrFile[result.size()] = '\0';
    const std::string single = names.size() > 1 ? std::string() : result;
    const size_t slash = single.find_last_of('/');
    // For "/home/a.txt" the slash is at 5 and the dot at 7, so the name starts at 6 and the
    // extension at 8. With several names the offset is that of the first name, just past the
    // folder and its zero.
    r.nFileOffset = static_cast<WORD>(names.size() > 1 ? s.folder.size() + 1 : slash + 1);
    const size_t dot = single.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/my.dir/file" has no extension, and the
    // offset is 12, that of the terminating zero.
    r.nFileExtension = static_cast<WORD>(dot == std::string::npos || dot < slash ? single.size() : dot + 1);
    if (r.lpstrFileTitle && r.nMaxFileTitle > 0) {
        const std::string title = names.front();
        // A title too long for its buffer is cut, whereas a path too long makes the whole call
        // fail.
        const size_t n = std::min<size_t>(title.size(), r.nMaxFileTitle - 1);
        std::memcpy(r.lpstrFileTitle, title.data(), n);
        r.lpstrFileTitle[n] = '\0';
    }
    r.nFilterIndex = static_cast<DWORD>(s.filter + 1);
    return true;
}

// Handles both the default button and a double click on a file. The dialog stays open on every
// early return but the one after a failed deliver, so a person can correct the name.
void onOk(HWND dialog, FileDialogState& s)
{
    const std::string text = windowTextOf(GetDlgItem(dialog, edt1));
    const std::vector<std::string> names = namesIn(text);
    if (names.empty())
        return;
    // A folder typed into the name box is opened rather than chosen.
    if (names.size() == 1) {
        const std::string target = joined(s.folder, names.front());
        // INVALID_FILE_ATTRIBUTES has all bits set and would pass the folder test, so it has to be
        // ruled out first.
        if (GetFileAttributes(target.c_str()) != INVALID_FILE_ATTRIBUTES
            && (GetFileAttributes(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) {
            SetDlgItemTextA(dialog, edt1, "");
            changeFolder(dialog, s, target);
            return;
        }
    }
    const OPENFILENAMEA& r = *s.request;
    // Every name is checked before anything is delivered; one missing file or one refused
    // overwrite stops them all.
    for (const std::string& name : names) {
        const std::string path = joined(s.folder, name);
        const bool exists = GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!exists && (r.Flags & OFN_FILEMUSTEXIST) && !s.save) {
            MessageBoxA(dialog, (name + "\nFile not found.\nCheck the file name and try again.").c_str(),
                r.lpstrTitle ? r.lpstrTitle : "Open", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (exists && s.save && (r.Flags & OFN_OVERWRITEPROMPT)
            && MessageBoxA(dialog, (name + " already exists.\nDo you want to replace it?").c_str(),
                   r.lpstrTitle ? r.lpstrTitle : "Save As", MB_YESNO | MB_ICONEXCLAMATION)
                != IDYES)
            return;
    }
    // The hook is asked only after the checks above, and before the caller's buffer is touched.
    if (tellHook(s, CDN_FILEOK))
        return; // the owner refused the name
    if (!deliver(s, names)) {
        // deliver has already set the error code; runFileDialog turns IDABORT into FALSE, as it
        // does a cancel.
        EndDialog(dialog, IDABORT);
        return;
    }
    EndDialog(dialog, IDOK);
}

LRESULT answer(HWND dialog, LRESULT result)
{
    // The value a sender gets back from SendMessage is taken from DWLP_MSGRESULT, while the TRUE
    // returned here only marks the message as handled.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

// Answers the size needed, zero included, even when the text was cut or no buffer was given, so a
// caller can ask for the size first. "/home" answers 6; with room for 4 bytes it copies "/ho" and
// a zero.
LRESULT copyAnswer(HWND dialog, const std::string& text, WPARAM size, LPARAM buffer)
{
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
        reinterpret_cast<char*>(buffer)[n] = '\0';
    }
    return answer(dialog, static_cast<LRESULT>(text.size() + 1));
}

// The owner's procedure is kept as a property of the hook window, so this one function can serve
// any number of dialogs.
INT_PTR hookAdapter(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Until the hook's procedure is known (during creation) messages go unanswered.
    auto hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropA(child, "FileDialogHook"));
    return hook ? static_cast<INT_PTR>(hook(child, message, wParam, lParam)) : FALSE;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FileDialogState* s = stateOf(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<FileDialogState*>(lParam);
        // Stored before the controls are filled, because they send messages back to this procedure
        // that need the state.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        s->list = GetDlgItem(dialog, lst1);
        // Report view shows its rows through columns, so one is needed even though the template
        // hides the header.
        LVCOLUMNA column;
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 300;
        column.pszText = const_cast<char*>("Name");
        SendMessageA(s->list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        SendMessageA(s->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        HWND types = GetDlgItem(dialog, cmb1);
        // Types are added in filter order to an unsorted combo box, so its selected index is also
        // the index into filters.
        for (const auto& [description, patterns] : s->filters)
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(description.c_str()));
        // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not fill the list; fillList is called
        // below.
        SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(s->filter), 0);
        const OPENFILENAMEA& r = *s->request;
        if (r.lpstrFile && *r.lpstrFile)
            SetDlgItemTextA(dialog, edt1, r.lpstrFile);
        if ((r.Flags & OFN_EXPLORER) && (r.Flags & OFN_ENABLEHOOK) && r.lpfnHook) {
            // The owner's hook is a child dialog of its own inside this one.
            DialogTemplateWriter child(WS_CHILD | DS_CONTROL | DS_3DLOOK, RECT{0, 0, 0, 0}, "");
            s->hook = CreateDialogIndirectParamA(
                nullptr, child.get(), dialog, hookAdapter, reinterpret_cast<LPARAM>(s->request));
            if (s->hook) {
                // Must be set before the call below, or messages that the hook's own start-up
                // causes in its window would find no procedure.
                SetPropA(s->hook, "FileDialogHook", reinterpret_cast<HANDLE>(r.lpfnHook));
                // The hook missed WM_INITDIALOG while its procedure was being set: it gets it now.
                r.lpfnHook(s->hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(s->request));
            }
        }
        fillList(dialog, *s);
        SetFocus(GetDlgItem(dialog, edt1));
        // Sent when the list and the name box are filled, so the hook can already query them.
        // fillList does not report a folder itself, hence the second notice for the starting one.
        tellHook(*s, CDN_INITDONE);
        tellHook(*s, CDN_FOLDERCHANGE);
        // FALSE keeps the focus on the name box; TRUE would let the dialog manager move it to the
        // first control that takes it.
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!s || s->filling || header->hwndFrom != s->list)
            return FALSE;
        if (header->code == LVN_ITEMCHANGED) {
            auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
            // The notice also comes when a row loses its selection; only a row newly selected goes
            // on, and its index is checked before it is used.
            if (!(change->uNewState & LVIS_SELECTED) || change->iItem < 0
                || change->iItem >= static_cast<int>(s->entries.size()))
                return FALSE;
            const Entry& e = s->entries[static_cast<size_t>(change->iItem)];
            // Selecting a folder leaves the typed name alone, but the hook hears of it all the
            // same.
            if (!e.folder)
                SetDlgItemTextA(dialog, edt1, e.name.c_str());
            tellHook(*s, CDN_SELCHANGE);
            return TRUE;
        }
        // A double click on a file relies on its selection having put the name in the edit, since
        // onOk reads it from there. A click beside the rows gives item -1 and is left out.
        if (header->code == NM_DBLCLK) {
            const int item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
            if (item < 0 || item >= static_cast<int>(s->entries.size()))
                return FALSE;
            // Copied, as changeFolder clears and rebuilds the entries.
            const Entry e = s->entries[static_cast<size_t>(item)];
            if (e.folder)
                changeFolder(dialog, *s, joined(s->folder, e.name));
            else
                onOk(dialog, *s);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (!s)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            onOk(dialog, *s);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case cmb1:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                // CB_GETCURSEL answers -1 when nothing is selected, which becomes the first
                // filter.
                s->filter
                    = std::max(0, static_cast<int>(SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0)));
                // Updated before the hook is told, as the hook sees the request through lpOFN.
                s->request->nFilterIndex = static_cast<DWORD>(s->filter + 1);
                fillList(dialog, *s);
                tellHook(*s, CDN_TYPECHANGE);
            }
            return TRUE;
        default:
            return FALSE;
        }
    // This and the CDM_ cases below answer requests sent to the dialog, usually by the hook; size
    // and buffer come in wParam and lParam.
    case CDM_GETFOLDERPATH:
        return s ? copyAnswer(dialog, s->folder, wParam, lParam) : FALSE;
    case CDM_GETSPEC:
        return copyAnswer(dialog, windowTextOf(GetDlgItem(dialog, edt1)), wParam, lParam);
    case CDM_GETFILEPATH:
        return s
            ? copyAnswer(dialog, joined(s->folder, windowTextOf(GetDlgItem(dialog, edt1))), wParam, lParam)
            : FALSE;
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(dialog, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
        return answer(dialog, 0);
    case CDM_HIDECONTROL:
        ShowWindow(GetDlgItem(dialog, static_cast<int>(wParam)), SW_HIDE);
        return answer(dialog, 0);
    case CDM_SETDEFEXT:
        if (s)
            s->defaultExtension = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return answer(dialog, 0);
    default:
        return FALSE;
    }
}

std::vector<std::pair<std::string, std::string>> readFilters(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The filter is a row of zero-terminated strings in pairs, ended by an empty one:
    // "Text\0*.txt\0All\0*.*\0" gives two pairs. A null filter gives none, and passesFilter then
    // shows every file.
    while (filter && *filter) {
        std::string description = filter;
        filter += description.size() + 1;
        // A description with no patterns after it is dropped.
        if (!*filter)
            break;
        std::string patterns = filter;
        filter += patterns.size() + 1;
        pairs.emplace_back(std::move(description), std::move(patterns));
    }
    return pairs;
}

} // namespace

void setCommonDialogError(DWORD error)
{
    // Lasts until the next runFileDialog on this thread, which starts by clearing it.
    lastError = error;
}

BOOL runFileDialog(OPENFILENAMEA& request, bool save)
{
    // Registers the list view class; without it the template's list could not be created.
    InitCommonControls();
    lastError = 0;
    // A structure up to three pointers shorter than the full one is accepted, so callers built
    // with a shorter form still work.
    if (request.lStructSize < sizeof(OPENFILENAMEA) - 3 * sizeof(void*)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!request.lpstrFile || request.nMaxFile == 0) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogState state;
    state.request = &request;
    state.save = save;
    state.filters = readFilters(request.lpstrFilter);
    // With three filters, index 5 becomes 2 and index 0 becomes 0. Without filters the clamp must
    // be skipped, as its upper bound of -1 would lie below the lower one.
    if (!state.filters.empty())
        state.filter = std::clamp(
            static_cast<int>(request.nFilterIndex) - 1, 0, static_cast<int>(state.filters.size()) - 1);
    char full[4096];
    const char* start = request.lpstrInitialDir && *request.lpstrInitialDir ? request.lpstrInitialDir : ".";
    state.folder = _fullpath(full, start, sizeof full) ? full : "/";
    // A missing folder has all attribute bits set and passes the first test, so the second is
    // needed to send it to the current folder too.
    if (!(GetFileAttributes(state.folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
        || GetFileAttributes(state.folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        state.folder = _fullpath(full, ".", sizeof full) ? full : "/";

    const char* title = request.lpstrTitle ? request.lpstrTitle : (save ? "Save As" : "Open");
    DialogTemplateWriter writer(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, RECT{0, 0, 280, 200}, title);
    // The order of the controls is the tab order, and a label's & key moves to the control after
    // it, so each label must stand just before its field. The combo box's height includes its
    // dropped list, which is why it reaches 230 in a dialog 200 high.
    writer.control(WC_STATICA, "Look &in:", static_cast<WORD>(kFolderLabel), WS_VISIBLE, RECT{7, 8, 50, 18})
        .control(WC_STATICA, "", static_cast<WORD>(kFolderText), WS_VISIBLE | SS_PATHELLIPSIS | SS_NOPREFIX,
            RECT{52, 8, 273, 18})
        .control(WC_LISTVIEWA, "", static_cast<WORD>(lst1),
            WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
                | LVS_NOCOLUMNHEADER,
            RECT{7, 22, 273, 140})
        .control(WC_STATICA, "File &name:", static_cast<WORD>(stc3), WS_VISIBLE, RECT{7, 148, 60, 158})
        .control(WC_EDITA, "", static_cast<WORD>(edt1), WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
            RECT{62, 146, 213, 158})
        .control(
            WC_STATICA, "Files of &type:", static_cast<WORD>(kTypeLabel), WS_VISIBLE, RECT{7, 166, 60, 176})
        .control(WC_COMBOBOXA, "", static_cast<WORD>(cmb1),
            WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, RECT{62, 164, 213, 230})
        .control(WC_BUTTONA, save ? "&Save" : "&Open", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
            RECT{219, 145, 273, 159})
        .control(WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, RECT{219, 163, 273, 177});
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, writer.get(), request.hwndOwner, dialogProc, reinterpret_cast<LPARAM>(&state));
    if (result == -1) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // A cancel and a failed delivery both give FALSE; the caller tells them apart by
    // CommDlgExtendedError, which is 0 after a cancel.
    return result == IDOK ? TRUE : FALSE;
}

} // namespace platform::controls

DWORD CommDlgExtendedError()
{
    return platform::controls::lastError;
}

BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog)
{
    // A null request fails before runFileDialog, so the thread's last error stays as it was.
    return dialog ? platform::controls::runFileDialog(*dialog, false) : FALSE;
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog)
{
    return dialog ? platform::controls::runFileDialog(*dialog, true) : FALSE;
}
