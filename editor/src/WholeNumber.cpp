/*
 * Reads an int32_t from typed decimal text, ignoring blanks around it, and gives no value for
 * anything else.
 */
#include "editor/WholeNumber.h"

#include <charconv>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

} // namespace

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

std::optional<int32_t> ReadWholeNumber(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check refuses "12 m"; a
    // number beyond 32 bits comes back as an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
