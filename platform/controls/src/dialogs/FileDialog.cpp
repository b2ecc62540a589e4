// The open and save dialogs: the current folder's contents in a list (folders first, each
// shown with a final "/"), the file-name box, the type filter, OK and Cancel. A program's
// hook procedure runs a child dialog of its own inside, hears CDN_ notifications and asks
// the dialog with CDM_ messages, as on the desktop.

#include "CommonDialogError.h"
#include "DialogTemplateWriter.h"
#include "FileNames.h"

#include "platform/commondialogs.h"
#include "platform/filefacts.h"
#include "platform/findfile.h"
#include "platform/pathparts.h"
#include "platform/shell.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::controls {

namespace {

// Hooks name these controls by number, for instance in CDM_SETCONTROLTEXT and CDM_HIDECONTROL,
// where wParam goes straight to the dialog as an id. Changing a value would break those programs.
constexpr WORD kFileNameLabelId = 1090; // stc3
constexpr WORD kFileNameId = 1152; // edt1
constexpr WORD kFolderLabelId = 1091; // stc4: the folder being shown
constexpr WORD kTypeLabelId = 1089; // stc2
constexpr WORD kTypeId = 1136; // cmb1
constexpr WORD kListId = 1120; // lst1
constexpr const char* kHookProperty = "FileDialogHook";

// The state of one running dialog. It lives on the stack of runFileDialog, and the window keeps a
// pointer to it in DWLP_USER, so it is valid just as long as the modal call lasts.
struct FileDialog {
    // The caller's structure, not a copy: nFilterIndex is written back while the dialog is still
    // open.
    OPENFILENAMEA* request = nullptr;
    bool save = false;
    // Held without a final "/" except for the root, which is why joins with a name test for "/"
    // first.
    std::string folder;
    std::vector<FileFilter> filters;
    // Counts from 0, while the request's nFilterIndex counts from 1.
    size_t filterIndex = 0;
    std::vector<std::string> entries; // the list's rows: folders end with "/"
    // Null until createHook has returned, and for good when the program has no hook; notifyHook
    // then does nothing.
    HWND hook = nullptr;
    std::string chosenFolder;
    // Filled by accept just before it asks the hook. Still empty after an IDOK result, it tells
    // runFileDialog that accept did not make the choice.
    std::vector<std::string> chosen;
};

bool swedish()
{
    return platform::user::interfaceLanguage() == platform::user::Language::Swedish;
}

// Usable only once WM_INITDIALOG has stored the pointer; before that there is no state to refer
// to.
FileDialog& dialogOf(HWND dialog)
{
    return *reinterpret_cast<FileDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributes(path.c_str());
    // The invalid value has every bit set, the directory bit included, so without the first test a
    // missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool exists(const std::string& path)
{
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Joins a name to a folder unless the name starts with a slash of either kind, then lets _fullpath
// resolve it: ".." in "/home/a" gives "/home". If that fails, the joined path is returned as it
// is.
std::string absolute(const std::string& folder, const std::string& name)
{
    std::string path = !name.empty() && (name[0] == '/' || name[0] == '\\') ? name
        : folder == "/"                                                     ? "/" + name
                                                                            : folder + "/" + name;
    char full[PATH_MAX];
    if (!_fullpath(full, path.c_str(), sizeof full))
        return path;
    path = full;
    // The final slash goes, so that the result can be compared with state.folder and joined again;
    // the root keeps its only character.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string textOf(HWND window)
{
    // One more than the length, because GetWindowTextA also writes the closing zero; the resize
    // then cuts the string to what was really copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Tells the hook's dialog, as WM_NOTIFY with the dialog as its source; answers its result.
LRESULT notifyHook(HWND dialog, UINT code)
{
    FileDialog& state = dialogOf(dialog);
    if (!state.hook)
        return 0;
    OFNOTIFYA note;
    note.hdr.hwndFrom = dialog;
    note.hdr.idFrom = 0;
    note.hdr.code = code;
    note.lpOFN = state.request;
    note.pszFile = state.request->lpstrFile;
    // Cleared first, so that a hook that sets no result counts as answering 0 and not with what an
    // earlier message left there.
    SetWindowLongPtrA(state.hook, DWLP_MSGRESULT, 0);
    SendMessageA(state.hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    // The hook may have destroyed its window while handling the message, so the result is read
    // only if the window still exists.
    return IsWindow(state.hook) ? GetWindowLongPtrA(state.hook, DWLP_MSGRESULT) : 0;
}

// Reads the current folder anew and rebuilds both state.entries and the list box. The two must
// keep the same order, since selectionChanged and activated use the list's selected index to look
// up the entry.
void fillList(HWND dialog)
{
    FileDialog& state = dialogOf(dialog);
    const std::vector<std::string> none;
    // With no filters the pattern list is empty, which matchesAny takes as a match for every name.
    const auto& patterns = state.filters.empty() ? none : state.filters[state.filterIndex].patterns;
    // A filter whose single pattern is "." asks for folders alone.
    const bool foldersOnly = patterns.size() == 1 && patterns[0] == ".";
    const bool showHidden = state.request->Flags & OFN_FORCESHOWHIDDEN;
    std::vector<std::string> folders, files;
    _finddata_t entry;
    const intptr_t listing
        = _findfirst((state.folder == "/" ? std::string("/*") : state.folder + "/*").c_str(), &entry);
    if (listing != -1) {
        do {
            const std::string name = entry.name;
            // Skips the folder itself, the parent at the root, where there is none to go to, and
            // names starting with a dot unless the request wants hidden files. ".." passes, as it
            // is the way up.
            if (name == "." || (name == ".." && state.folder == "/")
                || (name[0] == '.' && name != ".." && !showHidden))
                continue;
            if (entry.attrib & _A_SUBDIR)
                folders.push_back(name + "/");
            else if (!foldersOnly && matchesAny(patterns, name))
                files.push_back(name);
        } while (_findnext(listing, &entry) == 0);
        _findclose(listing);
    }
    state.entries = folders;
    state.entries.insert(state.entries.end(), files.begin(), files.end());
    HWND list = GetDlgItem(dialog, kListId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& row : state.entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SetDlgItemTextA(dialog, kFolderLabelId, state.folder.c_str());
}

// The list is filled before the hook is told, so a hook that asks for the folder with
// CDM_GETFOLDERPATH gets the new one.
void openFolder(HWND dialog, const std::string& folder)
{
    dialogOf(dialog).folder = folder;
    fillList(dialog);
    notifyHook(dialog, CDN_FOLDERCHANGE);
}

// A name typed without its extension: the one file listed whose name is that name and an
// extension ("bild_010" for "bild_010.jpg"), or the name as typed when none or several are.
std::string listedFileOfStem(const FileDialog& state, const std::string& stem)
{
    std::string found;
    for (const std::string& row : state.entries) {
        const size_t dot = row.rfind('.');
        // The last dot must stand right where the stem ends: "a.tar" finds "a.tar.gz", but "a"
        // does not. Folder rows are passed over.
        if (row.back() == '/' || dot == std::string::npos || dot != stem.size()
            || row.compare(0, dot, stem) != 0)
            continue;
        // A second match makes the stem ambiguous, so it is returned as typed.
        if (!found.empty())
            return stem;
        found = row;
    }
    return found.empty() ? stem : found;
}

// True when the user pressed the button given in `yes`. The box takes the dialog's own title;
// callers that only inform ignore the answer.
bool ask(HWND dialog, const std::string& text, UINT type, int yes)
{
    return MessageBoxA(dialog, text.c_str(), textOf(dialog).c_str(), type) == yes;
}

// OK: a folder typed is opened; file names are checked against the flags and end the dialog.
void accept(HWND dialog)
{
    FileDialog& state = dialogOf(dialog);
    const DWORD flags = state.request->Flags;
    std::string text = textOf(GetDlgItem(dialog, kFileNameId));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    std::vector<std::string> names = typedNames(text);
    // An empty box, or one with only spaces or empty quotes, leaves the dialog open without a
    // message.
    if (names.empty())
        return;
    if (names.size() == 1) {
        const std::string path = absolute(state.folder, names[0]);
        if (isFolder(path)) {
            SetDlgItemTextA(dialog, kFileNameId, "");
            openFolder(dialog, path);
            return;
        }
        // A typed wildcard such as "*.png" is a filter, not a file. It is put in at the current
        // index, so fillList uses it at once and the filter that was there moves one place up.
        if (names[0].find_first_of("*?") != std::string::npos) {
            state.filters.insert(state.filters.begin() + static_cast<long>(state.filterIndex),
                FileFilter{names[0], {names[0]}});
            fillList(dialog);
            return;
        }
        const platform::PathParts parts = platform::SplitPath(path);
        // A typed path may lead elsewhere: with "/home" shown, "sub/a.txt" gives the folder
        // "/home/sub" and the name "a.txt".
        state.chosenFolder = parts.folder;
        names[0] = parts.name;
        // Only for opening, and only in the folder shown, since state.entries knows no other. A
        // file that exists under the exact name typed is preferred.
        if (!state.save && !exists(path) && state.chosenFolder == state.folder)
            names[0] = listedFileOfStem(state, names[0]);
    } else if (!(flags & OFN_ALLOWMULTISELECT)) {
        ask(dialog, text + (swedish() ? "\nFilnamnet \xC3\xA4r ogiltigt." : "\nThe file name is not valid."),
            MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    } else {
        // Several names are all taken to lie in the folder shown.
        state.chosenFolder = state.folder;
    }
    // Added before the checks below, so that the overwrite question is about the final name. With
    // "txt" as the default, "report" becomes "report.txt", while "v1.2" has a dot and stays as it
    // is.
    if (state.save && state.request->lpstrDefExt && *state.request->lpstrDefExt
        && names[0].find('.') == std::string::npos)
        names[0] += std::string(".") + state.request->lpstrDefExt;
    // A file that must exist needs its folder too, so either flag asks for this check.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !isFolder(state.chosenFolder)) {
        ask(dialog,
            text + (swedish() ? "\nS\xC3\xB6kv\xC3\xA4gen finns inte." : "\nThe path does not exist."),
            MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    for (const std::string& name : names) {
        const std::string path = state.chosenFolder == "/" ? "/" + name : state.chosenFolder + "/" + name;
        if ((flags & OFN_FILEMUSTEXIST) && !exists(path)) {
            ask(dialog,
                name
                    + (swedish()
                            ? "\nFilen hittades inte.\nKontrollera filnamnet och f\xC3\xB6rs\xC3\xB6k igen."
                            : "\nFile not found.\nCheck the file name and try again."),
                MB_OK | MB_ICONEXCLAMATION, IDOK);
            return;
        }
        // Answering anything but Yes for one name leaves the dialog open with nothing chosen.
        if (state.save && (flags & OFN_OVERWRITEPROMPT) && exists(path)
            && !ask(dialog,
                name
                    + (swedish() ? " finns redan.\nVill du ers\xC3\xA4tta den?"
                                 : " already exists.\nDo you want to replace it?"),
                MB_YESNO | MB_ICONEXCLAMATION, IDYES))
            return;
    }
    state.chosen = names;
    if (notifyHook(dialog, CDN_FILEOK) != 0)
        return; // the hook refused the choice and says why itself
    // Leaves the modal loop; runFileDialog then writes the names into the caller's buffer.
    EndDialog(dialog, IDOK);
}

// A selected file is copied to the name box. A folder leaves the box as it is, so a name already
// typed survives browsing, but the hook is told in both cases.
void selectionChanged(HWND dialog)
{
    FileDialog& state = dialogOf(dialog);
    const auto index = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<size_t>(index) < state.entries.size()) {
        const std::string& row = state.entries[static_cast<size_t>(index)];
        if (row.back() != '/')
            SetDlgItemTextA(dialog, kFileNameId, row.c_str());
    }
    notifyHook(dialog, CDN_SELCHANGE);
}

void activated(HWND dialog)
{
    FileDialog& state = dialogOf(dialog);
    const auto index = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= state.entries.size())
        return;
    // A copy, because openFolder refills state.entries and a reference into it would no longer be
    // valid.
    const std::string row = state.entries[static_cast<size_t>(index)];
    if (row.back() == '/') {
        // The "/" that marks a folder row is removed before joining; the row "../" thus leads to
        // the parent.
        openFolder(dialog, absolute(state.folder, row.substr(0, row.size() - 1)));
        return;
    }
    // accept reads the name from the box, so a double-clicked file has to be put there first.
    SetDlgItemTextA(dialog, kFileNameId, row.c_str());
    accept(dialog);
}

// Answers a CDM_ text question: the length with its zero, or copies it when it fits.
LRESULT answerText(const std::string& text, WPARAM size, LPARAM buffer)
{
    // The size must have room for the zero: "abc" needs 4. With less, the buffer is left
    // untouched, and the returned 4 tells the caller what to provide.
    if (buffer && size > 0 && text.size() < size)
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size() + 1);
}

// Works out the answer to a CDM_ message. fileDialogProc hands it back through DWLP_MSGRESULT,
// because a dialog procedure's own return value only says whether the message was handled.
LRESULT dialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FileDialog& state = dialogOf(dialog);
    const std::string typedName = textOf(GetDlgItem(dialog, kFileNameId));
    switch (message) {
    case CDM_GETSPEC:
        return answerText(typedName, wParam, lParam);
    case CDM_GETFOLDERPATH:
        return answerText(state.folder, wParam, lParam);
    case CDM_GETFILEPATH:
        // With an empty name box the answer is the folder alone.
        return answerText(
            typedName.empty() ? state.folder : absolute(state.folder, typedName), wParam, lParam);
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(dialog, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case CDM_HIDECONTROL:
        ShowWindow(GetDlgItem(dialog, static_cast<int>(wParam)), SW_HIDE);
        return 0;
    case CDM_SETDEFEXT:
        return 0;
    default:
        return -1;
    }
}

// The dialog procedure of the hook's child. WM_INITDIALOG brings the request, from which the
// program's hook is kept as a window property; it is stored before the lookup, so the hook
// receives WM_INITDIALOG as well. Messages that arrive earlier find no property and get the
// default handling.
INT_PTR hookTrampoline(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* request = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        SetPropA(child, kHookProperty, reinterpret_cast<HANDLE>(request->lpfnHook));
    }
    auto hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropA(child, kHookProperty));
    return hook ? static_cast<INT_PTR>(hook(child, message, wParam, lParam)) : FALSE;
}

void createHook(HWND dialog)
{
    FileDialog& state = dialogOf(dialog);
    if (!(state.request->Flags & OFN_ENABLEHOOK) || !state.request->lpfnHook)
        return;
    // The hook's own dialog: a child without controls that a program may subclass.
    DialogTemplateWriter child(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, "");
    // Being a child of the dialog, it lets the hook reach the dialog through GetParent. state.hook
    // is set only when creation returns, so no notification is sent while the hook handles its
    // WM_INITDIALOG.
    state.hook = CreateDialogIndirectParamA(
        nullptr, child.get(), dialog, hookTrampoline, reinterpret_cast<LPARAM>(state.request));
}

// Starts the dialog, answers CDM_ messages and sends each command to its handler. Returning FALSE
// leaves a message to the dialog manager.
INT_PTR fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Must come first: fillList, createHook and notifyHook all find their state through this
        // pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        FileDialog& state = dialogOf(dialog);
        HWND types = GetDlgItem(dialog, kTypeId);
        for (const FileFilter& filter : state.filters)
            SendMessageA(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
        SendMessageA(types, CB_SETCURSEL, state.filterIndex, 0);
        fillList(dialog);
        // The keyboard starts in the file-name box, as on the desktop: what is typed or pasted
        // names the file, and Enter opens it. A hook may move it to a box of its own.
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kFileNameId)), TRUE);
        // Created after the list, the filters and the focus are in place, so the hook meets a
        // finished dialog and its own changes are not undone. The three notifications follow, as
        // they need state.hook.
        createHook(dialog);
        notifyHook(dialog, CDN_INITDONE);
        notifyHook(dialog, CDN_FOLDERCHANGE);
        notifyHook(dialog, CDN_SELCHANGE);
        // If the focused control was hidden, or nothing has the focus, the first tab stop takes
        // it, so that the keyboard still works.
        HWND focus = GetFocus();
        if (!focus || !(GetWindowLongPtrA(focus, GWL_STYLE) & WS_VISIBLE)) // a hook hid the box
            SendMessageA(dialog, WM_NEXTDLGCTL,
                reinterpret_cast<WPARAM>(GetNextDlgTabItem(dialog, nullptr, FALSE)), TRUE);
        // FALSE keeps the dialog manager from moving the focus, which was placed above.
        return FALSE;
    }
    if (message >= CDM_FIRST && message <= CDM_SETDEFEXT) {
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, dialogMessage(dialog, message, wParam, lParam));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        accept(dialog);
        return TRUE;
    case IDCANCEL:
        // runFileDialog returns FALSE for this and leaves the error at 0, which is how a caller
        // tells cancel from failure.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case kListId:
        if (HIWORD(wParam) == LBN_SELCHANGE)
            selectionChanged(dialog);
        else if (HIWORD(wParam) == LBN_DBLCLK)
            activated(dialog);
        return TRUE;
    case kTypeId:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const auto index = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
            FileDialog& state = dialogOf(dialog);
            if (index >= 0 && static_cast<size_t>(index) < state.filters.size()) {
                state.filterIndex = static_cast<size_t>(index);
                // Stored at once, counting from 1, so the hook can read the new filter during
                // CDN_TYPECHANGE: the first row gives 1.
                state.request->nFilterIndex = static_cast<DWORD>(index + 1);
                fillList(dialog);
                notifyHook(dialog, CDN_TYPECHANGE);
            }
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// Picks the folder to start in: first from the file name given, then lpstrInitialDir, then the
// current folder. What remains of the given name goes to initialName for the name box, which stays
// empty when the name is itself a folder.
std::string startFolder(const OPENFILENAMEA& request, std::string& initialName)
{
    const std::string given = request.lpstrFile ? request.lpstrFile : "";
    char here[PATH_MAX];
    const std::string current = ::getcwd(here, sizeof here) ? here : "/";
    if (!given.empty()) {
        const std::string path = absolute(current, given);
        if (isFolder(path))
            return path;
        const platform::PathParts parts = platform::SplitPath(path);
        const std::string folder(parts.folder);
        // Only a name with a slash may choose the folder. A bare "a.txt" would resolve to the
        // current folder, and lpstrInitialDir would then never be used.
        if (given.find_first_of("/\\") != std::string::npos && isFolder(folder)) {
            initialName = parts.name;
            return folder;
        }
        // A name whose folder does not exist is shown whole, as given.
        initialName = given;
    }
    if (request.lpstrInitialDir && isFolder(absolute(current, request.lpstrInitialDir)))
        return absolute(current, request.lpstrInitialDir);
    return current;
}

// Runs either dialog from start to end: checks the request, prepares the state, builds the
// template, waits for the modal dialog and writes the result. FALSE means cancel or failure, and
// the thread's dialog error tells which.
BOOL runFileDialog(LPOPENFILENAMEA request, bool save)
{
    // Cleared first, so that an error from an earlier call is not read as this one's.
    setCommonDialogError(0);
    // The size is checked before other fields are read, as a structure of another size may not
    // have them where expected.
    if (!request || request->lStructSize != sizeof(OPENFILENAMEA)) {
        setCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!request->lpstrFile || request->nMaxFile == 0) {
        setCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    registerStandardControls();
    FileDialog state;
    state.request = request;
    state.save = save;
    std::string initialName;
    state.folder = startFolder(*request, initialName);
    state.filters = parseFilter(request->lpstrFilter);
    // 0 or a number beyond the list selects the first filter; 2 of 3 gives index 1.
    if (request->nFilterIndex > 0 && request->nFilterIndex <= state.filters.size())
        state.filterIndex = request->nFilterIndex - 1;

    const bool sv = swedish();
    const std::string title = request->lpstrTitle ? request->lpstrTitle
        : save                                    ? (sv ? "Spara som" : "Save As")
                                                  : (sv ? "\xC3\x96ppna" : "Open");
    DialogTemplateWriter dialog(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, RECT{0, 0, 280, 200}, title);
    const DWORD visible = WS_VISIBLE;
    dialog.control(
        "Static", "", kFolderLabelId, SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS | visible, RECT{7, 7, 273, 17});
    // LBS_NOTIFY brings the selection and double-click messages. LBS_SORT must stay out: it would
    // reorder the rows, and they would no longer match state.entries.
    dialog.control("ListBox", "", kListId, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | visible,
        RECT{7, 20, 273, 140});
    // A label comes right before its control because Alt with the underlined letter moves the
    // focus to the next control that can take it.
    dialog.control("Static", sv ? "Fil&namn:" : "File &name:", kFileNameLabelId, SS_LEFT | visible,
        RECT{7, 148, 60, 158});
    dialog.control("Edit", initialName, kFileNameId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | visible,
        RECT{62, 146, 212, 158});
    dialog.control("Static", sv ? "Filer av &typen:" : "Files of &type:", kTypeLabelId, SS_LEFT | visible,
        RECT{7, 166, 60, 176});
    // The height of a drop-down box includes its opened list, so this rectangle may reach below
    // the dialog's 200 units.
    dialog.control("ComboBox", "", kTypeId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | visible,
        RECT{62, 164, 212, 230});
    dialog.control("Button", save ? (sv ? "&Spara" : "&Save") : (sv ? "&\xC3\x96ppna" : "&Open"), IDOK,
        BS_DEFPUSHBUTTON | WS_TABSTOP | visible, RECT{218, 145, 273, 159});
    dialog.control("Button", sv ? "Avbryt" : "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | visible,
        RECT{218, 163, 273, 177});

    // Blocks until EndDialog is called, so `state` and the template outlive the window that uses
    // them.
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, dialog.get(), request->hwndOwner, fileDialogProc, reinterpret_cast<LPARAM>(&state));
    if (result == IDOK && state.chosen.empty()) {
        // The program's hook ended the dialog itself: accepted, with no file name.
        request->lpstrFile[0] = '\0';
        return TRUE;
    }
    if (result != IDOK)
        return FALSE;
    // The caller's buffer may be too small even though the user accepted; the call then fails with
    // that error.
    const DWORD error = writeResult(*request, state.chosenFolder, state.chosen);
    setCommonDialogError(error);
    if (error != 0)
        return FALSE;
    if (!(request->Flags & OFN_NOCHANGEDIR) && ::chdir(state.chosenFolder.c_str()) != 0) {
        // The choice stands even where the current folder cannot follow it.
    }
    return TRUE;
}

} // namespace

} // namespace platform::controls

BOOL GetOpenFileNameA(LPOPENFILENAMEA dialog)
{
    return platform::controls::runFileDialog(dialog, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA dialog)
{
    return platform::controls::runFileDialog(dialog, true);
}
