#include "registry/NamespaceRegistry.h"

#include "startup/StartupSteps.h"
#include "startup/ToolkitLock.h"
#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpNamespaces.h"
#include "xmptoolkit/XmpToolkit.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace XmpKit {
namespace {

struct Registry {
    NamespaceTable byPrefix;
    // The reverse index: reverse lookups happen on every write and every parsed element.
    std::unordered_map<std::string, std::string> byUri;

    void add(const std::string& prefix, const std::string& uri)
    {
        byPrefix.emplace(prefix, uri);
        byUri.emplace(uri, prefix);
    }
};

std::shared_mutex g_registryMutex;
std::unique_ptr<Registry> g_registry;

// A prefix the packet writer can put in front of a colon: an XML name of ASCII letters, digits,
// "_", "-" and "." that starts with a letter or "_", and not one of the two XML keeps for itself.
// A packet may declare others ("xmlns:1", "xmlns:xmlns", "xmlns:a:b" are attribute names a
// parser accepts), but a name written with them would be refused or misread on reading back.
bool isWritablePrefix(const std::string& prefix)
{
    if (prefix.empty() || prefix == "xml" || prefix == "xmlns")
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = prefix[i];
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!start && (i == 0 || !more))
            return false;
    }
    return true;
}

struct StandardRow {
    const char* prefix;
    const char* uri;
};

// In insertion order.
constexpr StandardRow kStandardRows[] = {
    {"rdf", Ns::Rdf},
    {"xap", Ns::Xap},
    {"xapG", Ns::XapG},
    {"xapGImg", Ns::XapGImg},
    {"xapDyn", Ns::XapDyn},
    {"xapDynA", Ns::XapDynA},
    {"xapDynV", Ns::XapDynV},
    {"xapT", Ns::XapT},
    {"xapTPg", Ns::XapTPg},
    {"xapRights", Ns::XapRights},
    {"xapMM", Ns::XapMM},
    {"xapS", Ns::XapS},
    {"xapBJ", Ns::XapBJ},
    {"pdf", Ns::Pdf},
    {"photoshop", Ns::Photoshop},
    {"exif", Ns::Exif},
    {"tiff", Ns::Tiff},
    {"dc", Ns::DC},
    {"stDim", Ns::StDim},
    {"stRes", Ns::StRes},
    {"stTrk", Ns::StTrk},
    {"stFnt", Ns::StFnt},
    {"stRef", Ns::StRef},
    {"stVer", Ns::StVer},
    {"stEvt", Ns::StEvt},
    {"stDsp", Ns::StDsp},
    {"stJob", Ns::StJob},
    {"stRit", Ns::StRit},
    {"iX", Ns::IX},
};

// Builds the table when it is missing; the caller holds the lock exclusively.
Registry& builtRegistry()
{
    if (!g_registry) {
        auto fresh = std::make_unique<Registry>();
        for (const StandardRow& row : kStandardRows)
            fresh->add(row.prefix, row.uri);
        g_registry = std::move(fresh);
    }
    return *g_registry;
}

// Runs `read` on the table under a shared hold; a missing table is built first.
template <class Read> auto reading(Read read)
{
    {
        std::shared_lock<std::shared_mutex> hold(g_registryMutex);
        if (g_registry)
            return read(std::as_const(*g_registry));
    }
    std::unique_lock<std::shared_mutex> hold(g_registryMutex);
    return read(std::as_const(builtRegistry()));
}

} // namespace

void InitNamespaces()
{
    std::unique_lock<std::shared_mutex> hold(g_registryMutex);
    builtRegistry();
}

void RegisterNamespace(const std::string& uri, const std::string& preferredPrefix)
{
    Initialize();
    if (uri.empty() && preferredPrefix.empty())
        return;
    // Nearly every call finds the URI there already: the shared hold is enough for that.
    if (reading([&uri](const Registry& table) { return table.byUri.count(uri) != 0; }))
        return;
    std::unique_lock<std::shared_mutex> hold(g_registryMutex);
    Registry& table = builtRegistry();
    if (table.byUri.count(uri))
        return;
    // A prefix that cannot be written is treated as none: the URI gets "_<n>".
    const std::string prefix = isWritablePrefix(preferredPrefix) ? preferredPrefix : std::string();
    if (!prefix.empty() && !table.byPrefix.count(prefix)) {
        table.add(prefix, uri);
        return;
    }
    for (unsigned long n = 1;; ++n) {
        std::string candidate = prefix + "_" + std::to_string(n);
        if (!table.byPrefix.count(candidate)) {
            table.add(candidate, uri);
            return;
        }
    }
}

void UnregisterNamespace(const std::string& uri)
{
    std::unique_lock<std::shared_mutex> hold(g_registryMutex);
    Registry& table = builtRegistry();
    const auto found = table.byUri.find(uri);
    if (found == table.byUri.end())
        return;
    table.byPrefix.erase(found->second);
    table.byUri.erase(found);
}

NamespaceTable GetNamespaces()
{
    return reading([](const Registry& table) { return table.byPrefix; });
}

bool NamespaceOfPrefix(const std::string& prefix, std::string& uri)
{
    return reading([&](const Registry& table) {
        const auto found = table.byPrefix.find(prefix);
        if (found == table.byPrefix.end())
            return false;
        uri = found->second;
        return true;
    });
}

void RequireNamespace(const std::string& uri)
{
    if (!reading([&uri](const Registry& table) { return table.byUri.count(uri) != 0; }))
        throw xmp_bad_schema();
}

std::string PrefixOf(const std::string& uri)
{
    return reading([&uri](const Registry& table) {
        const auto found = table.byUri.find(uri);
        return found == table.byUri.end() ? std::string() : found->second;
    });
}

std::string QualifiedName(const std::string& uri, const std::string& local)
{
    const std::string prefix = PrefixOf(uri);
    return prefix.empty() ? local : prefix + ":" + local;
}

void InitRegistries()
{
    InitNamespaces();
    InitAliases();
}

void FreeRegistries()
{
    ToolkitWriteLock lock;
    FreeAliases();
    std::unique_lock<std::shared_mutex> hold(g_registryMutex);
    g_registry.reset();
}

} // namespace XmpKit
