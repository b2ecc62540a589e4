#pragma once

// The version of the desktop the program believes it runs on. There is no such desktop, so the
// answers come from a table that tests set; by default the program sees Windows XP with
// Service Pack 3 on the NT platform, the system the common controls 6.0 came with. The answers
// work before main, for the static initialisers that ask for them.

#include "platform/wintypes.h"

#include <string>

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr WORD VER_SUITE_SINGLEUSERTS = 0x0100;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    CHAR szCSDVersion[128] = {};
};

// The same leading fields as OSVERSIONINFOA, then the service pack and product.
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    CHAR szCSDVersion[128] = {};
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};
using OSVERSIONINFO = OSVERSIONINFOA;
using OSVERSIONINFOEX = OSVERSIONINFOEXA;

// The low byte is the major version, the next the minor; the high word holds the build number
// on NT, and its top bit is set on every other platform.
DWORD GetVersion();

// Fills the record whose size its first field gives: the plain record, or with the extended
// overload also the extended one. A size that does not match the record, or a record the
// answer says the system does not know, fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(OSVERSIONINFOA* info);
BOOL GetVersionExA(OSVERSIONINFOEXA* info);
inline BOOL GetVersionEx(OSVERSIONINFOA* info)
{
    return GetVersionExA(info);
}
inline BOOL GetVersionEx(OSVERSIONINFOEXA* info)
{
    return GetVersionExA(info);
}

namespace platform {

struct VersionAnswer {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    std::string servicePack = "Service Pack 3";
    WORD servicePackMajor = 3;
    WORD servicePackMinor = 0;
    WORD suiteMask = VER_SUITE_SINGLEUSERTS;
    BYTE productType = VER_NT_WORKSTATION;
    // Older systems know only the plain record; a system can also refuse both.
    bool knowsExtendedRecord = true;
    bool knowsPlainRecord = true;
};

// For tests: what GetVersion and GetVersionEx answer from now on, for every thread.
void setVersionAnswer(const VersionAnswer& answer);
void resetVersionAnswer();
VersionAnswer versionAnswer();

} // namespace platform
