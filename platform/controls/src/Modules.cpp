// The modules a program may ask for by name. Only the common controls are here; every other
// name, the visual-styles library among them, is not found, so callers take their classic
// path. Names compare without regard to case, path or a ".dll" ending.

#include "platform/shell.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

constexpr DWORD kModuleNotFound = 126;
constexpr DWORD kProcedureNotFound = 127;

HRESULT commonControlsVersion(DLLVERSIONINFO* info)
{
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

BOOL initCommonControlsEx(const INITCOMMONCONTROLSEX* classes)
{
    return InitCommonControlsEx(classes);
}

struct Export {
    const char* name;
    FARPROC procedure;
};

struct KnownModule {
    const char* name;
    std::array<Export, 2> exports;
    int loads = 0;
};

// Handles of known modules are small tagged numbers, never addresses.
constexpr uintptr_t kModuleHandleBase = 0x6D000000;
// The program's own module, as the desktop's classic image base.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));

std::mutex& modulesLock()
{
    static std::mutex lock;
    return lock;
}

std::array<KnownModule, 1>& modules()
{
    static std::array<KnownModule, 1> table{{{"comctl32",
        {{{"DllGetVersion", reinterpret_cast<FARPROC>(&commonControlsVersion)},
            {"InitCommonControlsEx", reinterpret_cast<FARPROC>(&initCommonControlsEx)}}}}}};
    return table;
}

// The bare name: no folders, no ".dll".
std::string bareName(LPCSTR name)
{
    std::string s = name;
    const size_t slash = s.find_last_of("/\\");
    if (slash != std::string::npos)
        s.erase(0, slash + 1);
    if (s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, ".dll") == 0)
        s.resize(s.size() - 4);
    return s;
}

KnownModule* findByName(LPCSTR name)
{
    if (!name)
        return nullptr;
    const std::string bare = bareName(name);
    for (KnownModule& m : modules())
        if (strcasecmp(m.name, bare.c_str()) == 0)
            return &m;
    return nullptr;
}

KnownModule* findByHandle(HMODULE module)
{
    const auto value = reinterpret_cast<uintptr_t>(module);
    if (value <= kModuleHandleBase || value > kModuleHandleBase + modules().size())
        return nullptr;
    return &modules()[value - kModuleHandleBase - 1];
}

HMODULE handleOf(const KnownModule& m)
{
    return reinterpret_cast<HMODULE>(kModuleHandleBase + 1 + static_cast<uintptr_t>(&m - modules().data()));
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    std::lock_guard lock(modulesLock());
    KnownModule* m = findByName(name);
    if (!m) {
        SetLastError(kModuleNotFound);
        return nullptr;
    }
    ++m->loads;
    return handleOf(*m);
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard lock(modulesLock());
    KnownModule* m = findByHandle(module);
    if (!m || m->loads == 0)
        return FALSE;
    --m->loads;
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (!name)
        return kProgramModule;
    std::lock_guard lock(modulesLock());
    KnownModule* m = findByName(name);
    // The common controls are part of every program that draws a control.
    if (!m) {
        SetLastError(kModuleNotFound);
        return nullptr;
    }
    return handleOf(*m);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    std::lock_guard lock(modulesLock());
    KnownModule* m = findByHandle(module);
    if (m && name && !IS_INTRESOURCE(name))
        for (const Export& e : m->exports)
            if (std::string_view(e.name) == name)
                return e.procedure;
    SetLastError(kProcedureNotFound);
    return nullptr;
}
