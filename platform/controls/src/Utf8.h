#pragma once

// UTF-8 text as the controls handle it: positions are byte offsets that always fall on a
// character's first byte, and comparisons ignore letter case for ASCII and Latin-1 letters.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls::utf8 {

// The start of the character after or before `offset` (clamped to the text).
size_t next(std::string_view text, size_t offset);
size_t previous(std::string_view text, size_t offset);
// `offset` moved back to the start of the character it falls in.
size_t snap(std::string_view text, size_t offset);
std::string encode(char32_t codePoint);
// Compares ignoring case; answers <0, 0 or >0 as strcmp does.
int compareNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool isWordCharacter(std::string_view text, size_t offset);

} // namespace platform::controls::utf8
