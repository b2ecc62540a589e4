/*
 * Implements the desktop's registry calls on RegistryStore, which is addressed by full key paths.
 * A key handle is either one of four fixed root values or an entry in the openKeys table that
 * holds a path; pathOf turns both into a path, and join adds the subkey. RegCreateKeyExA and
 * RegOpenKeyExA add entries, and RegCloseKey removes them. Results are returned directly as error
 * codes, with store statuses translated by toError.
 */
#include "platform/registry.h"

#include "platform/HandleTable.h"
#include "platform/RegistryStore.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr unsigned kKeyHandleTag = 0x52;

// Holds only the path, not the key itself. A key can thus be deleted while handles to it are open;
// such a handle still resolves, and a value query through it then answers ERROR_KEY_DELETED.
struct OpenKey {
    std::string path; // the full key path, root first
};

platform::HandleTable<OpenKey>& openKeys()
{
    static platform::HandleTable<OpenKey> table(kKeyHandleTag);
    return table;
}

std::optional<std::string> rootName(HKEY key)
{
    switch (reinterpret_cast<uintptr_t>(key)) {
    case 0x80000000u:
        return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
        return "HKEY_CURRENT_USER";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
        return "HKEY_USERS";
    default:
        return std::nullopt;
    }
}

// The full path of a root or open key, or none for any other handle.
std::optional<std::string> pathOf(HKEY key)
{
    // Roots are recognised by value first and never have an entry in the table.
    if (auto root = rootName(key))
        return root;
    if (const auto open = openKeys().get(reinterpret_cast<uintptr_t>(key)))
        return open->path;
    return std::nullopt;
}

std::string join(const std::string& path, LPCSTR subKey)
{
    // A null or empty subkey means the key itself, so no trailing backslash is added.
    return subKey && *subKey ? path + "\\" + subKey : path;
}

// A missing key reads as deleted because the caller's handle did resolve to a path. RegDeleteKeyA,
// where the missing key is one the caller named, answers ERROR_FILE_NOT_FOUND instead.
LONG toError(platform::RegistryStatus status)
{
    switch (status) {
    case platform::RegistryStatus::Ok:
        return ERROR_SUCCESS;
    case platform::RegistryStatus::NoKey:
        return ERROR_KEY_DELETED;
    case platform::RegistryStatus::NoValue:
        return ERROR_FILE_NOT_FOUND;
    case platform::RegistryStatus::HasSubkeys:
        return ERROR_ACCESS_DENIED;
    case platform::RegistryStatus::BadName:
        return ERROR_INVALID_PARAMETER;
    case platform::RegistryStatus::WriteFailed:
        return ERROR_CANTWRITE;
    }
    return ERROR_INVALID_PARAMETER;
}

// Gives each open an entry of its own, to be closed separately even when two share a path. The
// caller's handle is written only on success.
LONG openResult(const std::string& path, PHKEY result)
{
    const uintptr_t handle = openKeys().add(std::make_shared<OpenKey>(OpenKey{path}));
    if (handle == 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

// Copies bytes into a caller's buffer as the query functions do.
LONG deliver(const void* bytes, DWORD size, LPBYTE data, LPDWORD dataSize)
{
    // With neither buffer nor size pointer the caller wants only the type or the existence of the
    // value, which is a success.
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // A size pointer alone asks how many bytes are needed.
    if (!data) {
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    // Too small a buffer gets no bytes, only the size to try again with.
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    // An empty value may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0)
        std::memcpy(data, bytes, size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// The size counts the terminator on the way in but not on the way out: "Run" needs at least 4 and
// comes back as 3. When the buffer is too small, the size is left as it was.
LONG deliverName(const std::string& text, LPSTR name, LPDWORD nameSize)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    if (*nameSize < text.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameSize = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

} // namespace

// Opens the key if it exists and creates it otherwise. Options, class, access rights and security
// attributes are ignored.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
    PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    auto& store = platform::RegistryStore::current();
    // A handle whose key has been deleted cannot be used to create keys below it.
    if (!store.keyExists(*base))
        return ERROR_KEY_DELETED;
    const std::string path = join(*base, subKey);
    bool created = false;
    if (const auto status = store.createKey(path, &created); status != platform::RegistryStatus::Ok)
        return toError(status);
    // Optional output that tells a new key from one that was already there.
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return openResult(path, result);
}

// Never creates anything; the requested access rights are ignored.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    const auto base = pathOf(key);
    if (!base)
        return ERROR_INVALID_HANDLE;
    const std::string path = join(*base, subKey);
    if (!platform::RegistryStore::current().keyExists(path))
        return ERROR_FILE_NOT_FOUND;
    return openResult(path, result);
}

LONG RegCloseKey(HKEY key)
{
    // Closing a root succeeds and does nothing, so the root stays usable.
    if (rootName(key))
        return ERROR_SUCCESS;
    return openKeys().remove(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(
    HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (reserved || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    auto& store = platform::RegistryStore::current();
    // A null name stands for the key's unnamed value, the same as an empty string.
    const auto value = store.queryValue(*path, valueName ? valueName : "");
    // The second lookup tells a value that is missing from a key that is gone.
    if (!value)
        return store.keyExists(*path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    // Filled before the data is delivered, so the type is known even when the buffer turns out too
    // small.
    if (type)
        *type = value->type;
    return deliver(value->data.data(), static_cast<DWORD>(value->data.size()), data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    // Null data is accepted with size 0 and stores an empty value.
    if (!data && dataSize > 0)
        return ERROR_INVALID_PARAMETER;
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    if (rootName(key))
        return ERROR_ACCESS_DENIED; // values belong to keys below a root
    platform::RegistryValue value{type, std::vector<uint8_t>(data, data + dataSize)};
    return toError(platform::RegistryStore::current().setValue(*path, valueName ? valueName : "", value));
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    return toError(platform::RegistryStore::current().deleteValue(*path, valueName ? valueName : ""));
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    // A null subkey is refused, while an empty one means the key behind the handle itself. A key
    // that still has subkeys comes back as ERROR_ACCESS_DENIED through toError.
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    const auto status = platform::RegistryStore::current().deleteKey(join(*path, subKey));
    return status == platform::RegistryStatus::NoKey ? ERROR_FILE_NOT_FOUND : toError(status);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR, LPDWORD, FILETIME*)
{
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    // The names are fetched anew on each call, so an index holds only while the subkeys stay the
    // same. A caller that deletes as it goes should not simply count upwards, since later names
    // can move down.
    const auto names = platform::RegistryStore::current().subkeyNames(*path);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    return deliverName(names[index], name, nameSize);
}

LONG RegEnumValueA(
    HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    const auto path = pathOf(key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    auto& store = platform::RegistryStore::current();
    const auto names = store.valueNames(*path);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    // The name goes out before the data. If the data then does not fit, nameSize already holds the
    // shorter length without terminator and must be reset before trying again.
    if (const LONG result = deliverName(names[index], name, nameSize); result != ERROR_SUCCESS)
        return result;
    const auto value = store.queryValue(*path, names[index]);
    if (!value)
        return ERROR_NO_MORE_ITEMS; // removed meanwhile by another thread
    if (type)
        *type = value->type;
    return deliver(value->data.data(), static_cast<DWORD>(value->data.size()), data, dataSize);
}
