/*
 * Folds UTF-8 text to lower-case code points so that texts can be compared without regard to case.
 * decodeAt splits off one character, FoldedCodePoint maps it, and the functions below walk whole
 * texts with them. Bytes that do not form a character keep values of their own, so broken text can
 * still be compared and counted.
 */
#include "platform/casefold.h"

#include <cwctype>
#include <locale.h>

namespace platform {

namespace {

// One past the highest code point, so stray byte 0xFF becomes 0x1100FF and matches no character.
constexpr char32_t kStrayByte = 0x110000;

// The Unicode locale that ships with the C library: its case table covers every script,
// while the process's own locale stays whatever the user set.
locale_t unicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The character at `text[at]`, with `length` its bytes; a stray byte answers length 1.
char32_t decodeAt(std::string_view text, size_t at, size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    length = sequenceLength(lead);
    if (length == 0 || at + length > text.size()) {
        length = 1;
        return kStrayByte + lead;
    }
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = lead & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return kStrayByte + lead;
        }
        // C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

} // namespace

char32_t FoldedCodePoint(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    if (c >= kStrayByte)
        return c;
    // Without that locale, characters beyond ASCII stay as they are.
    if (const locale_t locale = unicodeLocale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    return c;
}

std::u32string FoldedCodePoints(std::string_view text)
{
    std::u32string folded;
    folded.reserve(text.size());
    // decodeAt sets length to at least 1, so the loop moves on even over stray bytes.
    for (size_t at = 0, length = 0; at < text.size(); at += length)
        folded += FoldedCodePoint(decodeAt(text, at, length));
    return folded;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    const std::u32string whole = FoldedCodePoints(text);
    const std::u32string start = FoldedCodePoints(prefix);
    return whole.compare(0, start.size(), start) == 0 && whole.size() >= start.size();
}

// A count beyond the text's characters gives its full size.
size_t BytesOfCharacters(std::string_view text, size_t count)
{
    size_t at = 0;
    for (size_t length = 0; count > 0 && at < text.size(); --count, at += length)
        decodeAt(text, at, length);
    return at;
}

} // namespace platform
