// FindFirstFile and FindNextFile over the C runtime's folder listing, which keeps its fixed
// order. Search handles are validated table entries.

#include "HandleTags.h"
#include "platform/HandleTable.h"
#include "platform/findfile.h"
#include "platform/shell.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct Search {
    intptr_t listing = -1;
};

// Built on first use, so it doesn't depend on the order in which static objects are initialised.
platform::HandleTable<Search>& searches()
{
    static platform::HandleTable<Search> table(platform::controls::kFindFileHandleTag);
    return table;
}

void fill(const _finddata_t& from, WIN32_FIND_DATAA& to)
{
    to = WIN32_FIND_DATAA{};
    if (from.attrib & _A_SUBDIR)
        to.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (from.attrib & _A_RDONLY)
        to.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (from.attrib & _A_HIDDEN)
        to.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is set just when no other attribute
    // was.
    if (!to.dwFileAttributes)
        to.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    to.ftCreationTime = platform::SecondsToFileTime(from.time_create);
    to.ftLastAccessTime = platform::SecondsToFileTime(from.time_access);
    to.ftLastWriteTime = platform::SecondsToFileTime(from.time_write);
    // The size is split into two 32-bit halves: 5 GiB, 0x140000000, gives 1 high and 0x40000000
    // low.
    to.nFileSizeHigh = static_cast<DWORD>(from.size >> 32);
    to.nFileSizeLow = static_cast<DWORD>(from.size);
    // Copies the whole destination size, so from.name must be at least that large. The last byte
    // is then set to end a name that fills the array.
    std::memcpy(to.cFileName, from.name, sizeof to.cFileName);
    to.cFileName[sizeof to.cFileName - 1] = '\0';
}

// Tells a missing folder from a search without matches. A pattern without a separator looks in the
// current folder, which is taken to exist; a separator at position 0 means the root.
bool folderOfPatternExists(const std::string& pattern)
{
    const size_t cut = pattern.find_last_of("/\\");
    if (cut == std::string::npos)
        return true;
    std::string folder = cut == 0 ? "/" : pattern.substr(0, cut);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const DWORD attributes = GetFileAttributes(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    _finddata_t found;
    const intptr_t listing = _findfirst(pattern, &found);
    // The folder check runs before SetLastError is entered, so an error code left by
    // GetFileAttributes is overwritten by the right one.
    if (listing == -1) {
        // As the desktop tells them apart: no match, or no such folder to look in.
        SetLastError(folderOfPatternExists(pattern) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fill(found, *data);
    auto search = std::make_shared<Search>();
    search->listing = listing;
    const uintptr_t handle = searches().add(search);
    // No handle means the caller can never close the search, so the listing is closed here.
    if (!handle) {
        _findclose(listing);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

// Needs a handle from FindFirstFileA that is still open. A null data pointer is reported as an
// invalid handle too, and whatever makes _findnext fail is reported as the end of the listing.
BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data)
{
    auto search = searches().get(reinterpret_cast<uintptr_t>(handle));
    if (!search || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    _finddata_t found;
    if (_findnext(search->listing, &found) != 0) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    fill(found, *data);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    // Taking the entry out of the table first makes a second close of the same handle return FALSE
    // instead of closing the listing twice.
    auto search = searches().remove(reinterpret_cast<uintptr_t>(handle));
    if (!search)
        return FALSE;
    _findclose(search->listing);
    return TRUE;
}
