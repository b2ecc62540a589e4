#pragma once

// A path split into the folder that holds its last component and that component. Only "/"
// separates: on this system a backslash is a character of a file name like any other.

#include <string_view>

namespace platform {

template <typename Char> struct BasicPathParts {
    // The folder: "/" for a component at the root, "" for a path without a "/".
    std::basic_string_view<Char> folder;
    // The last component: what follows the last "/", the whole path when it has none; "" for a
    // path that ends with "/".
    std::basic_string_view<Char> name;
};

using PathParts = BasicPathParts<char>;

// For text already decoded to code points, as drawn.
template <typename Char> constexpr BasicPathParts<Char> SplitPath(std::basic_string_view<Char> path)
{
    const size_t slash = path.rfind(Char('/'));
    if (slash == std::basic_string_view<Char>::npos)
        return {{}, path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

constexpr PathParts SplitPath(std::string_view path)
{
    return SplitPath<char>(path);
}

} // namespace platform
