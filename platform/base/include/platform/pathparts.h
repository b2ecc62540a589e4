#pragma once

// A path split into the folder that holds its last component and that component. Only "/"
// separates: on this system a backslash is a character of a file name like any other.

#include <string_view>

namespace platform {

struct PathParts {
    // The folder: "/" for a component at the root, "" for a path without a "/".
    std::string_view folder;
    // The last component: what follows the last "/", the whole path when it has none; "" for a
    // path that ends with "/".
    std::string_view name;
};

constexpr PathParts SplitPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {{}, path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace platform
