// The modules a program may ask for by name. Only the common controls are built in; tests may
// register more. Every other name, the visual-styles library among them, is not found, so
// callers take their classic path. Names compare without regard to case, path or a ".dll"
// ending.

#include "platform/pathparts.h"
#include "platform/shell.h"

#include <mutex>
#include <string>
#include <strings.h>

namespace {

constexpr DWORD kModuleNotFound = 126;
constexpr DWORD kProcedureNotFound = 127;

using platform::controls::CommonControlsVersion;
using platform::controls::ModuleExport;

// Function-local statics throughout: start-up code asks for modules before main.
std::mutex& modulesLock()
{
    static std::mutex lock;
    return lock;
}

CommonControlsVersion& versionAnswer()
{
    static CommonControlsVersion answer;
    return answer;
}

HRESULT commonControlsVersion(DLLVERSIONINFO* info)
{
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    CommonControlsVersion answer;
    {
        std::lock_guard lock(modulesLock());
        answer = versionAnswer();
    }
    if (FAILED(answer.result))
        return answer.result;
    info->dwMajorVersion = answer.major;
    info->dwMinorVersion = answer.minor;
    info->dwBuildNumber = answer.build;
    info->dwPlatformID = answer.platformId;
    return answer.result;
}

BOOL initCommonControlsEx(const INITCOMMONCONTROLSEX* classes)
{
    return InitCommonControlsEx(classes);
}

struct KnownModule {
    std::string name;
    std::vector<ModuleExport> exports;
    int loads = 0;
    bool removed = false;
};

// Handles of known modules are small tagged numbers, never addresses. Entries are never
// reused, so the handle of a removed module stays refused.
constexpr uintptr_t kModuleHandleBase = 0x6D000000;
// The program's own module, as the desktop's classic image base.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x00400000));

std::vector<KnownModule>& modules()
{
    static std::vector<KnownModule> table{{"comctl32",
        {{"DllGetVersion", reinterpret_cast<FARPROC>(&commonControlsVersion)},
            {"InitCommonControlsEx", reinterpret_cast<FARPROC>(&initCommonControlsEx)}}}};
    return table;
}

// The bare name: no folders, no ".dll".
std::string bareName(const std::string& name)
{
    std::string s(platform::SplitPath(name).name);
    if (s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, ".dll") == 0)
        s.resize(s.size() - 4);
    return s;
}

// The newest module of that name wins, so a registered one hides a built-in one.
size_t findByName(LPCSTR name)
{
    const std::vector<KnownModule>& table = modules();
    if (!name)
        return table.size();
    const std::string bare = bareName(name);
    for (size_t i = table.size(); i-- > 0;)
        if (!table[i].removed && strcasecmp(table[i].name.c_str(), bare.c_str()) == 0)
            return i;
    return table.size();
}

KnownModule* findByHandle(HMODULE module)
{
    const auto value = reinterpret_cast<uintptr_t>(module);
    if (value <= kModuleHandleBase || value > kModuleHandleBase + modules().size())
        return nullptr;
    KnownModule& m = modules()[value - kModuleHandleBase - 1];
    return m.removed ? nullptr : &m;
}

HMODULE handleOf(size_t index)
{
    return reinterpret_cast<HMODULE>(kModuleHandleBase + 1 + index);
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name)
{
    std::lock_guard lock(modulesLock());
    const size_t i = findByName(name);
    if (i == modules().size()) {
        SetLastError(kModuleNotFound);
        return nullptr;
    }
    ++modules()[i].loads;
    return handleOf(i);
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
    // The common controls are part of every program that draws a control.
    const size_t i = findByName(name);
    if (i == modules().size()) {
        SetLastError(kModuleNotFound);
        return nullptr;
    }
    return handleOf(i);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    std::lock_guard lock(modulesLock());
    KnownModule* m = findByHandle(module);
    if (m && name && !IS_INTRESOURCE(name))
        for (const ModuleExport& e : m->exports)
            if (e.name == name)
                return e.procedure;
    SetLastError(kProcedureNotFound);
    return nullptr;
}

namespace platform::controls {

void setCommonControlsVersion(const CommonControlsVersion& answer)
{
    std::lock_guard lock(modulesLock());
    versionAnswer() = answer;
}

void resetCommonControlsVersion()
{
    setCommonControlsVersion(CommonControlsVersion{});
}

void registerModule(const std::string& name, std::vector<ModuleExport> exports)
{
    std::lock_guard lock(modulesLock());
    modules().push_back({bareName(name), std::move(exports)});
}

void removeRegisteredModules()
{
    std::lock_guard lock(modulesLock());
    std::vector<KnownModule>& table = modules();
    for (size_t i = 1; i < table.size(); ++i) {
        table[i].removed = true;
        table[i].exports.clear();
    }
}

} // namespace platform::controls
