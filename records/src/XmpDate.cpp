/*
 * Walks the text once from left to right with a shared position, `at`, which the helpers move past
 * what they matched. Parts are tried in order from year to zone, and a text passes only when the
 * position reaches its very end.
 */
#include "XmpDate.h"

namespace {

// Reads exactly `digits` decimal digits at `at` into `value`, moving past them.
bool number(std::string_view text, size_t& at, size_t digits, int& value)
{
    // `at` never passes the end of the text, so this subtraction cannot wrap around.
    if (text.size() - at < digits)
        return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return false;
        // "2024" builds up as 2, 20, 202, 2024; four digits at most cannot overflow an int.
        value = value * 10 + (c - '0');
    }
    at += digits;
    return true;
}

bool separator(std::string_view text, size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

bool clock(std::string_view text, size_t& at, int hourLimit)
{
    int hour = 0;
    int minute = 0;
    return number(text, at, 2, hour) && hour <= hourLimit && separator(text, at, ':')
        && number(text, at, 2, minute) && minute <= 59;
}

} // namespace

bool IsXmpDate(std::string_view text)
{
    size_t at = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!number(text, at, 4, year))
        return false;
    if (at == text.size())
        return true;
    if (!separator(text, at, '-') || !number(text, at, 2, month) || month < 1 || month > 12)
        return false;
    if (at == text.size())
        return true;
    if (!separator(text, at, '-') || !number(text, at, 2, day) || day < 1 || day > 31)
        return false;
    if (at == text.size())
        return true;
    if (!separator(text, at, 'T') || !clock(text, at, 23))
        return false;
    // Without a colon `at` stays put, so a zone may follow the minutes directly.
    if (separator(text, at, ':')) {
        int second = 0;
        if (!number(text, at, 2, second) || second > 59)
            return false;
        if (separator(text, at, '.')) {
            const size_t start = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            // A point needs a digit after it: "12:30:05." is refused.
            if (at == start)
                return false;
        }
    }
    if (at == text.size() || (separator(text, at, 'Z') && at == text.size()))
        return true;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
        // The offset needs its minutes: "+02:00" passes, "+02" does not.
        return clock(text, at, 23) && at == text.size();
    }
    return false;
}
