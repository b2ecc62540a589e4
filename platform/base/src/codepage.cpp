/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, first as platform functions that return
 * strings, then as the desktop conversion calls built on them. UTF-8 input goes through one
 * decoder, decodeOne, so the strict, replacing, validating and XML functions agree on what is
 * malformed. The desktop calls check their arguments, measure the source, convert the whole text
 * into a temporary string and pass it to deliver, which reports the size or copies. Failures there
 * come back as 0 with the reason in SetLastError.
 */
#include "platform/codepage.h"

#include "platform/errors.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same value, as the desktop API maps them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// Decodes one UTF-8 sequence at text[i]; answers the code point or -1 for an invalid one and
// advances i past what was consumed (at least one byte).
long decodeOne(std::string_view text, size_t& i)
{
    // char may be signed, so without the cast a byte such as 0xC3 would be negative and miss the
    // range tests below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of code points below
    // 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        // For example E2 82 AC starts with cp 0x2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        // Lead bytes above 0xF4 would start beyond U+10FFFF, so they fall through to the invalid
        // branch.
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        // The breaking byte is not consumed and is decoded afresh on the next call: E2 41 gives
        // one invalid result and then the letter A.
        if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
            i = k; // an invalid sequence ends before the byte that broke it
            return -1;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    // The bytes are well formed here, but the value may be overlong, a surrogate or out of range.
    // Since i has already moved on, E0 80 80 is consumed whole and counts as one error, not three.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return static_cast<long>(cp);
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Taking off 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which
        // gives D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

char16_t cp1252ToUnit(unsigned char b)
{
    // Outside 0x80..0x9F the code page agrees with the first 256 Unicode code points, so the byte
    // value is the unit.
    return (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
}

} // namespace

// Appends one code point in its shortest form. Values from 0x110000 up append nothing. Surrogates
// are not filtered and would come out as three bytes, so callers must replace them first, as
// Utf16ToUtf8 does.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict mode gives up at the first malformed sequence and returns no partial text; otherwise each
// malformed sequence becomes one U+FFFD.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, bool strict)
{
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving at
    // most two units.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const long cp = decodeOne(text, i);
        if (cp < 0) {
            if (strict)
                return std::nullopt;
            appendUtf16(out, kReplacement);
        } else {
            appendUtf16(out, static_cast<char32_t>(cp));
        }
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view text, bool strict)
{
    std::string out;
    // Only a starting size, since one unit can need up to three bytes.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate counts only with a low one right after it; D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The bound check makes a high surrogate at the end of the text
        // fall into the lone-surrogate branch.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (strict)
                return std::nullopt;
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += cp1252ToUnit(static_cast<unsigned char>(c));
    return out;
}

// Characters the code page lacks become the replacement byte. The flag is the way to tell such a
// byte from the same character in the source, and it may be null.
std::string Utf16ToCp1252(std::u16string_view text, char replacement, bool* replaced)
{
    std::string out;
    out.reserve(text.size());
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Units 0x80..0x9F are held back from this shortcut because the table decides them: 0x81
        // maps to itself, while 0x80 is not in the table and is replaced.
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out += static_cast<char>(unit);
            continue;
        }
        int found = -1;
        // The table is searched backwards from unit to byte: 0x20AC sits at index 0 and so becomes
        // byte 0x80.
        for (int b = 0; b < 32; ++b)
            if (kCp1252High[b] == unit)
                found = b;
        if (found >= 0) {
            out += static_cast<char>(0x80 + found);
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF)
            ++i; // one replacement for a whole pair
        out += replacement;
        any = true;
    }
    if (replaced)
        *replaced = any;
    return out;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // A guess with room for some two- and three-byte characters; the string grows if there are
    // more.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text)
        AppendUtf8(out, cp1252ToUnit(static_cast<unsigned char>(c)));
    return out;
}

// Stops at the first malformed sequence; empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();)
        if (decodeOne(text, i) < 0)
            return false;
    return true;
}

// Yields valid UTF-8 holding only characters XML 1.0 allows. Malformed sequences become U+FFFD,
// while forbidden characters are dropped without a trace. Markup characters such as & and < pass
// through unescaped.
std::string SanitizeUtf8ForXml(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const long decoded = decodeOne(text, i);
        const char32_t cp = decoded < 0 ? kReplacement : static_cast<char32_t>(decoded);
        if ((cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D) || cp == 0xFFFE || cp == 0xFFFF)
            continue;
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace platform

namespace {

bool knownCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8
        || codePage == CP_WINDOWS_1252;
}

bool isUtf8(UINT codePage)
{
    // Meaningful only after knownCodePage has accepted the value: the ANSI, OEM and thread pages
    // all count as UTF-8, in line with GetACP.
    return codePage != CP_WINDOWS_1252;
}

// A negative count means zero-terminated text, so "abc" with -1 gives 4. With an explicit count no
// terminator is looked for, and the output has one only if the counted text does.
template <class Unit> size_t sourceLength(const Unit* source, int count)
{
    if (count >= 0)
        return static_cast<size_t>(count);
    size_t n = 0;
    while (source[n] != 0)
        ++n;
    return n + 1; // the zero is converted too
}

// Sizes are counted in units of the destination, bytes or 16-bit units, not always bytes. A
// destSize of 0 asks for the needed size and leaves dest alone.
template <class Unit, class Text> int deliver(const Text& text, Unit* dest, int destSize)
{
    if (text.size() > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(text.size());
    if (destSize == 0)
        return needed;
    // Too small a buffer receives nothing, not a truncated text.
    if (needed > destSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, text.data(), text.size() * sizeof(Unit));
    return needed;
}

} // namespace

UINT GetACP()
{
    return CP_UTF8;
}

int MultiByteToWideChar(
    UINT codePage, DWORD flags, LPCSTR source, int cbMultiByte, LPWSTR dest, int cchWideChar)
{
    // -1 is the only negative count accepted, and a null dest is allowed only together with size
    // 0.
    if (!source || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !dest)
        || !knownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string_view text(source, sourceLength(source, cbMultiByte));
    std::u16string wide;
    if (isUtf8(codePage)) {
        // Without the flag, malformed input still converts, with U+FFFD in its place.
        auto converted = platform::Utf8ToUtf16(text, (flags & MB_ERR_INVALID_CHARS) != 0);
        if (!converted) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        wide = std::move(*converted);
    } else {
        wide = platform::Cp1252ToUtf16(text);
    }
    return deliver(wide, dest, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int cchWideChar, LPSTR dest,
    int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!source || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !dest)
        || !knownCodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view text(source, sourceLength(source, cchWideChar));
    std::string narrow;
    if (isUtf8(codePage)) {
        if (defaultChar || usedDefaultChar) { // not allowed for UTF-8
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Without the flag, lone surrogates turn into U+FFFD and the call succeeds.
        auto converted = platform::Utf16ToUtf8(text, (flags & WC_ERR_INVALID_CHARS) != 0);
        if (!converted) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        narrow = std::move(*converted);
    } else {
        bool replaced = false;
        // Only the first byte of defaultChar is used.
        narrow = platform::Utf16ToCp1252(text, defaultChar ? *defaultChar : '?', &replaced);
        // Set before delivery, so a call that merely asks for the size also reports whether
        // characters would be lost.
        if (usedDefaultChar)
            *usedDefaultChar = replaced ? TRUE : FALSE;
    }
    return deliver(narrow, dest, cbMultiByte);
}
