// The settings file is untrusted: whatever it holds, the store loads the keys it can read,
// answers queries on them, and a change it stores keeps every value it had read, while a
// change it cannot store leaves the file as it was. The file lies in memory-backed storage
// where there is one, so that the store's syncing stays cheap.
#include "../ScratchFolder.h"
#include "platform/RegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr size_t kMaxKeys = 2000;
constexpr char kChangedKey[] = "HKEY_CURRENT_USER\\Software\\Kavel\\Kavel\\Checked";

const std::filesystem::path& filePath()
{
    static const std::filesystem::path path = scratchfolder::Path("registry-store") / "registry";
    return path;
}

std::string readFile()
{
    std::ifstream in(filePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

using Entry = std::tuple<std::string, std::string, platform::RegistryValue>; // key, name, value

// Every value under the roots, key by key, up to a bound on the number of keys.
std::vector<Entry> readAll(platform::RegistryStore& store)
{
    std::vector<Entry> entries;
    std::vector<std::string> pending
        = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_USERS"};
    size_t visited = 0;
    while (!pending.empty() && visited < kMaxKeys) {
        const std::string key = pending.back();
        pending.pop_back();
        ++visited;
        for (const std::string& name : store.valueNames(key)) {
            const auto value = store.queryValue(key, name);
            if (!value)
                std::abort(); // a listed value must be there
            entries.emplace_back(key, name, *value);
            store.queryString(key, name);
            store.queryDword(key, name);
        }
        for (const std::string& subkey : store.subkeyNames(key))
            pending.push_back(key + "\\" + subkey);
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(filePath()).concat(".damaged"), error);
    const std::string before(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(before.data(), static_cast<std::streamsize>(before.size()));
        if (!out)
            std::abort();
    }

    std::vector<Entry> entries;
    platform::RegistryStatus status;
    {
        platform::RegistryStore store(filePath());
        entries = readAll(store);
        status = store.setString(kChangedKey, "Value", "checked");
    }
    if (status != platform::RegistryStatus::Ok) {
        if (readFile() != before)
            std::abort();
        return 0;
    }

    // The file written holds the change and every value read before it.
    platform::RegistryStore again(filePath());
    if (again.queryString(kChangedKey, "Value") != "checked")
        std::abort();
    for (const auto& [key, name, value] : entries) {
        if (lower(key) == lower(kChangedKey) && lower(name) == "value")
            continue; // the one value the change replaced
        if (again.queryValue(key, name) != value)
            std::abort();
    }
    return 0;
}
