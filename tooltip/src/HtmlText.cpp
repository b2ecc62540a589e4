/*
 * Lowers ASCII case, cuts UTF-8 text at a byte limit and reads numbers from the start of a text.
 * Both number parsers skip blanks, take an optional sign, collect the digits through readDigits
 * and bring the result into range with saturateInt. No failure is reported: text without digits
 * gives 0.
 */
#include "HtmlText.h"

#include "platform/hexdigit.h"

#include <climits>

namespace tooltip {

namespace {

constexpr int64_t kLimit = int64_t{1} << 32; // beyond every 32-bit value, so saturation shows

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int64_t readDigits(std::string_view text, size_t pos, int base)
{
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int d = platform::HexDigitValue(text[pos]);
        if (d < 0 || d >= base)
            break;
        // value is at most 2^32 here, so even a step in base 16 stays far inside 64 bits.
        value = value * base + d;
        if (value > kLimit)
            value = kLimit; // keeps reading the digits without overflowing
    }
    return value;
}

} // namespace

std::string toLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string cutUtf8(std::string_view text, size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    size_t end = max;
    // Bytes of the form 10xxxxxx continue a character. If one occupies bytes 2 to 4 and max is 4,
    // the cut moves back to 2.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

int saturateInt(int64_t value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int64_t parseLeadingDecimal(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const int64_t value = readDigits(text, pos, 10);
    return saturateInt(negative ? -value : value);
}

int64_t parseCNumber(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int base = 10;
    if (pos < text.size() && text[pos] == '0') {
        // The prefix counts only before a hexadecimal digit: "0x1F" gives 31, while "0xg" is read
        // as octal and stops at the x with 0.
        if (pos + 2 < text.size() + 0 && (text[pos + 1] == 'x' || text[pos + 1] == 'X')
            && platform::HexDigitValue(text[pos + 2]) >= 0) {
            base = 16;
            pos += 2;
        } else {
            base = 8;
        }
    }
    const int64_t value = readDigits(text, pos, base);
    return saturateInt(negative ? -value : value);
}

} // namespace tooltip
