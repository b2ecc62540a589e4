/*
 * Reads a path's metadata through statx into a FileFacts record and reshapes it into the desktop's
 * attribute bits, FILETIME stamps and split 32-bit fields. GetFileFacts answers none for an empty
 * path or a failed statx, which the two desktop calls report as ERROR_FILE_NOT_FOUND whatever the
 * cause. Both take their attribute bits from attributesOf, so they agree on the same file.
 */
#include "platform/filefacts.h"

#include "platform/errors.h"
#include "platform/pathparts.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// FILETIME counts 100-nanosecond intervals from the start of 1601; the second constant is the
// distance from there to the Unix epoch.
constexpr int64_t kIntervalsPerSecond = 10'000'000;
constexpr int64_t kIntervalsTo1970 = 116'444'736'000'000'000;

} // namespace

std::optional<FileFacts> GetFileFacts(const std::string& path)
{
    struct statx sx { };
    // With flags 0 a symbolic link is followed, so the facts are those of its target.
    if (path.empty() || statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.modificationTime = sx.stx_mtime.tv_sec;
    facts.accessTime = sx.stx_atime.tv_sec;
    // Not every file system records a birth time; the returned mask tells whether this one did.
    facts.creationTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : facts.modificationTime;
    facts.directory = S_ISDIR(sx.stx_mode);
    facts.size = facts.directory ? 0 : sx.stx_size;
    // Asks whether this process may write, so the answer depends on the user running it, not on
    // the mode bits alone.
    facts.readOnly = ::access(path.c_str(), W_OK) != 0;
    facts.fileId = sx.stx_ino;
    // The shift binds tighter than the xor: device 8:1 becomes 0x80001.
    facts.device = sx.stx_dev_major << 16 ^ sx.stx_dev_minor;
    facts.links = sx.stx_nlink;
    return facts;
}

FILETIME SecondsToFileTime(int64_t seconds)
{
    // Second 0 gives 0x019DB1DED53E8000, split into high 0x019DB1DE and low 0xD53E8000.
    const uint64_t intervals = static_cast<uint64_t>(seconds * kIntervalsPerSecond + kIntervalsTo1970);
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(intervals & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(intervals >> 32);
    return ft;
}

int64_t FileTimeToSeconds(const FILETIME& fileTime)
{
    const int64_t intervals = static_cast<int64_t>(
        (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
    const int64_t since1970 = intervals - kIntervalsTo1970;
    int64_t seconds = since1970 / kIntervalsPerSecond;
    // Division truncates towards zero, so times before 1970 need rounding down: one interval
    // before the epoch gives 0 with remainder -1, and hence second -1.
    if (since1970 % kIntervalsPerSecond < 0)
        --seconds;
    return seconds;
}

} // namespace platform

namespace {

DWORD attributesOf(const std::string& path, const platform::FileFacts& facts)
{
    DWORD attributes = 0;
    if (facts.directory)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (facts.readOnly)
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string_view name = platform::SplitPath(path).name;
    // A leading dot marks a hidden file; the length test spares "." and the last test spares "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL stands only when no other bit is set.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

} // namespace

BOOL GetFileInformationByPath(LPCSTR path, LPBY_HANDLE_FILE_INFORMATION info)
{
    if (!path || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto facts = platform::GetFileFacts(path);
    if (!facts) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    BY_HANDLE_FILE_INFORMATION result;
    result.dwFileAttributes = attributesOf(path, *facts);
    result.ftCreationTime = platform::SecondsToFileTime(facts->creationTime);
    result.ftLastAccessTime = platform::SecondsToFileTime(facts->accessTime);
    result.ftLastWriteTime = platform::SecondsToFileTime(facts->modificationTime);
    result.dwVolumeSerialNumber = facts->device;
    result.nFileSizeHigh = static_cast<DWORD>(facts->size >> 32);
    result.nFileSizeLow = static_cast<DWORD>(facts->size & 0xFFFFFFFF);
    result.nNumberOfLinks = facts->links;
    result.nFileIndexHigh = static_cast<DWORD>(facts->fileId >> 32);
    result.nFileIndexLow = static_cast<DWORD>(facts->fileId & 0xFFFFFFFF);
    *info = result;
    return TRUE;
}

DWORD GetFileAttributes(LPCSTR path)
{
    if (!path)
        return INVALID_FILE_ATTRIBUTES;
    const auto facts = platform::GetFileFacts(path);
    if (!facts) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributesOf(path, *facts);
}
