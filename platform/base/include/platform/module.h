#pragma once

// The running program's own module: where its image lies on disk.

#include "platform/errors.h"
#include "platform/wintypes.h"

struct HINSTANCE__; // a module handle, as the drawing layer's HMODULE

constexpr LONG ERROR_MOD_NOT_FOUND = 126;

// The full path of the program's executable for a null module or the program's own handle;
// answers the length copied without the ending zero. A buffer too short gets what fits,
// ends with a zero, and the answer is `size` with ERROR_INSUFFICIENT_BUFFER; any other module
// answers 0 with ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameA(HINSTANCE__* module, LPSTR path, DWORD size);
inline DWORD GetModuleFileName(HINSTANCE__* module, LPSTR path, DWORD size)
{
    return GetModuleFileNameA(module, path, size);
}
