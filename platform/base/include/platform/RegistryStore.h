#pragma once

// The registry's store: a tree of keys holding typed values, kept in one file under
// $XDG_CONFIG_HOME/Kavel/ (KAVEL_REGISTRY_FILE names another file, for tests). Key and value
// names are matched without regard to letter case and keep the case they were created with.
//
// Every change is written at once and atomically (a new file, synced, renamed over the old
// one) under a lock that other processes honour; every read first takes in a file that another
// process has replaced. One store object serves all threads of the process.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegistryValue {
    uint32_t type = 0; // REG_SZ, REG_DWORD, REG_BINARY ... as the desktop API numbers them
    std::vector<uint8_t> data;

    bool operator==(const RegistryValue&) const = default;
};

enum class RegistryStatus {
    Ok,
    NoKey, // the key does not exist
    NoValue, // the key exists but not the value
    HasSubkeys, // a key with subkeys is not deleted
    BadName, // an empty or malformed key path
    WriteFailed, // the file could not be written; nothing changed
};

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path file);
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The store of the file the environment names now (one object per file for the process).
    static RegistryStore& current();
    static std::filesystem::path defaultFile();

    const std::filesystem::path& file() const { return m_file; }

    // Key paths are "\"-separated and begin with the root's name, such as
    // "HKEY_CURRENT_USER\Software\Kavel\Kavel"; empty steps are ignored.
    bool keyExists(std::string_view keyPath);
    // Creates the key and every missing key above it; `created` tells whether it was new.
    RegistryStatus createKey(std::string_view keyPath, bool* created = nullptr);
    RegistryStatus deleteKey(std::string_view keyPath); // only a key without subkeys
    RegistryStatus deleteTree(std::string_view keyPath); // the key with everything below it

    std::optional<RegistryValue> queryValue(std::string_view keyPath, std::string_view name);
    RegistryStatus setValue(std::string_view keyPath, std::string_view name, const RegistryValue& value);
    RegistryStatus deleteValue(std::string_view keyPath, std::string_view name);

    // Names in the order of their lower-case bytes; empty when the key does not exist.
    std::vector<std::string> subkeyNames(std::string_view keyPath);
    std::vector<std::string> valueNames(std::string_view keyPath);

    // Text values are stored as REG_SZ with one terminating zero byte; reading takes the bytes
    // up to the first zero of a REG_SZ or REG_EXPAND_SZ value, none for another type.
    std::optional<std::string> queryString(std::string_view keyPath, std::string_view name);
    RegistryStatus setString(std::string_view keyPath, std::string_view name, std::string_view text);
    std::optional<uint32_t> queryDword(std::string_view keyPath, std::string_view name);
    RegistryStatus setDword(std::string_view keyPath, std::string_view name, uint32_t number);

private:
    struct Value {
        std::string name;
        RegistryValue value;
    };
    struct Key {
        std::string path; // as created
        std::map<std::string, Value> values; // by lower-case name
    };
    using Tree = std::map<std::string, Key>; // by lower-case path
    struct FileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modifiedNs = 0;
        bool exists = false;
        bool operator==(const FileStamp&) const = default;
    };

    static std::optional<std::string> normalize(std::string_view keyPath);
    FileStamp stampOfFile() const;
    void refreshLocked();
    void loadLocked();
    // Applies a change to a copy of the tree, writes the copy, and keeps it only when written.
    template <class Change> RegistryStatus modify(Change change);
    bool writeLocked(const Tree& tree);
    std::string serialize(const Tree& tree) const;

    const std::filesystem::path m_file;
    std::mutex m_mutex;
    Tree m_tree;
    FileStamp m_stamp;
    bool m_loaded = false;
    bool m_damaged = false; // the file held lines that could not be read
};

} // namespace platform
