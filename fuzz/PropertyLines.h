#pragma once

// A record's properties as comparable lines, for the targets that require two ways of reading
// the same text to give the same record.

#include "xmptoolkit/XmpMetadata.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>

// Every listed property with its value and value form; the order carries no meaning.
inline std::set<std::string> PropertyLines(const XmpMetadata& metadata)
{
    std::set<std::string> lines;
    const std::unique_ptr<XmpPaths> paths = metadata.enumerateAll(0);
    std::string ns, path;
    while (paths && paths->hasMorePaths()) {
        paths->nextPath(ns, path);
        std::string value = "<none>";
        uint32_t form = 99;
        try {
            metadata.get(ns, path, value, form);
        } catch (const std::exception& error) {
            value = error.what();
        }
        lines.insert(ns + ' ' + path + " = " + value + " / " + std::to_string(form));
    }
    return lines;
}
