/*
 * Answers the desktop's version queries from one process-wide VersionAnswer, which
 * setVersionAnswer replaces and resetVersionAnswer puts back to its defaults. Each query works on
 * a copy taken under the lock, so its fields belong together even while another thread sets a new
 * answer.
 */
#include "platform/version.h"

#include "platform/errors.h"

#include <algorithm>
#include <mutex>

namespace {

// Function-local, so that static initialisers of other files can ask before main.
struct Answers {
    // Guards answer; both reading and replacing it go through this lock.
    std::mutex lock;
    platform::VersionAnswer answer;
};

Answers& answers()
{
    static Answers a;
    return a;
}

// Fills the fields the plain and extended records share, whichever type is passed. The size field
// stays as the caller set it.
template <typename Record> void fillCommon(Record& info, const platform::VersionAnswer& a)
{
    info.dwMajorVersion = a.major;
    info.dwMinorVersion = a.minor;
    info.dwBuildNumber = a.build;
    info.dwPlatformId = a.platformId;
    std::fill(std::begin(info.szCSDVersion), std::end(info.szCSDVersion), '\0');
    // One byte is held back so that a long service pack text is cut but still ends in a zero.
    const size_t n = std::min(a.servicePack.size(), sizeof info.szCSDVersion - 1);
    std::copy_n(a.servicePack.data(), n, info.szCSDVersion);
}

BOOL refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

constexpr DWORD kInsufficientBuffer = static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER);

} // namespace

DWORD GetVersion()
{
    const platform::VersionAnswer a = platform::versionAnswer();
    // Packs major into the low byte, minor into the next and the build into the high word: 5.1
    // build 2600 on NT gives 0x0A280105. For other platforms the top bit is set and the build is
    // left out.
    DWORD v = (a.major & 0xFF) | ((a.minor & 0xFF) << 8);
    if (a.platformId == VER_PLATFORM_WIN32_NT)
        v |= (a.build & 0x7FFF) << 16;
    else
        v |= 0x80000000u;
    return v;
}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info)
        return refuse(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    const platform::VersionAnswer a = platform::versionAnswer();
    // The caller must set the size field beforehand, as it tells which record is meant. An answer
    // that does not know the plain record refuses it in the same way as a wrong size.
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) || !a.knowsPlainRecord)
        return refuse(kInsufficientBuffer);
    fillCommon(*info, a);
    return TRUE;
}

BOOL GetVersionExA(OSVERSIONINFOEXA* info)
{
    if (!info)
        return refuse(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    const platform::VersionAnswer a = platform::versionAnswer();
    // Asked with the plain size, the extended record is filled as far as the plain one goes.
    if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOA)) {
        if (!a.knowsPlainRecord)
            return refuse(kInsufficientBuffer);
        fillCommon(*info, a);
        return TRUE;
    }
    // The extended size needs an answer that knows the extended record, whether or not it knows
    // the plain one.
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA) || !a.knowsExtendedRecord)
        return refuse(kInsufficientBuffer);
    fillCommon(*info, a);
    info->wServicePackMajor = a.servicePackMajor;
    info->wServicePackMinor = a.servicePackMinor;
    info->wSuiteMask = a.suiteMask;
    info->wProductType = a.productType;
    info->wReserved = 0;
    return TRUE;
}

namespace platform {

void setVersionAnswer(const VersionAnswer& answer)
{
    std::lock_guard guard(answers().lock);
    answers().answer = answer;
}

void resetVersionAnswer()
{
    setVersionAnswer(VersionAnswer{});
}

// Returns a copy, because a reference would be read after the lock is released.
VersionAnswer versionAnswer()
{
    std::lock_guard guard(answers().lock);
    return answers().answer;
}

} // namespace platform
