#pragma once

#include <string_view>

// Registers the own namespace and its eleven aliases of Photoshop and Dublin Core properties
// with the toolkit, once per process (and again after a toolkit shut-down has discarded them).
// A failed attempt leaves nothing marked, so the next handler tries again; it reports nothing.
// Safe when several threads construct their first handlers at once.
void RegisterOwnSchema();

// Where the toolkit keeps an own property (a name of OwnSchema.h) at the top of the tree: the
// namespace and the name of the top-level property that holds it, the actual property's for
// an alias.
struct StoredProperty {
    std::string_view ns;
    std::string_view name;
};
StoredProperty StoredPropertyOf(std::string_view ownName);
