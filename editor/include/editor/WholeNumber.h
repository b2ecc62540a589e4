#pragma once

// A coordinate's values are kept as whole numbers; what the user typed is read as one only
// when all of it is one, never cut at the first character that is not a digit.

#include <cstdint>
#include <optional>
#include <string_view>

// The number the text holds: blanks around it, an optional sign and decimal digits, within
// the 32-bit range. Nothing for anything else, blank text included.
std::optional<int32_t> ReadWholeNumber(std::string_view text);

// Whether the text holds nothing but blanks.
bool IsBlank(std::string_view text);
