#pragma once

// The window system's resources: string tables in English and Swedish, menus, accelerator
// tables and dialogs, written in a readable resource script (see ResourceScript.h for its
// form) that the build embeds as a resource of type "RESOURCESCRIPT". LoadString picks the
// interface language; a text missing in Swedish falls back to English.

#include "platform/dialogs.h"
#include "platform/menus.h"

#include <string>
#include <string_view>

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
inline int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size)
{
    return LoadStringA(instance, id, buffer, size);
}
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
inline HMENU LoadMenu(HINSTANCE instance, LPCSTR name)
{
    return LoadMenuA(instance, name);
}
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
inline HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name)
{
    return LoadAcceleratorsA(instance, name);
}
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam);
inline INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam)
{
    return DialogBoxParamA(instance, name, owner, proc, initParam);
}
inline HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM initParam)
{
    return CreateDialogParamA(instance, name, owner, proc, initParam);
}

// The version block of the program's own module (its path, or a null or empty path), from the
// "version" section of its resource script. VerQueryValue answers "\\VarFileInfo\\Translation"
// (two WORDs: language and code page) and "\\StringFileInfo\\<lang><cp>\\<name>" texts,
// their length counting the ending zero.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);
inline DWORD GetFileVersionInfoSize(LPCSTR path, LPDWORD handle)
{
    return GetFileVersionInfoSizeA(path, handle);
}
inline BOOL GetFileVersionInfo(LPCSTR path, DWORD handle, DWORD size, LPVOID data)
{
    return GetFileVersionInfoA(path, handle, size, data);
}
inline BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    return VerQueryValueA(block, subBlock, value, length);
}

namespace platform::user {

enum class Language { English = 1033, Swedish = 1053 };

// From KAVEL_LANG, else LANG ("sv..." is Swedish), else English; tests set it.
Language interfaceLanguage();
void setInterfaceLanguage(Language language);

// Adds a resource script; answers false with the first fault ("line 12: ...") when it does
// not read. The program's embedded scripts (type "RESOURCESCRIPT") are added on first use.
bool addResourceScript(std::string_view text, std::string* error = nullptr);
void clearResourceScripts();

} // namespace platform::user
