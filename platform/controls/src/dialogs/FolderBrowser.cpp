// The folder chooser: a path box that takes a typed or pasted path and completes folder
// names, over the tree of folders as an indented list under the places (home, pictures,
// volumes) and the root, opened along the way to the chosen folder. The keyboard starts in
// the tree, where arrow keys move and typing a name's first letters finds it. The program's
// callback hears of the start and of every change of choice, and may choose a folder or
// disable OK itself.

#include "DialogTemplateWriter.h"
#include "FolderPlaces.h"
#include "FolderText.h"
#include "FolderTree.h"

#include "platform/casefold.h"
#include "platform/commondialogs.h"
#include "platform/filefacts.h"
#include "platform/folderitempaths.h"
#include "platform/pathparts.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// These ids name the controls in the template, and WM_COMMAND tells them apart by number, so they
// must differ from each other and from IDOK and IDCANCEL.
constexpr WORD kPromptId = 100;
constexpr WORD kFoldersId = 101;
constexpr WORD kPathLabelId = 102;
constexpr WORD kPathId = 103;
constexpr int kIndent = 4; // spaces per level of the tree
constexpr DWORD kTypeAheadPause = 1000; // ms after which typing in the tree starts a new name

// State of one run of the dialog. It lives on the stack of SHBrowseForFolderA for as long as the
// modal dialog runs, and the dialog procedure and both control procedures reach it through
// DWLP_USER.
struct Browser {
    BROWSEINFOA* info = nullptr;
    std::string home;
    std::vector<FolderPlace> places;
    // Empty until a folder has been accepted; after that an absolute path without a trailing
    // separator. Only choose() writes it.
    std::string chosen;
    // Entry i describes item i of the list box, because choose() adds one string per row in the
    // same order. Code that turns a list index into a path depends on this.
    std::vector<FolderRow> rows;
    // Cleared by choose() and set by announceChoice(). WM_INITDIALOG reads it to learn whether the
    // callback picked a folder during BFFM_INITIALIZED.
    bool announced = false; // the callback has heard of the current choice
    WNDPROC listProc = nullptr;
    WNDPROC pathProc = nullptr;
    bool completed = false; // the path box's selection is a completion it offered
    std::string typedAhead;
    DWORD lastTyped = 0;
};

bool swedish()
{
    return platform::user::interfaceLanguage() == platform::user::Language::Swedish;
}

// Works only after WM_INITDIALOG has stored the pointer, which is why that step comes first there.
Browser& browserOf(HWND dialog)
{
    return *reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// "/home/me//" becomes "/home/me". The size test keeps "/" itself and lets an empty path through
// unchanged.
std::string withoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so it must be ruled out
// before that bit is tested.
bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string textOf(HWND window)
{
    // The extra byte takes the closing zero that GetWindowTextA writes. Its answer does not count
    // that zero, so the resize drops it again.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The callback is optional. It runs inside this call and may send BFFM_ messages back, so the
// choice and the rows can be different once tell() returns.
void tell(HWND dialog, UINT message, LPARAM value)
{
    const Browser& browser = browserOf(dialog);
    if (browser.info->lpfn)
        browser.info->lpfn(dialog, message, value, browser.info->lParam);
}

void announceChoice(HWND dialog)
{
    Browser& browser = browserOf(dialog);
    browser.announced = true;
    // Every folder may be chosen until the callback says otherwise about this one.
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
    PIDLIST_ABSOLUTE list = ILCreateFromPathA(browser.chosen.c_str());
    // OK was enabled before this call, so a BFFM_ENABLEOK sent by the callback has the last word.
    // The item list is freed straight afterwards, so a callback must copy what it wants to keep.
    tell(dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    ILFree(list);
}

void showInPathBox(HWND dialog, const std::string& text)
{
    HWND box = GetDlgItem(dialog, kPathId);
    SetWindowTextA(box, text.c_str());
    const auto end = static_cast<LPARAM>(text.size());
    // Start and end are equal, so nothing is selected and the caret stands behind the last
    // character, ready for more typing.
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(end), end);
}

// Shows the tree opened to `path` with it selected; answers whether it is a folder. A path
// that comes back through a link to a folder it passed shows that folder instead.
bool choose(HWND dialog, const std::string& path, bool showPath = true)
{
    Browser& browser = browserOf(dialog);
    const std::string folder = withoutCycles(withoutTrailingSeparator(path));
    // A refused path returns before anything is changed: the old choice, its rows and the list
    // stay as they were.
    if (folder.empty() || folder[0] != '/' || !isFolder(folder))
        return false;
    // `path` may refer to a string inside browser.rows, which the assignment to rows below
    // destroys. From here on only the local copy `folder` may be used.
    browser.chosen = folder;
    browser.announced = false;
    // The whole list is built anew for each choice, since another choice opens another branch and
    // shifts the rows below it.
    browser.rows = folderRows(browser.places, folder);
    HWND list = GetDlgItem(dialog, kFoldersId);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // A hidden folder, such as "/home/me/.config" when typed, gets no row of its own. Then this
    // stays -1, and LB_SETCURSEL with -1 clears the selection.
    int selected = -1;
    for (size_t i = 0; i < browser.rows.size(); ++i) {
        const FolderRow& row = browser.rows[i];
        // Indentation is only part of the text shown: depth 2 puts 8 spaces before the label.
        // Searches use the label in rows, which has none.
        const std::string text = std::string(static_cast<size_t>(row.depth * kIndent), ' ') + row.label;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (row.path == folder)
            selected = static_cast<int>(i);
    }
    // Setting the selection by message sends no LBN_SELCHANGE, so filling the list does not lead
    // back into this function.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    // The path box passes false while the user types in it, as rewriting its text would disturb
    // the typing.
    if (showPath)
        showInPathBox(dialog, folder);
    return true;
}

// The callback is told only when the folder was accepted; a refused path answers false and is not
// announced.
bool chooseAndAnnounce(HWND dialog, const std::string& path, bool showPath = true)
{
    if (!choose(dialog, path, showPath))
        return false;
    announceChoice(dialog);
    return true;
}

void refuseText(HWND dialog, const std::string& text, const std::string& path)
{
    // This is reached only after choose() refused the path, so if something exists there it is not
    // a folder.
    const bool exists = GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool sv = swedish();
    const std::string why = exists
        ? (sv ? "\nDetta \xC3\xA4r en fil, inte en mapp." : "\nThis is a file, not a folder.")
        : (sv ? "\nMappen finns inte." : "\nThis folder does not exist.");
    std::string title(256, '\0');
    title.resize(static_cast<size_t>(GetWindowTextA(dialog, title.data(), static_cast<int>(title.size()))));
    MessageBoxA(dialog, (text + why).c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
    HWND box = GetDlgItem(dialog, kPathId);
    // The focus moves once the message is closed. With the whole text selected, the next character
    // typed replaces it.
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
}

// OK, or Enter anywhere: the folder in the path box, typed or chosen in the tree.
void accept(HWND dialog)
{
    Browser& browser = browserOf(dialog);
    const std::string text = textOf(GetDlgItem(dialog, kPathId));
    const std::string path = typedFolderPath(text, browser.chosen, browser.home);
    if (path.empty() && !browser.chosen.empty()) {
        EndDialog(dialog, IDOK);
        return;
    }
    // A folder typed but not yet chosen becomes the choice first, so that the callback hears of it
    // and can disable OK before the dialog would close.
    if (path != browser.chosen) {
        if (!chooseAndAnnounce(dialog, path)) {
            refuseText(dialog, text, path);
            return;
        }
    }
    // If the callback has disabled OK for this folder, the dialog stays open with the folder
    // chosen.
    if (IsWindowEnabled(GetDlgItem(dialog, IDOK)))
        EndDialog(dialog, IDOK);
}

// Lets the edit control handle the message first and then looks at the text, because a typed
// character is in the box only after the original procedure has run. The separator case is the
// exception: it adjusts the selection beforehand.
LRESULT pathBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(box);
    Browser& browser = browserOf(dialog);
    if (message == WM_CHAR && wParam == '/') {
        // A separator takes the completion offered, as the name was meant whole.
        const auto length = static_cast<DWORD>(GetWindowTextLengthA(box));
        DWORD start = 0, end = 0;
        SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // With "/home/me/Pic" completed to "Pictures", "tures" is selected and a typed "/" would
        // replace it. Moving the caret to the end first gives "/home/me/Pictures/". A selection
        // the user made is left to be replaced as usual.
        if (browser.completed && start < end && end == length)
            SendMessageA(box, EM_SETSEL, length, static_cast<LPARAM>(length));
    }
    // The user moves on from the completion by typing, moving the caret or editing otherwise.
    const bool caretKey = message == WM_KEYDOWN
        && (wParam == VK_BACK || wParam == VK_DELETE || (wParam >= VK_END && wParam <= VK_DOWN));
    // VK_END to VK_DOWN covers End, Home and the four arrows. The flag is cleared only after the
    // separator case above has read it, and is set again below if this character brings a new
    // completion.
    if (caretKey || message == WM_CHAR || message == WM_LBUTTONDOWN || message == WM_PASTE
        || message == WM_CUT || message == WM_CLEAR)
        browser.completed = false;
    const LRESULT result = CallWindowProcA(browser.pathProc, box, message, wParam, lParam);
    // Backspace also arrives as a WM_CHAR, with a code below 0x20. Completing after it would put
    // back at once what the user has just deleted.
    if (message != WM_CHAR || wParam < 0x20 || wParam == 0x7F)
        return result;
    // A character typed at the end completes the only folder name that begins so.
    const std::string text = textOf(box);
    DWORD start = 0, end = 0;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With the caret inside the text the user is correcting it, and a completion would get in the
    // way.
    if (end != text.size())
        return result;
    if (!text.empty() && text.back() == '/') {
        const std::string folder = typedFolderPath(text, browser.chosen, browser.home);
        // A closing "/" opens the tree at the folder typed so far and leaves the box's text alone.
        // If there is no such folder, nothing happens and no message is shown while typing goes
        // on.
        if (folder != browser.chosen)
            chooseAndAnnounce(dialog, folder, false);
        return result;
    }
    if (const auto completion = completeFolderName(text, browser.chosen, browser.home)) {
        // The text takes the folder's own letter case, so "pic" turns into "Pictures". The part
        // not typed is selected, so the next character replaces it. Setting the text sends no
        // WM_CHAR and so starts no further completion.
        SetWindowTextA(box, completion->text.c_str());
        SendMessageA(box, EM_SETSEL, completion->selectFrom, static_cast<LPARAM>(completion->text.size()));
        browser.completed = true;
    }
    return result;
}

// Each byte after the first carries six bits of the code point. U+00E4 gives 0xC0 | 3 and 0x80 |
// 0x24, that is 0xC3 0xA4.
void appendUtf8(std::string& text, uint32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Typing in the tree finds the next row whose name begins with what was typed lately.
void typeAhead(HWND dialog, HWND list, uint32_t c)
{
    Browser& browser = browserOf(dialog);
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    if (now - browser.lastTyped > kTypeAheadPause)
        browser.typedAhead.clear();
    browser.lastTyped = now;
    appendUtf8(browser.typedAhead, c);
    const auto current = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    const int count = static_cast<int>(browser.rows.size());
    // A first letter moves on from the current row; more letters may keep it.
    const int first
        = browser.typedAhead.size() == BytesOfCharacters(browser.typedAhead, 1) ? current + 1 : current;
    // Tries each row once and wraps at the end. With 5 rows and row 4 current, a first letter
    // starts at 5 and so visits 0, 1, 2, 3, 4. Without a selection the search starts at row 0, and
    // with no rows the loop does not run, so there is no division by zero.
    for (int step = 0; step < count; ++step) {
        const int row = ((first < 0 ? 0 : first) + step) % count;
        if (StartsWithFolded(browser.rows[static_cast<size_t>(row)].label, browser.typedAhead)) {
            // A match on the current row changes nothing and the callback hears nothing. After
            // another row is chosen the rows have been replaced, so the search must end here.
            if (row != current)
                chooseAndAnnounce(dialog, browser.rows[static_cast<size_t>(row)].path);
            return;
        }
    }
}

LRESULT folderListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetParent(list);
    Browser& browser = browserOf(dialog);
    // Characters are used up here, so the list box's own letter search, which would meet the
    // indenting spaces, does not see them.
    if (message == WM_CHAR && wParam >= 0x20 && wParam != 0x7F) {
        typeAhead(dialog, list, static_cast<uint32_t>(wParam));
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_BACK) {
        // Backspace goes up one folder.
        const std::string folder(platform::SplitPath(browser.chosen).folder);
        // At the root there is nothing above, and the key does nothing.
        if (!folder.empty() && browser.chosen != "/")
            chooseAndAnnounce(dialog, folder);
        return 0;
    }
    return CallWindowProcA(browser.listProc, list, message, wParam, lParam);
}

INT_PTR browserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // This must come before the control procedures are replaced and before choose(), which all
        // find the state through it.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Browser& browser = browserOf(dialog);
        HWND list = GetDlgItem(dialog, kFoldersId);
        HWND box = GetDlgItem(dialog, kPathId);
        browser.listProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(folderListProc)));
        browser.pathProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pathBoxProc)));
        // The start folder is shown but not announced yet, so BFFM_INITIALIZED is the first thing
        // the callback hears.
        choose(dialog, browser.home.empty() ? "/" : browser.home);
        tell(dialog, BFFM_INITIALIZED, 0);
        // If the callback chose a folder during BFFM_INITIALIZED, that choice has been announced
        // already, and a second BFFM_SELCHANGED is left out.
        if (!browser.announced)
            announceChoice(dialog);
        // The keyboard starts in the tree.
        SetFocus(list);
        // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move
        // the focus to the first control.
        return FALSE;
    }
    case WM_DESTROY: {
        Browser& browser = browserOf(dialog);
        // The dialog gets WM_DESTROY before its children do, so their last messages go to the
        // original procedures and no longer look for the state.
        SetWindowLongPtrA(
            GetDlgItem(dialog, kFoldersId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(browser.listProc));
        SetWindowLongPtrA(
            GetDlgItem(dialog, kPathId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(browser.pathProc));
        return FALSE;
    }
    case BFFM_SETSELECTIONA: {
        std::string path;
        // A nonzero wParam means lParam is a path text, zero means it is an item list. If neither
        // yields a path, `path` stays empty and choose() refuses it, which keeps the present
        // choice.
        if (wParam) {
            path = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        } else {
            std::string buffer(PATH_MAX, '\0');
            if (SHGetPathFromIDListEx(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), buffer.data(),
                    static_cast<DWORD>(buffer.size()), 0))
                path = buffer.c_str();
        }
        chooseAndAnnounce(dialog, path);
        return TRUE;
    }
    case BFFM_ENABLEOK:
        // This holds until the next announced choice, which enables OK again before calling the
        // callback.
        EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            accept(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kFoldersId:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const auto index = SendMessageA(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0);
                const Browser& browser = browserOf(dialog);
                // The index is negative when no row is selected. Choosing the row rebuilds the
                // list, so the folder may stand at another index afterwards.
                if (index >= 0 && static_cast<size_t>(index) < browser.rows.size())
                    chooseAndAnnounce(dialog, browser.rows[static_cast<size_t>(index)].path);
            }
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    // A relative or missing HOME counts as no home folder; the dialog then starts at "/".
    return home && *home == '/' ? withoutTrailingSeparator(home) : std::string();
}

} // namespace

} // namespace platform::controls

using namespace platform::controls;

// Answers an item list that the caller must free, or null when the user cancels or no folder was
// chosen.
PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    registerStandardControls();
    const bool sv = swedish();
    DialogTemplateWriter dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
        RECT{0, 0, 260, 240}, sv ? "V\xC3\xA4lj mapp" : "Browse for Folder");
    dialog.control("Static", info->lpszTitle ? info->lpszTitle : "", kPromptId,
        SS_LEFT | SS_NOPREFIX | WS_VISIBLE, RECT{7, 7, 253, 20});
    // The label has to come right before the edit control, since its Alt letter moves the focus to
    // the next control that can take it.
    dialog.control(
        "Static", sv ? "&Mapp:" : "&Folder:", kPathLabelId, SS_LEFT | WS_VISIBLE, RECT{7, 25, 40, 35});
    dialog.control(
        "Edit", "", kPathId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, RECT{42, 22, 253, 36});
    // LBS_NOTIFY is what makes the list send LBN_SELCHANGE. LBS_SORT must stay out, because it
    // would part the list's order from that of the rows.
    dialog.control("ListBox", "", kFoldersId, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
        RECT{7, 41, 253, 210});
    dialog.control(
        "Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{148, 218, 198, 232});
    dialog.control("Button", sv ? "Avbryt" : "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
        RECT{203, 218, 253, 232});

    Browser browser;
    browser.info = info;
    browser.home = homeFolder();
    browser.places = folderPlaces(browser.home);
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, dialog.get(), info->hwndOwner, browserProc, reinterpret_cast<LPARAM>(&browser));
    if (result != IDOK || browser.chosen.empty())
        return nullptr;
    if (info->pszDisplayName) {
        // The root has no last part, so its name is given as "/".
        const std::string name
            = browser.chosen == "/" ? "/" : std::string(platform::SplitPath(browser.chosen).name);
        // The caller's buffer must hold MAX_PATH bytes. strncpy writes no closing zero when the
        // name fills the space, so one is set after it.
        std::strncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
        info->pszDisplayName[MAX_PATH - 1] = '\0';
    }
    return ILCreateFromPathA(browser.chosen.c_str());
}
