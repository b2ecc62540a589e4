#pragma once

// Resources compiled into the program (see cmake/EmbedResources.cmake in this folder).
// FindResource looks them up by type and name; a numbered type or name is written "#<number>".

#include <cstddef>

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

} // namespace platform::gdi
