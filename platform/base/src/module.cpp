/*
 * Answers the path of the running program, read from the /proc/self/exe link; any other module is
 * refused.
 */
#include "platform/module.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

// The handle GetModuleHandle(nullptr) gives for the program, the desktop's classic image base.
constexpr uintptr_t kProgramModule = 0x00400000;

} // namespace

DWORD GetModuleFileNameA(HINSTANCE__* module, LPSTR path, DWORD size)
{
    if (module && reinterpret_cast<uintptr_t>(module) != kProgramModule) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char self[PATH_MAX];
    // readlink adds no terminator, so the length it returns is what the copies below go by.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!path || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const auto length = static_cast<DWORD>(n);
    // An equal length is already too long because of the terminator: "/a/b" with size 4 yields
    // "/a/" and returns 4.
    if (length >= size) {
        std::memcpy(path, self, size - 1);
        path[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(path, self, length);
    path[length] = '\0';
    SetLastError(ERROR_SUCCESS);
    return length;
}
