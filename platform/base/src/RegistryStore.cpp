/*
 * Keeps a tree of registry keys and values in memory, backed by a text file that other processes
 * may change as well. Lookups take the mutex, reload the file if its stamp has changed, and answer
 * from the tree. Changes go through modify, which alters a copy of the tree, writes it out and
 * only then puts it in place, so a failed write leaves the tree in memory as it was. Entries are
 * found by lower-case path, with the original spelling kept beside it. Methods ending in Locked
 * need the caller to hold the mutex.
 */
#include "platform/RegistryStore.h"

#include "RegistryFileFormat.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegDword = 4;

// Works byte by byte, so the result is as long as the input; subkeyNames relies on that when it
// cuts a stored path at a length measured on the lower-case one.
std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A file descriptor closed on every road out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Lets the caller see a failed close, which the destructor cannot report.
    bool close()
    {
        const int fd = m_fd;
        // Cleared first, so the destructor does not close the same number again after it may have
        // gone to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Holds the lock file's exclusive lock, which other processes writing the store honour.
class CrossProcessLock {
public:
    // Locks a separate file because writeLocked replaces the data file by renaming; a lock on the
    // replaced file would not be met by processes that open the new one.
    explicit CrossProcessLock(const std::filesystem::path& file)
        : m_fd(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // A signal may interrupt the wait for the lock, which then starts over.
        if (m_fd.get() >= 0)
            while (::flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) { }
    }
    ~CrossProcessLock()
    {
        if (m_fd.get() >= 0)
            ::flock(m_fd.get(), LOCK_UN);
    }
    bool held() const { return m_fd.get() >= 0; }

private:
    FileDescriptor m_fd;
};

// A single write may take fewer bytes than asked, so the loop goes on from done until all are out.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The key paths from the first key below the root down to the path itself.
std::vector<std::string> keyAndAncestors(const std::string& path)
{
    // HKEY_CURRENT_USER\Software\Kavel gives HKEY_CURRENT_USER\Software and then the full path.
    // The first backslash is passed over because it ends the root, and a lone root gives an empty
    // list.
    std::vector<std::string> paths;
    for (size_t pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1))
        if (pos > 0 && path.find('\\') != pos)
            paths.push_back(path.substr(0, pos));
    if (path.find('\\') != std::string::npos)
        paths.push_back(path);
    return paths;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path file)
    : m_file(std::move(file))
{ }

// A variable set to an empty string counts as not set. The temporary folder is used only when
// neither a configuration folder nor a home folder is named.
std::filesystem::path RegistryStore::defaultFile()
{
    if (const char* named = std::getenv("KAVEL_REGISTRY_FILE"); named && *named)
        return named;
    std::filesystem::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        base = std::filesystem::temp_directory_path();
    return base / "Kavel" / "registry";
}

// Works out the file on each call, so a changed environment leads to another store. Nothing is
// removed from the map, which keeps references already given out valid, and callers naming the
// same path share one store and its mutex.
RegistryStore& RegistryStore::current()
{
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<RegistryStore>> stores;
    const std::filesystem::path file = defaultFile();
    std::lock_guard lock(mutex);
    auto& store = stores[file];
    if (!store)
        store = std::make_unique<RegistryStore>(file);
    return *store;
}

std::optional<std::string> RegistryStore::normalize(std::string_view keyPath)
{
    std::string out;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        const auto step = keyPath.substr(start, end - start);
        if (!step.empty()) {
            if (!out.empty())
                out += '\\';
            out += step;
        }
        start = end + 1;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

// A file replaced by a rename shows up by its inode, one written in place by its size and time, so
// comparing stamps covers both.
RegistryStore::FileStamp RegistryStore::stampOfFile() const
{
    struct stat st { };
    FileStamp stamp;
    if (::stat(m_file.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

void RegistryStore::refreshLocked()
{
    if (!m_loaded || stampOfFile() != m_stamp)
        loadLocked();
}

void RegistryStore::loadLocked()
{
    m_loaded = true;
    // Taken before reading: if the file changes in between, this stamp is out of date and the next
    // refresh loads again.
    m_stamp = stampOfFile();
    m_tree.clear();
    m_damaged = false;
    // No file means an empty store, not a damaged one.
    if (!m_stamp.exists)
        return;
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        m_damaged = true;
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bool damaged = false;
    for (auto& record : registryfile::read(text.str(), damaged)) {
        const auto path = normalize(record.path);
        if (!path) {
            damaged = true;
            continue;
        }
        // Keys above a stored key exist too.
        for (const std::string& prefix : keyAndAncestors(*path)) {
            Key& key = m_tree[lowerCase(prefix)];
            // The first spelling met for a key stays; later records for it add to the same entry.
            if (key.path.empty())
                key.path = prefix;
        }
        Key& key = m_tree[lowerCase(*path)];
        // A name that appears twice under one key, even in different case, ends up with the last
        // value read.
        for (auto& [name, value] : record.values)
            key.values[lowerCase(name)] = Value{name, std::move(value)};
    }
    m_damaged = damaged;
}

// Writes the original spellings only, since loading builds the lower-case ones again.
std::string RegistryStore::serialize(const Tree& tree) const
{
    std::vector<registryfile::KeyRecord> records;
    for (const auto& [lower, key] : tree) {
        registryfile::KeyRecord record{key.path, {}};
        for (const auto& [lowerName, value] : key.values)
            record.values.push_back({value.name, value.value});
        records.push_back(std::move(record));
    }
    return registryfile::write(records);
}

// Fills and flushes a new file beside the old one, then renames it over the old. A reader sees the
// old or the new content, not a half-written one, and a failure before the rename leaves the old
// file in place.
bool RegistryStore::writeLocked(const Tree& tree)
{
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    if (m_damaged && m_stamp.exists) {
        // Keep what could not be read, once, instead of dropping it silently.
        std::filesystem::path kept = m_file;
        kept += ".damaged";
        if (!std::filesystem::exists(kept, error))
            std::filesystem::copy_file(m_file, kept, error);
    }
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = m_file;
    // Process id and counter keep writers' names apart. The file lies in the same folder because
    // rename cannot cross file systems.
    temp += ".new." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    {
        FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            return false;
        // The flush comes before the rename, or a crash could leave the final name on a file whose
        // data never reached the disk. A failed close counts as a failed write.
        const bool written = writeAll(fd.get(), serialize(tree)) && ::fsync(fd.get()) == 0 && fd.close();
        if (!written) {
            std::filesystem::remove(temp, error);
            return false;
        }
    }
    if (::rename(temp.c_str(), m_file.c_str()) != 0) {
        std::filesystem::remove(temp, error);
        return false;
    }
    // The rename changes the folder, so the folder is flushed too; failing to open it does not
    // turn the finished write into an error.
    const std::string folder = m_file.has_parent_path() ? m_file.parent_path().string() : ".";
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    // Takes over the new file's stamp, or the next refresh would read back what was just written.
    m_stamp = stampOfFile();
    m_damaged = false;
    return true;
}

// Runs change on a copy of the tree. It must set changed when it alters the copy: without that, or
// with a status other than Ok, the copy is dropped and the data file is not written.
template <class Change> RegistryStatus RegistryStore::modify(Change change)
{
    std::lock_guard lock(m_mutex);
    CrossProcessLock fileLock(m_file);
    if (!fileLock.held()) {
        std::error_code error;
        std::filesystem::create_directories(m_file.parent_path(), error);
        CrossProcessLock retry(m_file);
        if (!retry.held())
            return RegistryStatus::WriteFailed;
    }
    // Brings in what other processes wrote, because the whole tree is written out below and would
    // otherwise replace their changes with older content.
    refreshLocked();
    Tree tree = m_tree;
    bool changed = false;
    const RegistryStatus status = change(tree, changed);
    if (status != RegistryStatus::Ok || !changed)
        return status;
    if (!writeLocked(tree))
        return RegistryStatus::WriteFailed;
    m_tree = std::move(tree);
    return RegistryStatus::Ok;
}

bool RegistryStore::keyExists(std::string_view keyPath)
{
    const auto path = normalize(keyPath);
    if (!path)
        return false;
    std::lock_guard lock(m_mutex);
    refreshLocked();
    // A lone root counts as existing without an entry in the tree.
    return path->find('\\') == std::string::npos || m_tree.count(lowerCase(*path)) != 0;
}

// Adds missing keys on the way as well. A key that is already there, or a lone root, gives Ok
// without a write and leaves created false.
RegistryStatus RegistryStore::createKey(std::string_view keyPath, bool* created)
{
    if (created)
        *created = false;
    const auto path = normalize(keyPath);
    if (!path)
        return RegistryStatus::BadName;
    return modify([&](Tree& tree, bool& changed) {
        for (const std::string& prefix : keyAndAncestors(*path)) {
            // The lookup adds an empty entry when there is none, so an empty path marks a key that
            // is new.
            Key& key = tree[lowerCase(prefix)];
            if (key.path.empty()) {
                key.path = prefix;
                changed = true;
                // Ancestors are shorter, so equal length means the requested key itself.
                if (created && prefix.size() == path->size())
                    *created = true;
            }
        }
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::deleteKey(std::string_view keyPath)
{
    const auto path = normalize(keyPath);
    // A lone root cannot be deleted and gives BadName, just as an empty path does.
    if (!path || path->find('\\') == std::string::npos)
        return RegistryStatus::BadName;
    const std::string lower = lowerCase(*path);
    return modify([&](Tree& tree, bool& changed) {
        const auto it = tree.find(lower);
        if (it == tree.end())
            return RegistryStatus::NoKey;
        const auto next = std::next(it);
        if (next != tree.end() && next->first.compare(0, lower.size() + 1, lower + "\\") == 0)
            return RegistryStatus::HasSubkeys;
        tree.erase(it);
        changed = true;
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::deleteTree(std::string_view keyPath)
{
    const auto path = normalize(keyPath);
    if (!path || path->find('\\') == std::string::npos)
        return RegistryStatus::BadName;
    const std::string lower = lowerCase(*path);
    return modify([&](Tree& tree, bool& changed) {
        auto it = tree.find(lower);
        if (it == tree.end())
            return RegistryStatus::NoKey;
        it = tree.erase(it);
        while (it != tree.end() && it->first.compare(0, lower.size() + 1, lower + "\\") == 0)
            it = tree.erase(it);
        changed = true;
        return RegistryStatus::Ok;
    });
}

// A bad path, a missing key and a missing value all give nothing. The result is a copy, so it
// stays usable after the mutex is released.
std::optional<RegistryValue> RegistryStore::queryValue(std::string_view keyPath, std::string_view name)
{
    const auto path = normalize(keyPath);
    if (!path)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const auto key = m_tree.find(lowerCase(*path));
    if (key == m_tree.end())
        return std::nullopt;
    const auto value = key->second.values.find(lowerCase(name));
    if (value == key->second.values.end())
        return std::nullopt;
    return value->second.value;
}

// Does not create the key: a missing one gives NoKey, so createKey has to come first. The file is
// written even if the value is the same as before, and the name takes the spelling given last.
RegistryStatus RegistryStore::setValue(
    std::string_view keyPath, std::string_view name, const RegistryValue& value)
{
    const auto path = normalize(keyPath);
    if (!path)
        return RegistryStatus::BadName;
    return modify([&](Tree& tree, bool& changed) {
        const auto key = tree.find(lowerCase(*path));
        if (key == tree.end())
            return RegistryStatus::NoKey;
        key->second.values[lowerCase(name)] = Value{std::string(name), value};
        changed = true;
        return RegistryStatus::Ok;
    });
}

RegistryStatus RegistryStore::deleteValue(std::string_view keyPath, std::string_view name)
{
    const auto path = normalize(keyPath);
    if (!path)
        return RegistryStatus::BadName;
    return modify([&](Tree& tree, bool& changed) {
        const auto key = tree.find(lowerCase(*path));
        if (key == tree.end())
            return RegistryStatus::NoKey;
        if (key->second.values.erase(lowerCase(name)) == 0)
            return RegistryStatus::NoValue;
        changed = true;
        return RegistryStatus::Ok;
    });
}

std::vector<std::string> RegistryStore::subkeyNames(std::string_view keyPath)
{
    std::vector<std::string> names;
    const auto path = normalize(keyPath);
    if (!path)
        return names;
    // The trailing backslash keeps siblings out: below Kavel, Kavel\View matches and Kavel2 does
    // not.
    const std::string prefix = lowerCase(*path) + "\\";
    std::lock_guard lock(m_mutex);
    refreshLocked();
    // Keys with this prefix stand together in the ordered tree, so the walk ends at the first one
    // without it. A further backslash marks a deeper key: of a\b and a\b\c below a, only b is
    // listed.
    for (auto it = m_tree.lower_bound(prefix);
         it != m_tree.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->second.path.substr(prefix.size()));
    return names;
}

// Names come in the order of their lower-case forms. A missing key gives an empty list, just like
// a key without values.
std::vector<std::string> RegistryStore::valueNames(std::string_view keyPath)
{
    std::vector<std::string> names;
    const auto path = normalize(keyPath);
    if (!path)
        return names;
    std::lock_guard lock(m_mutex);
    refreshLocked();
    const auto key = m_tree.find(lowerCase(*path));
    if (key != m_tree.end())
        for (const auto& [lower, value] : key->second.values)
            names.push_back(value.name);
    return names;
}

std::optional<std::string> RegistryStore::queryString(std::string_view keyPath, std::string_view name)
{
    const auto value = queryValue(keyPath, name);
    if (!value || (value->type != kRegSz && value->type != kRegExpandSz))
        return std::nullopt;
    // Stops at the first zero, or at the end of the data when there is none: 61 62 00 63 gives ab.
    const auto zero = std::find(value->data.begin(), value->data.end(), uint8_t{0});
    return std::string(value->data.begin(), zero);
}

RegistryStatus RegistryStore::setString(
    std::string_view keyPath, std::string_view name, std::string_view text)
{
    RegistryValue value{kRegSz, std::vector<uint8_t>(text.begin(), text.end())};
    // The final zero is part of the stored data; with it, ordinary text is written to the file in
    // the readable sz form.
    value.data.push_back(0);
    return setValue(keyPath, name, value);
}

std::optional<uint32_t> RegistryStore::queryDword(std::string_view keyPath, std::string_view name)
{
    const auto value = queryValue(keyPath, name);
    if (!value || value->type != kRegDword || value->data.size() != 4)
        return std::nullopt;
    // Low byte first: 0A 01 00 00 gives 10 + 256 = 266.
    return value->data[0] | value->data[1] << 8 | value->data[2] << 16
        | static_cast<uint32_t>(value->data[3]) << 24;
}

RegistryStatus RegistryStore::setDword(std::string_view keyPath, std::string_view name, uint32_t number)
{
    RegistryValue value{kRegDword, {}};
    for (int i = 0; i < 4; ++i)
        value.data.push_back(static_cast<uint8_t>(number >> (8 * i)));
    return setValue(keyPath, name, value);
}

} // namespace platform
