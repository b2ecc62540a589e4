/*
 * Steps through UTF-8 text by character and compares it without regard to case. The movement
 * functions look only for continuation bytes (10xxxxxx), while the comparisons decode one
 * character from each side and fold it. Malformed bytes never stop either kind, as each step moves
 * at least one byte.
 */
#include "Utf8.h"

#include "platform/codepage.h"

#include <algorithm>

namespace platform::controls::utf8 {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code point at `offset` and the offset after it; a malformed byte stands for itself.
char32_t decode(std::string_view text, size_t& offset)
{
    const auto lead = static_cast<unsigned char>(text[offset]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A lead byte whose sequence would run past the end is taken alone, which keeps the reads
    // below inside the text.
    if (length == 1 || offset + length > text.size()) {
        ++offset;
        return lead;
    }
    // Keeps the lead byte's payload bits: for C3 A4 that is 3, and (3 << 6) | 0x24 gives 0xE4.
    char32_t cp = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (!isContinuation(text[offset + i])) {
            ++offset;
            return lead;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[offset + i]) & 0x3F);
    }
    offset += length;
    return cp;
}

char32_t fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // Latin-1 capitals lie 32 below their small letters, as 0xC4 and 0xE4; 0xD7 is the
    // multiplication sign and has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

} // namespace

size_t next(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    ++offset;
    while (offset < text.size() && isContinuation(text[offset]))
        ++offset;
    return offset;
}

size_t previous(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    --offset;
    while (offset > 0 && isContinuation(text[offset]))
        --offset;
    return offset;
}

size_t snap(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    // The end of the text is a valid position and stays put.
    while (offset > 0 && offset < text.size() && isContinuation(text[offset]))
        --offset;
    return offset;
}

std::string encode(char32_t cp)
{
    std::string out;
    platform::AppendUtf8(out, cp);
    return out;
}

int compareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = fold(decode(a, i));
        const char32_t y = fold(decode(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins the other, the longer sorts later.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    size_t i = 0;
    size_t j = 0;
    while (j < prefix.size()) {
        if (i >= text.size() || fold(decode(text, i)) != fold(decode(prefix, j)))
            return false;
    }
    return true;
}

bool isWordCharacter(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return false;
    const auto c = static_cast<unsigned char>(text[offset]);
    // Any byte of a non-ASCII character counts as part of a word.
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || c == '_';
}

} // namespace platform::controls::utf8
