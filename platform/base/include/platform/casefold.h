#pragma once

// Letter case without regard to the language: every letter that has a lower-case form is
// compared as that form, whatever its script ("Å" as "å", "Σ" as "σ"). Text is UTF-8; a byte
// that starts no character is kept as a unit of its own that matches only itself.

#include <string>
#include <string_view>

namespace platform {

// The lower-case form of a code point, or the code point itself.
char32_t FoldedCodePoint(char32_t c);

// The text's characters, each folded; a stray byte becomes 0x110000 plus the byte.
std::u32string FoldedCodePoints(std::string_view text);

// Whether `text` begins with `prefix` when case is folded.
bool StartsWithFolded(std::string_view text, std::string_view prefix);

// The number of bytes of `text` that make up its first `count` characters.
size_t BytesOfCharacters(std::string_view text, size_t count);

} // namespace platform
