/*
 * Declares the calls that read, write, list and delete values and subkeys in a tree of keys. A
 * caller starts at one of the four root constants, opens or creates a key below it, hands that
 * handle to the value and enumeration calls, and ends with RegCloseKey. The names without a suffix
 * are inline forwards to the functions ending in A, so both spellings give the same result.
 */
#pragma once

// The registry functions of the desktop API over platform::RegistryStore. Results are the
// desktop API's error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA ...). Open
// keys are validated handles: a closed or forged handle gives ERROR_INVALID_HANDLE.

#include "platform/errors.h"
#include "platform/wintypes.h"

#include <cstdint>

// Only declared, never defined here: a handle is a pointer type of its own that callers can
// compare and pass on but not look into.
struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Roots are fixed numbers dressed as handles, usable without opening anything. The unsigned step
// through uintptr_t keeps the upper half zero where pointers have 64 bits: 0x80000001 stays
// 0x0000000080000001 instead of being sign-extended. They are macros because a reinterpret_cast
// cannot initialise a constexpr.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0x0;
constexpr DWORD REG_OPTION_VOLATILE = 0x1;
// One of these two comes back through the disposition argument of RegCreateKeyExA.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
// A union of rights: 0x20019 holds KEY_QUERY_VALUE, KEY_ENUMERATE_SUB_KEYS, 0x10 and 0x20000.
// KEY_WRITE shares the 0x20000 bit, so KEY_READ & KEY_WRITE is not zero; test for the single
// rights instead.
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCloseKey(HKEY key);
// With data null only the type and size are answered; a buffer too small gives
// ERROR_MORE_DATA with the size needed in *dataSize.
LONG RegQueryValueExA(
    HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Names in a fixed order; ERROR_NO_MORE_ITEMS past the last.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
    LPDWORD classSize, FILETIME* lastWrite);
// The index is a position, not a lasting name for a value, so deleting values while counting
// upwards can skip some.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
    LPBYTE data, LPDWORD dataSize);

// An inline function rather than a macro, so the short name obeys scope and cannot rewrite a
// member of the same name elsewhere.
inline LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    return RegCreateKeyExA(key, subKey, reserved, keyClass, options, desired, security, result, disposition);
}
inline LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result)
{
    return RegOpenKeyExA(key, subKey, options, desired, result);
}
inline LONG RegQueryValueEx(
    HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    return RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegSetValueEx(
    HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize)
{
    return RegSetValueExA(key, valueName, reserved, type, data, dataSize);
}
inline LONG RegDeleteValue(HKEY key, LPCSTR valueName)
{
    return RegDeleteValueA(key, valueName);
}
inline LONG RegDeleteKey(HKEY key, LPCSTR subKey)
{
    return RegDeleteKeyA(key, subKey);
}
inline LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
    LPSTR keyClass, LPDWORD classSize, FILETIME* lastWrite)
{
    return RegEnumKeyExA(key, index, name, nameSize, reserved, keyClass, classSize, lastWrite);
}
inline LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
    LPBYTE data, LPDWORD dataSize)
{
    return RegEnumValueA(key, index, name, nameSize, reserved, type, data, dataSize);
}
