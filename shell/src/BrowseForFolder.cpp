/*
 * Asks the user for a folder, through the portal first and through a built-in dialog only where
 * the portal is unavailable. Both begin at the folder ChooserStartFolder settles on, and a
 * successful choice is kept for the life of the process as a later starting point. The caller's
 * chosen text changes only when a folder was picked; a cancel in either dialog returns false and
 * leaves it alone.
 */
#include "shell/BrowseForFolder.h"

#include "records/PathExists.h"

#include "platform/commondialogs.h"
#include "platform/filefacts.h"
#include "platform/folderitempaths.h"
#include "platform/portalchooser.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string& lastUsed()
{
    // Empty until a folder is first remembered; isFolder turns an empty path down, so
    // ChooserStartFolder then goes on to HOME.
    static std::string folder;
    return folder;
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributes(path.c_str());
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int browseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        // No context-help button on this dialog.
        ::SetWindowLongPtrA(dialog, GWL_STYLE, ::GetWindowLongPtrA(dialog, GWL_STYLE) & ~LONG_PTR(0x2000));
        ::SetWindowLongPtrA(
            dialog, GWL_EXSTYLE, ::GetWindowLongPtrA(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
        ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    } else if (message == BFFM_SELCHANGED) {
        // Paths of any length the system allows: a long one is no reason to grey OK.
        std::string path(PATH_MAX, '\0');
        const auto* item = reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam);
        if (!item || !::SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), 0)
            || !PathExists(path.c_str()))
            ::SendMessageA(dialog, BFFM_ENABLEOK, 0, FALSE);
    }
    return 0;
}

bool builtInChooser(HWND owner, const std::string& start, std::string& chosen)
{
    BROWSEINFOA info;
    info.hwndOwner = owner;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE item = ::SHBrowseForFolderA(&info);
    if (!item)
        return false;
    std::string path(PATH_MAX, '\0');
    const bool found
        = ::SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), 0) != FALSE;
    // The item list belongs to the caller, so it is freed before the result is tested, whether or
    // not it gave a path.
    LPMALLOC allocator = nullptr;
    if (::SHGetMalloc(&allocator) == S_OK && allocator)
        allocator->Free(item);
    if (!found)
        return false;
    // Taken through c_str() so that the copy ends at the first null; the buffer itself is PATH_MAX
    // characters long.
    chosen = path.c_str();
    return true;
}

} // namespace

void RememberChooserFolder(const std::string& folder)
{
    if (isFolder(folder))
        lastUsed() = folder;
}

std::string ChooserStartFolder(const std::string& start)
{
    // Each candidate must be a folder now: with a start that has been deleted, the last used
    // folder is tried, then HOME, then the root.
    if (isFolder(start))
        return start;
    if (isFolder(lastUsed()))
        return lastUsed();
    const char* home = std::getenv("HOME");
    if (home && isFolder(home))
        return home;
    return "/";
}

bool BrowseForFolder(HWND owner, const std::string& start, std::string& chosen)
{
    const std::string from = ChooserStartFolder(start);
    platform::controls::PortalRequest request;
    request.owner = owner;
    request.folder = true;
    request.startFolder = from;
    std::string picked;
    // A cancel ends here, so that the user is not shown a second dialog after closing the first.
    switch (platform::controls::chooseThroughPortal(request, picked)) {
    case platform::controls::PortalAnswer::Cancelled:
        return false;
    case platform::controls::PortalAnswer::Chosen:
        break;
    case platform::controls::PortalAnswer::Unavailable:
        if (!builtInChooser(owner, from, picked))
            return false;
        break;
    }
    chosen = picked;
    RememberChooserFolder(picked);
    return true;
}
