#include "rdf/RdfTables.h"

#include "startup/StartupSteps.h"
#include "xmptoolkit/XmpNamespaces.h"

#include <cstring>

namespace XmpKit {
namespace {

struct KnownArray {
    const char* ns;
    const char* local;
    XmpContainerKind kind;
};

constexpr KnownArray kKnownArrays[] = {
    {Ns::Xap, "Authors", XmpContainerKind::Ordered},
    {Ns::Xap, "Description", XmpContainerKind::Alternative},
    {Ns::Xap, "Title", XmpContainerKind::Alternative},
    {Ns::DC, "title", XmpContainerKind::Alternative},
    {Ns::DC, "creator", XmpContainerKind::Ordered},
    {Ns::DC, "subject", XmpContainerKind::Unordered},
    {Ns::DC, "description", XmpContainerKind::Alternative},
    {Ns::DC, "publisher", XmpContainerKind::Unordered},
    {Ns::DC, "contributor", XmpContainerKind::Unordered},
    {Ns::DC, "type", XmpContainerKind::Unordered},
    {Ns::DC, "language", XmpContainerKind::Unordered},
    {Ns::DC, "relation", XmpContainerKind::Unordered},
    {Ns::DC, "rights", XmpContainerKind::Alternative},
    {Ns::DC, "date", XmpContainerKind::Ordered},
};

} // namespace

const std::string& MapNamespace(const std::string& uri)
{
    static const std::string dublinCore11 = Ns::DC;
    return uri == kDublinCore10 ? dublinCore11 : uri;
}

std::optional<XmpContainerKind> KnownArrayKind(std::string_view uri, std::string_view local)
{
    for (const KnownArray& row : kKnownArrays) {
        if (uri == row.ns && local == row.local)
            return row.kind;
    }
    return std::nullopt;
}

// The tables are constants: nothing to build or free.
void InitRDFTables()
{ }
void FreeRDFTables()
{ }

} // namespace XmpKit
