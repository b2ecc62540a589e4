#include "platform/charcase.h"

#include <cstdint>

namespace {

enum class Case { Upper, Lower };

// The other case of a letter, or the code point itself. Only pairs whose UTF-8 forms have
// the same length are listed, so converting in place never moves the rest of the text.
uint32_t lowerOf(uint32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c == 0x178)
        return 0xFF;
    // Latin Extended-A: pairs upper/lower, on even codes below 0x138 and odd codes above.
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && c % 2 == 0)
        return c + 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return c + 1;
    return c;
}

uint32_t upperOf(uint32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x101 && c <= 0x137 && c != 0x131 && c % 2 == 1)
        return c - 1;
    if (((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) && c % 2 == 0)
        return c - 1;
    if (c >= 0x14B && c <= 0x177 && c % 2 == 1)
        return c - 1;
    return c;
}

// The length of the UTF-8 character starting with `lead`, or 0 for a byte that cannot
// start one.
size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Decodes the character at `text` (whose `length` bytes are all present and continuation
// bytes where they must be), or answers false.
bool decode(const unsigned char* text, size_t length, uint32_t& c)
{
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    c = text[0] & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (text[i] & 0x3F);
    }
    return true;
}

void encode(uint32_t c, size_t length, unsigned char* out)
{
    if (length == 1) {
        out[0] = static_cast<unsigned char>(c);
        return;
    }
    // Only one- and two-byte letters are converted.
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
}

size_t encodedLength(uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

LPSTR convert(LPSTR text, Case to)
{
    const auto value = reinterpret_cast<uintptr_t>(text);
    if (value < 0x10000) {
        const auto c = static_cast<uint32_t>(value);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(to == Case::Upper ? upperOf(c) : lowerOf(c)));
    }
    auto* p = reinterpret_cast<unsigned char*>(text);
    while (*p) {
        const size_t length = sequenceLength(*p);
        uint32_t c = 0;
        // decode stops at the terminator, which is no continuation byte.
        if (length == 0 || !decode(p, length, c)) {
            ++p; // a stray byte is left alone
            continue;
        }
        const uint32_t converted = to == Case::Upper ? upperOf(c) : lowerOf(c);
        if (converted != c && encodedLength(converted) == length)
            encode(converted, length, p);
        p += length;
    }
    return text;
}

} // namespace

LPSTR CharUpperA(LPSTR text)
{
    return text ? convert(text, Case::Upper) : nullptr;
}

LPSTR CharLowerA(LPSTR text)
{
    return text ? convert(text, Case::Lower) : nullptr;
}

BOOL IsCharLowerA(DWORD codePoint)
{
    // ß is a lower-case letter without a one-character capital.
    return upperOf(codePoint) != codePoint || codePoint == 0xDF ? TRUE : FALSE;
}
