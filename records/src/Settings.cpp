/*
 * Keeps settings as text under the current user's registry branch; booleans go through the same
 * two text functions as the words "true" and "false". Failures are silent: a write that cannot
 * open its key is dropped, and a failed read looks the same as an empty value.
 */
#include "records/Settings.h"

#include "records/RecordConstants.h"

#include "platform/registry.h"

#include <cstring>

namespace {

constexpr DWORD kReadLimit = 2048;

} // namespace

void WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
            KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return;
    // REG_SZ data counts its terminating zero, so "true" is stored as 5 bytes.
    RegSetValueEx(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
        static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

std::string ReadRegistryValue(const std::string& keyPath, const std::string& valueName)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return {};
    char buffer[kReadLimit] = {};
    DWORD size = kReadLimit;
    const LONG result
        = RegQueryValueEx(key, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return {};
    // The stored data may lack a terminating zero, so the length is bounded by the buffer.
    return std::string(buffer, strnlen(buffer, kReadLimit));
}

void SetRegistryBool(const std::string& valueName, bool value)
{
    WriteRegistryValue(RecordText::ProgramKey, valueName, value ? "true" : "false");
}

bool GetRegistryBool(const std::string& valueName)
{
    // A missing value reads as false, and so does any spelling but exactly "true".
    return ReadRegistryValue(RecordText::ProgramKey, valueName) == "true";
}
