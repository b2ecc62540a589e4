#pragma once

// The C runtime's listing of one folder. A listing is taken whole when it starts and comes
// in a fixed order on every machine: "." and "..", then the names in case-insensitive byte
// order. Patterns use "*" and "?" and match names without regard to letter case; "*.*"
// matches every name, as on the desktop system.

#include "platform/localtime.h"

#include <cstdint>

constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_HIDDEN = 0x02;
constexpr unsigned _A_SUBDIR = 0x10;

struct _finddata_t {
    unsigned attrib = 0;
    __time64_t time_create = 0;
    __time64_t time_access = 0;
    __time64_t time_write = 0;
    uint64_t size = 0;
    char name[260] = {};
};

// A folder path, a separator ("/" or "\") and a pattern. Answers a listing handle, or -1
// with errno ENOENT when nothing matches (EINVAL for bad arguments).
intptr_t _findfirst(const char* folderAndPattern, _finddata_t* data);
// 0 and the next entry, or -1 with errno ENOENT at the end (EINVAL for a bad handle).
int _findnext(intptr_t handle, _finddata_t* data);
int _findclose(intptr_t handle);

namespace platform {
// Whether a name matches a pattern of "*" and "?", ignoring ASCII case, as folder listings do.
bool matchesWildcard(const char* pattern, const char* name);
} // namespace platform
