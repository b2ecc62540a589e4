// Opening an address by the shell, with the web-page program's own open command behind it.

#include "platform/registry.h"
#include "platform/shell.h"

#include <cstring>

namespace {

// The fallback's registry values and command line fit buffers of these sizes.
constexpr DWORD kRegistryValueSize = 260;
constexpr size_t kCommandLineSize = 520;

// The default value of a key under HKEY_CLASSES_ROOT, or false when it cannot be read into a
// buffer of the fallback's size.
bool readClassValue(const std::string& keyName, std::string& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[kRegistryValueSize] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG status
        = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value.assign(buffer, strnlen(buffer, sizeof buffer));
    return true;
}

} // namespace

namespace platform::controls {

intptr_t OpenAddress(LPCSTR verb, const std::string& address, int show)
{
    const intptr_t shellResult
        = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, verb, address.c_str(), nullptr, nullptr, show));
    if (shellResult > 32)
        return shellResult;
    // The program that opens web pages, from the ".htm" file type's open command.
    std::string className, command;
    if (!readClassValue(".htm", className) || !readClassValue(className + "\\shell\\open\\command", command))
        return shellResult;
    // The address goes in as one quoted argument; one holding a quote could add arguments of
    // its own, so it is refused.
    if (address.find('"') != std::string::npos)
        return shellResult;
    size_t cut = command.find("\"%1\"");
    if (cut == std::string::npos)
        cut = command.find("%1");
    if (cut != std::string::npos)
        command.erase(cut);
    command += " \"" + address + "\"";
    // A line that does not fit the buffer is not run cut short.
    if (command.size() >= kCommandLineSize)
        return shellResult;
    return static_cast<intptr_t>(WinExec(command.c_str(), static_cast<UINT>(show)));
}

} // namespace platform::controls
