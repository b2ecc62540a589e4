#pragma once

// Element names that the tree, reader and writer code compare against, each a local name and
// its namespace URI, and the shared empty text that trees answer for an empty value.

#include "xmptoolkit/XmpNamespaces.h"

#include <string>

namespace XmpKit {

struct WellKnownName {
    const char* local;
    const char* ns;
};

namespace WellKnown {
inline constexpr WellKnownName RDF{"RDF", Ns::Rdf};
inline constexpr WellKnownName Description{"Description", Ns::Rdf};
inline constexpr WellKnownName Alt{"Alt", Ns::Rdf};
inline constexpr WellKnownName Bag{"Bag", Ns::Rdf};
inline constexpr WellKnownName Seq{"Seq", Ns::Rdf};
inline constexpr WellKnownName Li{"li", Ns::Rdf};
inline constexpr WellKnownName Value{"value", Ns::Rdf};
inline constexpr WellKnownName XmpMeta{"xmpmeta", Ns::Meta};
inline constexpr WellKnownName XapMeta{"xapmeta", Ns::Meta};
// Compared as the qualified name "iX:is".
inline constexpr WellKnownName IXIs{"iX:is", Ns::IX};
} // namespace WellKnown

// The shared empty text.
const std::string& EmptyText();

} // namespace XmpKit
