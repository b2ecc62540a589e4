// The folder chooser: the tree of folders as an indented list under the home folder and the
// root, opened along the way to the chosen folder. The program's callback hears of the
// start and of every change of choice, and may choose a folder or disable OK itself.

#include "DialogTemplateWriter.h"
#include "FolderTree.h"

#include "platform/commondialogs.h"
#include "platform/filefacts.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

constexpr WORD kPromptId = 100;
constexpr WORD kFoldersId = 101;
constexpr int kIndent = 4; // spaces per level of the tree

struct Browser {
    BROWSEINFOA* info = nullptr;
    std::string home;
    std::string chosen;
    std::vector<FolderRow> rows;
    bool announced = false; // the callback has heard of the current choice
};

Browser& browserOf(HWND dialog)
{
    return *reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string withoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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
    PIDLIST_ABSOLUTE list = ILCreateFromPathA(browser.chosen.c_str());
    tell(dialog, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    ILFree(list);
}

// Shows the tree opened to `path` with it selected; answers whether it is a folder.
bool choose(HWND dialog, const std::string& path)
{
    Browser& browser = browserOf(dialog);
    const std::string folder = withoutTrailingSeparator(path);
    if (folder.empty() || folder[0] != '/' || !isFolder(folder))
        return false;
    browser.chosen = folder;
    browser.announced = false;
    browser.rows = folderRows(browser.home, folder);
    HWND list = GetDlgItem(dialog, kFoldersId);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int selected = -1;
    for (size_t i = 0; i < browser.rows.size(); ++i) {
        const FolderRow& row = browser.rows[i];
        const std::string text = std::string(static_cast<size_t>(row.depth * kIndent), ' ') + row.label;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (row.path == folder)
            selected = static_cast<int>(i);
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

INT_PTR browserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Browser& browser = browserOf(dialog);
        choose(dialog, browser.home.empty() ? "/" : browser.home);
        tell(dialog, BFFM_INITIALIZED, 0);
        if (!browser.announced)
            announceChoice(dialog);
        return TRUE;
    }
    case BFFM_SETSELECTIONA: {
        char path[MAX_PATH] = {};
        if (wParam)
            std::strncpy(path, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", MAX_PATH - 1);
        else
            SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        if (choose(dialog, path))
            announceChoice(dialog);
        return TRUE;
    }
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case kFoldersId:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const auto index = SendMessageA(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0);
                const Browser& browser = browserOf(dialog);
                if (index >= 0 && static_cast<size_t>(index) < browser.rows.size()
                    && choose(dialog, browser.rows[static_cast<size_t>(index)].path))
                    announceChoice(dialog);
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
    return home && *home == '/' ? withoutTrailingSeparator(home) : std::string();
}

} // namespace

} // namespace platform::controls

using namespace platform::controls;

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA info)
{
    if (!info)
        return nullptr;
    registerStandardControls();
    const bool swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    DialogTemplateWriter dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
        RECT{0, 0, 200, 220}, swedish ? "V\xC3\xA4lj mapp" : "Browse for Folder");
    dialog.control("Static", info->lpszTitle ? info->lpszTitle : "", kPromptId,
        SS_LEFT | SS_NOPREFIX | WS_VISIBLE, RECT{7, 7, 193, 27});
    dialog.control("ListBox", "", kFoldersId, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
        RECT{7, 30, 193, 190});
    dialog.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{88, 198, 138, 212});
    dialog.control("Button", swedish ? "Avbryt" : "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
        RECT{143, 198, 193, 212});

    Browser browser;
    browser.info = info;
    browser.home = homeFolder();
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, dialog.get(), info->hwndOwner, browserProc, reinterpret_cast<LPARAM>(&browser));
    if (result != IDOK || browser.chosen.empty())
        return nullptr;
    if (info->pszDisplayName) {
        const size_t cut = browser.chosen.find_last_of('/');
        const std::string name = browser.chosen == "/" ? "/" : browser.chosen.substr(cut + 1);
        std::strncpy(info->pszDisplayName, name.c_str(), MAX_PATH - 1);
        info->pszDisplayName[MAX_PATH - 1] = '\0';
    }
    return ILCreateFromPathA(browser.chosen.c_str());
}
