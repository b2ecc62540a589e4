// Which desktop the menus believe they run on, worked out once as the program starts, and
// whether its theme is the classic one, worked out when first asked.

#include "controls/OwnerMenu.h"

#include "OwnerMenuState.h"
#include "platform/registry.h"
#include "platform/version.h"

#include <cstring>
#include <strings.h>

using controls_detail::ownerMenuState;

namespace {
constexpr char kClassicTheme[] = "Windows Classic.theme";
constexpr DWORD kThemeValueSize = 260;
} // namespace

int COwnerMenu::ComputeWindowsVersion()
{
    // The platform from GetVersion, the numbers from GetVersionEx.
    const bool oldPlatform = (::GetVersion() & 0x80000000u) != 0;
    OSVERSIONINFOA info;
    const bool known = ::GetVersionExA(&info) != FALSE;
    int code = 0;
    if (oldPlatform) {
        if (!known)
            code = 2;
        else if (info.dwPlatformId == VER_PLATFORM_WIN32s || info.dwMajorVersion < 4)
            code = 0;
        else if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10)
            code = 3;
        else if (info.dwMajorVersion == 4 && info.dwMinorVersion == 90)
            code = 4;
        else
            code = 2;
    } else {
        if (!known)
            code = 1;
        else if (info.dwMajorVersion == 4)
            code = 5;
        else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
            code = 6;
        else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
            code = 7;
        else
            code = 1;
    }
    ownerMenuState().osCode = code;
    return code;
}

int COwnerMenu::GetWindowsVersion()
{
    const auto& code = ownerMenuState().osCode;
    return code ? *code : ComputeWindowsVersion();
}

BOOL COwnerMenu::IsClassicTheme()
{
    auto& classic = ownerMenuState().classicTheme;
    if (classic)
        return *classic;
    classic = false;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key)
        == ERROR_SUCCESS) {
        char value[kThemeValueSize] = {};
        DWORD size = sizeof value;
        DWORD type = 0;
        if (::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size)
                == ERROR_SUCCESS
            && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            const size_t length = strnlen(value, sizeof value);
            const size_t tail = sizeof kClassicTheme - 1;
            classic = length >= tail && strcasecmp(value + length - tail, kClassicTheme) == 0;
        }
        ::RegCloseKey(key);
    }
    return *classic;
}

void COwnerMenu::ResetClassicTheme()
{
    ownerMenuState().classicTheme.reset();
}

namespace {
// Worked out while the program starts, as the menus have always done; the version answers
// are there before main.
const int startingCode = COwnerMenu::GetWindowsVersion();
} // namespace

bool COwnerMenu::IsWindowsXP()
{
    return GetWindowsVersion() == 7 && !IsClassicTheme();
}
