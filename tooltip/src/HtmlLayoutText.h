#pragma once

// Helpers the layout, picture and table passes share: saturating arithmetic on layout
// coordinates, UTF-8 character lengths and the search for table markup.

#include "tooltip/HtmlLimits.h"

#include <algorithm>
#include <string_view>

namespace tooltip {

inline int clampCoordinate(long long value)
{
    return clampValue(value, -kMaxCoordinate, kMaxCoordinate);
}

// percent % of total, rounded to the nearest pixel.
inline int percentOf(long long total, long long percent)
{
    const long long product = total * percent;
    return clampCoordinate((product >= 0 ? product + 50 : product - 50) / 100);
}

// Bytes of the character starting at pos: a well-formed UTF-8 sequence, else 1.
inline size_t utf8Length(std::string_view text, size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (pos + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// The next "<name" at or after from whose "<" does not follow another "<" (which would make it
// a plain "<"), or npos.
inline size_t findMarkup(std::string_view text, size_t from, std::string_view name)
{
    for (size_t p = text.find('<', from); p != std::string_view::npos; p = text.find('<', p + 1)) {
        if (p > 0 && text[p - 1] == '<')
            continue;
        if (text.substr(p + 1, name.size()) == name)
            return p;
    }
    return std::string_view::npos;
}

// The end of the table starting at start (just past the ">" of the "</table" that closes it,
// nested tables counted), or the end of the text.
inline size_t findTableEnd(std::string_view text, size_t start)
{
    int depth = 0;
    for (size_t p = text.find('<', start); p != std::string_view::npos; p = text.find('<', p + 1)) {
        if (p > 0 && text[p - 1] == '<' && p != start)
            continue;
        if (text.substr(p + 1, 5) == "table") {
            ++depth;
        } else if (text.substr(p + 1, 6) == "/table") {
            if (--depth == 0) {
                const size_t close = text.find('>', p);
                return close == std::string_view::npos ? text.size() : close + 1;
            }
        }
    }
    return text.size();
}

} // namespace tooltip
