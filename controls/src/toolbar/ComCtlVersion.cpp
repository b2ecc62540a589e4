/*
 * Gathers the versions of the common controls library and of Windows into one shared record and
 * hands it out by const reference. InitComCtlVersion fills the record through the two readers,
 * then derives the packed Windows numbers and the shell level from what they returned. A
 * namespace-scope constant makes that call during static initialisation; the getter itself reads
 * nothing.
 */
#include "controls/ComCtlVersion.h"

#include "platform/shell.h"

namespace {

// The record is a function-local static, so it is constructed on first use whichever static
// initialiser asks first.
ComCtlVersionRecords& records()
{
    static ComCtlVersionRecords r;
    return r;
}

// Two decimal digits written as two hexadecimal ones.
DWORD asHexDigits(DWORD n)
{
    // Dropping the hundreds keeps the result within one byte: 10 gives 0x10 and 98 gives 0x98.
    n %= 100;
    return (n / 10) * 16 + n % 10;
}

DLLVERSIONINFO readCommonControls()
{
    DLLVERSIONINFO info;
    bool read = false;
    if (HMODULE module = ::LoadLibraryA("comctl32.dll")) {
        if (auto ask = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(module, "DllGetVersion")))
            read = SUCCEEDED(ask(&info));
        ::FreeLibrary(module);
    }
    // When the library, its DllGetVersion or the call fails, version 4.0 is assumed, which
    // shellLevelOf turns into 0x0200.
    if (!read) {
        info = DLLVERSIONINFO{};
        info.dwMajorVersion = 4;
        info.dwPlatformID = DLLVER_PLATFORM_WINDOWS;
    }
    return info;
}

OSVERSIONINFO readWindows()
{
    OSVERSIONINFOEX extended;
    OSVERSIONINFO plain;
    // The extended structure is tried first and its common fields copied over; the plain one is
    // the second attempt. If both calls fail, the answer is 4.0 on the Windows 9x platform.
    if (::GetVersionEx(&extended)) {
        plain.dwMajorVersion = extended.dwMajorVersion;
        plain.dwMinorVersion = extended.dwMinorVersion;
        plain.dwBuildNumber = extended.dwBuildNumber;
        plain.dwPlatformId = extended.dwPlatformId;
        std::copy(std::begin(extended.szCSDVersion), std::end(extended.szCSDVersion), plain.szCSDVersion);
    } else if (!::GetVersionEx(&plain)) {
        plain = OSVERSIONINFO{};
        plain.dwMajorVersion = 4;
        plain.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    }
    return plain;
}

// Library 4.71 gives 0x0400, 5.80 gives 0x0500 and 5.81 gives 0x0501; an unlisted major version
// gives 0.
DWORD shellLevelOf(const DLLVERSIONINFO& v)
{
    switch (v.dwMajorVersion) {
    case 4:
        return v.dwMinorVersion == 70 ? 0x0300
            : v.dwMinorVersion == 71  ? 0x0400
            : v.dwMinorVersion == 72  ? 0x0401
                                      : 0x0200;
    case 5:
        return v.dwMinorVersion > 80 ? 0x0501 : 0x0500;
    case 6:
        return 0x0600;
    default:
        return 0;
    }
}

// Read before main, as the controls that use them may be made by other static initialisers.
const bool g_versionsRead = (InitComCtlVersion(), true);

} // namespace

void InitComCtlVersion()
{
    ComCtlVersionRecords& r = records();
    r.comCtlVersion = readCommonControls();
    r.osVersion = readWindows();
    // Major version in the high byte, minor in the low one: 6.1 becomes 0x0601 and 4.10 becomes
    // 0x0410. The platform then decides which of the two fields gets the number, and the other is
    // 0.
    const DWORD number
        = (asHexDigits(r.osVersion.dwMajorVersion) << 8) | asHexDigits(r.osVersion.dwMinorVersion);
    r.windows9x = r.osVersion.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? number : 0;
    r.windowsNT = r.osVersion.dwPlatformId == VER_PLATFORM_WIN32_NT ? number : 0;
    r.shellLevel = shellLevelOf(r.comCtlVersion);
}

const ComCtlVersionRecords& GetComCtlVersionRecords()
{
    (void)g_versionsRead;
    return records();
}
