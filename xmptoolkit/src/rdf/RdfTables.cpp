/*
 * Both lookups work from compile-time rows and one function-local string, so they need no set-up
 * call. KnownArrayKind compares only with Ns::DC and Ns::Xap, so a Dublin Core 1.0 name must go
 * through MapNamespace first or it finds no kind.
 */
#include "rdf/RdfTables.h"

#include "startup/StartupSteps.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <cstring>

namespace XmpKit {
namespace {

struct KnownArray {
    std::string_view local;
    XmpContainerKind kind;
};

// Matching is exact, including case: "Title" is an array here, while "title" is one only in the
// Dublin Core rows.
constexpr KnownArray kXapArrays[] = {
    {"Authors", XmpContainerKind::Ordered},
    {"Description", XmpContainerKind::Alternative},
    {"Title", XmpContainerKind::Alternative},
};

constexpr KnownArray kDublinCoreArrays[] = {
    {"title", XmpContainerKind::Alternative},
    {"creator", XmpContainerKind::Ordered},
    {"subject", XmpContainerKind::Unordered},
    {"description", XmpContainerKind::Alternative},
    {"publisher", XmpContainerKind::Unordered},
    {"contributor", XmpContainerKind::Unordered},
    {"type", XmpContainerKind::Unordered},
    {"language", XmpContainerKind::Unordered},
    {"relation", XmpContainerKind::Unordered},
    {"rights", XmpContainerKind::Alternative},
    {"date", XmpContainerKind::Ordered},
};

template <size_t N> std::optional<XmpContainerKind> find(const KnownArray (&rows)[N], std::string_view local)
{
    for (const KnownArray& row : rows) {
        if (local == row.local)
            return row.kind;
    }
    return std::nullopt;
}

} // namespace

const std::string& MapNamespace(const std::string& uri)
{
    // The result is a reference, so the replacement needs static storage. For any other namespace
    // the caller's own string comes back, and the result lives only as long as that argument.
    static const std::string dublinCore11 = Ns::DC;
    return uri == kDublinCore10 ? dublinCore11 : uri;
}

std::optional<XmpContainerKind> KnownArrayKind(std::string_view uri, std::string_view local)
{
    // Asked for nearly every property read: the namespace is compared once, not per row.
    if (uri == Ns::DC)
        return find(kDublinCoreArrays, local);
    if (uri == Ns::Xap)
        return find(kXapArrays, local);
    return std::nullopt;
}

// The tables are constants: nothing to build or free.
void InitRDFTables()
{ }
void FreeRDFTables()
{ }

} // namespace XmpKit
