// The desktop API's folder search, over the C runtime's listing: the same patterns, the same
// fixed order, with the entries in the desktop's record.

#include "platform/findfile.h"
#include "platform/pathparts.h"
#include "platform/shell.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Clearing the record first lets the attribute bits build up from zero and leaves zero bytes after
// the name.
void fill(const _finddata_t& entry, WIN32_FIND_DATAA* data)
{
    *data = WIN32_FIND_DATAA{};
    if (entry.attrib & _A_SUBDIR)
        data->dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (entry.attrib & _A_RDONLY)
        data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (entry.attrib & _A_HIDDEN)
        data->dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL stands only alone, so it is set when none of the three flags above
    // was.
    if (data->dwFileAttributes == 0)
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = platform::SecondsToFileTime(entry.time_create);
    data->ftLastAccessTime = platform::SecondsToFileTime(entry.time_access);
    data->ftLastWriteTime = platform::SecondsToFileTime(entry.time_write);
    // The size is split into 32-bit halves: 0x140000000 bytes (5 GiB) gives high 1 and low
    // 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
    // At most one byte less than the field is copied, so a longer name is cut and still ends in
    // the zero set above.
    std::strncpy(data->cFileName, entry.name, sizeof data->cFileName - 1);
}

// Tells a folder without matches from a missing folder once a search has failed. A pattern with no
// folder part searches the current folder, which is taken to exist.
bool folderExists(const std::string& pattern)
{
    const std::string folder(platform::SplitPath(pattern).folder);
    if (folder.empty())
        return true;
    const DWORD attributes = GetFileAttributes(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !data || !*pattern) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    _finddata_t entry;
    const intptr_t listing = _findfirst(pattern, &entry);
    if (listing == -1) {
        SetLastError(folderExists(pattern) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fill(entry, data);
    // The runtime's listing handle itself serves as the search handle, so it stays open until
    // FindClose gets it.
    return reinterpret_cast<HANDLE>(listing);
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    _finddata_t entry;
    if (_findnext(reinterpret_cast<intptr_t>(search), &entry) != 0) {
        // ENOENT is the runtime's ordinary end of a listing; other failures are put down to the
        // handle.
        SetLastError(errno == ENOENT ? ERROR_NO_MORE_FILES : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    fill(entry, data);
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    if (_findclose(reinterpret_cast<intptr_t>(search)) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
