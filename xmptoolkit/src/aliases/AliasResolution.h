#pragma once

#include "xmptoolkit/XmpMetadata.h"

#include <string>
#include <utility>
#include <vector>

namespace XmpKit {

using TargetList = std::vector<std::pair<std::string, std::string>>; // namespace, path

// Every property a write to (ns, path) must reach while alias processing is on: the actual
// property first, then the members of its alias class that stand for the same value. False
// (list untouched) when alias processing is off or the property takes part in no alias.
bool ResolveAliases(const XmpMetadata& metadata, const std::string& ns, const std::string& path,
    TargetList& targets, uint8_t& aliasForm);

// ResolveAliases for the toolkit's own passes, with alias processing on: the answer for a
// path that selects no item by "last()" depends on the alias tables alone, so it is kept for
// the next call with the same path.
bool ResolveAliasesOnce(const XmpMetadata& metadata, const std::string& ns, const std::string& path,
    TargetList& targets, uint8_t& aliasForm);

} // namespace XmpKit
