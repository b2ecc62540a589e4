// What the portal's chooser is given and gives back, in the program's own terms.

#include "platform/hexdigit.h"
#include "platform/portalchooser.h"

#include <cstring>

namespace platform::controls {

std::vector<PortalFilter> portalFilters(const char* filterText)
{
    std::vector<PortalFilter> filters;
    if (!filterText)
        return filters;
    for (const char* at = filterText; *at;) {
        PortalFilter filter{at, {}};
        at += std::strlen(at) + 1;
        const std::string patterns = at;
        at += *at ? patterns.size() + 1 : 0;
        for (size_t start = 0; start < patterns.size();) {
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string pattern = patterns.substr(start, end - start);
            if (!pattern.empty())
                filter.patterns.push_back(pattern == "*.*" ? "*" : pattern);
            start = end + 1;
        }
        if (filter.patterns.empty())
            break; // a name without patterns ends the list
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::string pathFromFileAddress(const std::string& address)
{
    std::string rest;
    if (address.compare(0, 8, "file:///") == 0)
        rest = address.substr(7);
    else if (address.compare(0, 17, "file://localhost/") == 0)
        rest = address.substr(16);
    else
        return {};
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0
            && HexDigitValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // A zero byte cannot be part of a path: such an address names nothing.
    return path.find('\0') == std::string::npos ? path : std::string();
}

} // namespace platform::controls
