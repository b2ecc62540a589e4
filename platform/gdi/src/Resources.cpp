/*
 * Looks up embedded resources by name and type and hands out their bytes in steps. FindResourceA
 * searches the registered sets, then asks the providers, and records the hit in found();
 * LoadResource puts the same entry in loaded(), from which LockResource takes the pointer. The
 * registry's mutex guards both lists.
 */
#include "platform/resources.h"
#include "Objects.h"

#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

// The drawing layer's own resources (the placeholder pictures), generated at build time.
platform::gdi::ResourceSet kavelBuiltinResources();

namespace platform::gdi {

namespace {

// A non-null resource points into a registered table, which must outlive the entry; otherwise the
// bytes are owned in made.
struct ResourceEntry {
    const EmbeddedResource* resource = nullptr;
    std::vector<unsigned char> made; // the bytes of a provider's resource

    const unsigned char* data() const { return resource ? resource->data : made.data(); }
    size_t size() const { return resource ? resource->size : made.size(); }
};

HandleTable<ResourceEntry>& found()
{
    static HandleTable<ResourceEntry> table(0x4A);
    return table;
}

HandleTable<ResourceEntry>& loaded()
{
    static HandleTable<ResourceEntry> table(0x4B);
    return table;
}

struct Registry {
    std::mutex mutex;
    std::vector<ResourceSet> sets{kavelBuiltinResources()};
    std::vector<ResourceProvider> providers;
};

// Built on the first call, so registering from another file's static initialiser works.
Registry& registry()
{
    static Registry r;
    return r;
}

// "#1038" for a number, the text otherwise.
std::string keyOf(LPCSTR name)
{
    // This test must come first: a numeric name is not a pointer and cannot be read as text.
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

bool sameKey(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

} // namespace

void registerResources(ResourceSet set)
{
    // Sets are searched in the order added, so on a duplicate name the earlier one wins.
    std::lock_guard lock(registry().mutex);
    registry().sets.push_back(set);
}

void registerResourceProvider(ResourceProvider provider)
{
    std::lock_guard lock(registry().mutex);
    registry().providers.push_back(std::move(provider));
}

} // namespace platform::gdi

using namespace platform::gdi;

HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type)
{
    if (!name || !type)
        return nullptr;
    const std::string nameKey = keyOf(name);
    const std::string typeKey = keyOf(type);
    std::vector<ResourceProvider> providers;
    {
        std::lock_guard lock(registry().mutex);
        for (const ResourceSet& set : registry().sets)
            for (size_t i = 0; i < set.count; ++i) {
                const EmbeddedResource& r = set.entries[i];
                if (sameKey(nameKey, r.name) && sameKey(typeKey, r.type)) {
                    auto entry = std::make_shared<ResourceEntry>();
                    entry->resource = &r;
                    // Resource handles stay valid for the program's life, as the program's own do.
                    return handleOf<HRSRC>(found().add(entry));
                }
            }
        // Copied under the lock, so the loop below is unaffected by a provider registered
        // meanwhile.
        providers = registry().providers;
    }
    // Asked without the lock: a provider may look up resources of its own.
    for (const ResourceProvider& provide : providers)
        if (auto bytes = provide(type, name)) {
            auto entry = std::make_shared<ResourceEntry>();
            entry->made = std::move(*bytes);
            return handleOf<HRSRC>(found().add(entry));
        }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    auto entry = found().get(valueOf(resource));
    if (!entry)
        return nullptr;
    // Both tables share one entry, so the bytes are not copied.
    return handleOf<HGLOBAL>(loaded().add(entry));
}

LPVOID LockResource(HGLOBAL data)
{
    auto entry = loaded().get(valueOf(data));
    return entry ? const_cast<unsigned char*>(entry->data()) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    auto entry = found().get(valueOf(resource));
    // An unknown handle and an empty resource both give 0.
    return entry ? static_cast<DWORD>(entry->size()) : 0;
}

BOOL FreeResource(HGLOBAL)
{
    // FALSE means success for this call. The entry stays in loaded(), so pointers from
    // LockResource remain usable.
    return FALSE;
}
