#pragma once

// Shell services: opening a folder or showing a file in the desktop's file manager, reading
// shell links (.lnk), the modules the program asks for by name, and the path and file
// helpers of the shell and the C runtime. Paths are native ("/") and UTF-8; there are no
// drive letters.

#include "platform/commondialogs.h"
#include "platform/errors.h"
#include "platform/filefacts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- Opening things in the desktop's file manager --------------------------------------

// Opens `file` (a folder, or with "explorer.exe" and "/select,<path>" parameters, the folder
// holding a file). Answers a value above 32 on success, as the desktop does.
HINSTANCE ShellExecuteA(
    HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
inline HINSTANCE ShellExecute(
    HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)
{
    return ShellExecuteA(owner, operation, file, parameters, directory, show);
}
constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_PNF = 3;
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr intptr_t SE_ERR_NOASSOC = 31;

namespace platform::controls {
// What ShellExecute decided to run: a program and its arguments, never a shell command line.
using ShellLauncher = std::function<bool(const std::vector<std::string>& arguments)>;
// Until a desktop backend installs a launcher, every call is only recorded.
void setShellLauncher(ShellLauncher launcher);
// Runs xdg-open with the arguments given, without a shell, and does not wait for it.
ShellLauncher xdgOpenLauncher();
// The argument lists ShellExecute passed on, oldest first; cleared by clearShellLog.
const std::vector<std::vector<std::string>>& shellLog();
void clearShellLog();
// The launcher installed now, or none.
ShellLauncher currentShellLauncher();
} // namespace platform::controls

// ---- Running a program from a command line ---------------------------------------------

// Splits the line as the desktop does (the program up to a blank or between quotes, then
// arguments with quotes and backslashes by the runtime's rules) and hands the list to the
// shell launcher, without a shell. Answers a value above 31 on success, else
// ERROR_FILE_NOT_FOUND (an empty line, or the launcher could not start the program).
UINT WinExec(LPCSTR commandLine, UINT show);

namespace platform::controls {
struct WinExecRecord {
    std::string commandLine;
    std::vector<std::string> arguments;
    UINT show = 0;
};
std::vector<std::string> SplitCommandLine(const std::string& line);
// The calls WinExec passed on, oldest first; cleared by clearWinExecLog.
const std::vector<WinExecRecord>& winExecLog();
void clearWinExecLog();
} // namespace platform::controls

// ---- Opening an address --------------------------------------------------------------

namespace platform::controls {
// Opens a web address or file with `verb` through ShellExecute; when that fails, runs the open
// command of the ".htm" file type with the address as one quoted argument. An address holding a
// quote, or a command line of 520 bytes or more, is refused (nothing runs). Answers the result
// of the call that ran, else ShellExecute's.
intptr_t OpenAddress(LPCSTR verb, const std::string& address, int show);
} // namespace platform::controls

// ---- Component objects: only the shell link --------------------------------------------

constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD SLGP_SHORTPATH = 0x1;
constexpr DWORD SLGP_UNCPRIORITY = 0x2;
constexpr DWORD SLGP_RAWPATH = 0x4;

extern const GUID CLSID_ShellLink;
extern const GUID IID_IUnknown;
extern const GUID IID_IShellLinkA;
extern const GUID IID_IPersistFile;
using REFCLSID = const GUID&;
using REFIID = const GUID&;
inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}
inline bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}
using LPUNKNOWN = struct IUnknown*;
using LPCOLESTR = const char16_t*;
using LPOLESTR = char16_t*;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IPersistFile : IUnknown {
    virtual HRESULT GetClassID(GUID* classId) = 0;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
    virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

protected:
    ~IPersistFile() = default;
};

struct WIN32_FIND_DATAA;

// The parts of a shell link that the program reads; the setters are refused.
struct IShellLinkA : IUnknown {
    virtual HRESULT GetPath(LPSTR file, int size, WIN32_FIND_DATAA* data, DWORD flags) = 0;
    virtual HRESULT GetDescription(LPSTR text, int size) = 0;
    virtual HRESULT GetWorkingDirectory(LPSTR folder, int size) = 0;
    virtual HRESULT GetArguments(LPSTR text, int size) = 0;
    virtual HRESULT SetPath(LPCSTR file) = 0;
    virtual HRESULT Resolve(HWND window, DWORD flags) = 0;

protected:
    ~IShellLinkA() = default;
};
using IShellLink = IShellLinkA;

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, void** object);

// ---- Modules ---------------------------------------------------------------------------

// A table of the modules the program knows: the common controls (DllGetVersion answers
// 6.0 unless a test says otherwise) and what tests register; the visual-styles library is
// absent, as on a classic desktop.
// A procedure of any type: casting it to the real type draws no warning.
using FARPROC = void (*)();
HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name)
{
    return LoadLibraryA(name);
}
BOOL FreeLibrary(HMODULE module);
HMODULE GetModuleHandleA(LPCSTR name);
inline HMODULE GetModuleHandle(LPCSTR name)
{
    return GetModuleHandleA(name);
}
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

namespace platform::controls {
// For tests: what the common controls' DllGetVersion answers from now on. A failing result
// leaves the record untouched and is returned as it is.
struct CommonControlsVersion {
    DWORD major = 6;
    DWORD minor = 0;
    DWORD build = 0;
    DWORD platformId = 2; // the NT platform
    HRESULT result = S_OK;
};
void setCommonControlsVersion(const CommonControlsVersion& answer);
void resetCommonControlsVersion();

// For tests: adds a module with the named exports to the table. A name already known (the
// common controls among them) is hidden by the newest module registered under it until the
// registered modules are removed; their handles then stop working.
struct ModuleExport {
    std::string name;
    FARPROC procedure = nullptr;
};
void registerModule(const std::string& name, std::vector<ModuleExport> exports);
void removeRegisteredModules();
} // namespace platform::controls

// ---- Files and paths -------------------------------------------------------------------

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
// DRIVE_FIXED for a folder that exists (its root is "/"), DRIVE_NO_ROOT_DIR otherwise.
UINT GetDriveTypeA(LPCSTR root);
inline UINT GetDriveType(LPCSTR root)
{
    return GetDriveTypeA(root);
}
// Makes every folder of a path that ends with a separator (what follows the last separator
// is a file name and is not made). TRUE when they all exist afterwards.
BOOL MakeSureDirectoryPathExists(LPCSTR path);

// The absolute, normalised form of a path against the current folder; null when it does
// not fit `size` (a null buffer gets one allocated with malloc).
char* _fullpath(char* absolute, const char* relative, size_t size);
constexpr size_t _MAX_PATH = 260;
constexpr size_t _MAX_DRIVE = 3;
constexpr size_t _MAX_DIR = 256;
constexpr size_t _MAX_FNAME = 256;
constexpr size_t _MAX_EXT = 256;
// Splits a path into drive (always empty here), folder with its final separator, name and
// extension with its dot; any part may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    CHAR cFileName[MAX_PATH] = {};
    CHAR cAlternateFileName[14] = {};
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
// A search over one folder with "*" and "?" in the last part of the pattern, in the fixed
// order of folder listings.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);
inline HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    return FindFirstFileA(pattern, data);
}
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAA data)
{
    return FindNextFileA(search, data);
}
