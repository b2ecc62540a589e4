#pragma once

// Byte-wise helpers of the dialect's scanners: ASCII classes and case, and numbers read from
// text that saturate instead of overflowing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tooltip {

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
// Where names of selectors, properties and attributes may start.
inline bool isNameStart(char c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '.';
}

std::string toLowerAscii(std::string_view text);

// The signed decimal number at the start (after blanks), 0 when none, saturated to 32 bits.
int64_t parseLeadingDecimal(std::string_view text);
// The number at the start read with the C base rules ("0x" hexadecimal, a leading "0" octal,
// else decimal), after blanks and an optional sign; 0 when none; saturated to 32 bits.
int64_t parseCNumber(std::string_view text);
// At most max bytes of the text, cut before a character of several bytes rather than inside it.
std::string cutUtf8(std::string_view text, size_t max);
// Within the range of int.
int saturateInt(int64_t value);

} // namespace tooltip
