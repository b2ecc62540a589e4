#include "shell/BrowseForFolder.h"

#include "shell/PathExists.h"

#include "platform/commondialogs.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kMinimumBuffer = 260;

int browseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        // No context-help button on this dialog.
        ::SetWindowLongPtrA(dialog, GWL_STYLE, ::GetWindowLongPtrA(dialog, GWL_STYLE) & ~LONG_PTR(0x2000));
        ::SetWindowLongPtrA(
            dialog, GWL_EXSTYLE, ::GetWindowLongPtrA(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
        ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        const auto* item = reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam);
        if (!item || !::SHGetPathFromIDListA(item, path) || !PathExists(path))
            ::SendMessageA(dialog, BFFM_ENABLEOK, 0, FALSE);
    }
    return 0;
}

} // namespace

bool BrowseForFolder(HWND owner, const char* start, char* out, size_t size)
{
    if (!out || size < kMinimumBuffer)
        return false;
    std::string startPath = start && *start ? start : "";
    if (startPath.empty()) {
        char current[4096] = {};
        if (::getcwd(current, sizeof current))
            startPath = current;
    }
    BROWSEINFOA info;
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(startPath.c_str());
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderA(&info);
    if (!chosen)
        return false;
    char path[MAX_PATH] = {};
    const bool found = ::SHGetPathFromIDListA(chosen, path) != FALSE;
    LPMALLOC allocator = nullptr;
    if (::SHGetMalloc(&allocator) == S_OK && allocator)
        allocator->Free(chosen);
    if (!found)
        return false;
    std::strncpy(out, path, size - 1);
    out[size - 1] = '\0';
    return true;
}
