#pragma once

// Name tables of the RDF reader: the Dublin Core 1.0 namespace read as 1.1, and the array
// kinds of properties that older writers wrote as repeated simple elements.

#include "xmptoolkit/XmpMetadata.h"

#include <optional>
#include <string>
#include <string_view>

namespace XmpKit {

inline constexpr char kDublinCore10[] = "http://purl.org/dc/elements/1.0/";

// The namespace a packet's namespace is read as.
const std::string& MapNamespace(const std::string& uri);

// The array kind of a property known to be an array, or none.
std::optional<XmpContainerKind> KnownArrayKind(std::string_view uri, std::string_view local);

} // namespace XmpKit
