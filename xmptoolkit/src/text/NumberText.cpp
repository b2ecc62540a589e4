/*
 * Renders integers and doubles as decimal text.
 */
#include "text/NumberText.h"

#include <charconv>

namespace XmpKit {

std::string UnsignedToText(uint32_t value)
{
    return std::to_string(value);
}

std::string IntToText(int32_t value)
{
    return std::to_string(value);
}

std::string RealToText(double value)
{
    char buffer[64];
    // No 15-digit general form fills 64 bytes, so the result's error code is not looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

} // namespace XmpKit
