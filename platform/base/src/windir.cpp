#include "platform/windir.h"

#include <cstring>
#include <string_view>

namespace {
// None of the desktop system's own tools exist here, so the folder is one that holds none of
// them: a program that loads something from it finds nothing and takes its own fallback.
constexpr std::string_view kWindowsDirectory = "/usr/lib/kavel/windows";
} // namespace

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    const auto length = static_cast<UINT>(kWindowsDirectory.size());
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, kWindowsDirectory.data(), length);
    buffer[length] = '\0';
    return length;
}
