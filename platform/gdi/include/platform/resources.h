#pragma once

// Resources compiled into the program (see cmake/EmbedResources.cmake in this folder).
// FindResource looks them up by type and name; a numbered type or name is written "#<number>".

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace platform::gdi {

struct EmbeddedResource {
    const char* type;
    const char* name;
    const unsigned char* data;
    size_t size;
};

struct ResourceSet {
    const EmbeddedResource* entries = nullptr;
    size_t count = 0;
};

// Adds a set of resources that FindResource then finds as well.
void registerResources(ResourceSet set);

// Resources a higher layer makes on request (the window system's menus from its scripts):
// the type and name as FindResource got them; the bytes, or nothing when it has no such one.
using ResourceProvider
    = std::function<std::optional<std::vector<unsigned char>>(const char* type, const char* name)>;
// Asked, in the order added, when no embedded resource matches.
void registerResourceProvider(ResourceProvider provider);

} // namespace platform::gdi
