#pragma once

// What the file system tells about one file or folder, in the forms the desktop API and the
// C runtime give it.

#include "platform/wintypes.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD nNumberOfLinks = 0;
    DWORD nFileIndexHigh = 0;
    DWORD nFileIndexLow = 0;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

// Fills the record for a path (the file system's facts, see platform::GetFileFacts).
// FALSE with ERROR_FILE_NOT_FOUND when the path names nothing.
BOOL GetFileInformationByPath(LPCSTR path, LPBY_HANDLE_FILE_INFORMATION info);

// FILE_ATTRIBUTE_* bits of a path, or INVALID_FILE_ATTRIBUTES.
DWORD GetFileAttributes(LPCSTR path);

namespace platform {

struct FileFacts {
    int64_t modificationTime = 0; // seconds since 1970-01-01 00:00 UTC
    int64_t creationTime = 0; // the birth time where the file system keeps one, else as modified
    int64_t accessTime = 0;
    uint64_t size = 0;
    bool directory = false;
    bool readOnly = false; // this user may not write it
    uint64_t fileId = 0;
    uint32_t device = 0;
    uint32_t links = 0;
};

// Facts of the file or folder at a path (links followed), or none when it cannot be read.
std::optional<FileFacts> GetFileFacts(const std::string& path);

// Seconds since 1970 as a count of 100-nanosecond intervals since 1601, and back (the
// seconds rounded towards minus infinity).
FILETIME SecondsToFileTime(int64_t seconds);
int64_t FileTimeToSeconds(const FILETIME& fileTime);

} // namespace platform
