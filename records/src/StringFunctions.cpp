/*
 * Small text helpers that stand apart from each other: formatting of values, sizes and times,
 * parsing and splitting, identifiers and URL decoding. Those that print through the printf family
 * hold a CLocaleScope while they do. Failure shows only in the returned value, such as an empty
 * string or zero, so a caller cannot tell it from a genuine result of that kind.
 */
#include "records/StringFunctions.h"

#include "CLocale.h"

#include "platform/guid.h"
#include "platform/hexdigit.h"
#include "platform/localtime.h"
#include "platform/pathparts.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

std::string FormatString(const char* format, ...)
{
    CLocaleScope cLocale;
    char small[128];
    va_list args;
    va_start(args, format);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0)
        return {};
    // The count leaves out the terminating zero: 127 characters still fit here, 128 need the large
    // buffer.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    // The runtime tells the whole length: format once more into a buffer that holds it.
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    // The first pass used up the argument list, so it must be started again before the second.
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    return std::string(large.data(), static_cast<size_t>(needed));
}

std::string GetParentPath(const std::string& path)
{
    const platform::PathParts parts = platform::SplitPath(path);
    // A path without a folder part comes back unchanged, not empty.
    return parts.folder.empty() ? path : std::string(parts.folder);
}

bool EndsWith(std::string text, std::string suffix)
{
    // The size test must come first, or the subtraction would wrap around for a suffix longer than
    // the text. An empty suffix matches any text.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string FormatFileSize(uint64_t size, const char* suffix)
{
    double divisor = 1.0;
    const char* unit = " ";
    const char* format = "%.0f%s";
    // The unit carries its leading space, so a suffix of "B" gives "1.5 MB" for 1572864. Exactly
    // 1024 still prints as "1024 B", while 1025 prints as "1 KB".
    if (size >= (uint64_t{1} << 30)) {
        divisor = 1073741824.0;
        unit = " G";
        format = "%.2f%s";
    } else if (size >= (uint64_t{1} << 20)) {
        divisor = 1048576.0;
        unit = " M";
        format = "%.1f%s";
    } else if (size > 1024) {
        divisor = 1024.0;
        unit = " K";
    }
    CLocaleScope cLocale;
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(size) / divisor, unit);
    std::string result = text;
    if (suffix)
        result += suffix;
    return result;
}

std::string FormatTime(int64_t time)
{
    const __time64_t value = time;
    struct tm local { };
    // asctime's fixed form takes 26 bytes with its newline and terminating zero; the newline stays
    // in the result.
    char text[26];
    if (_localtime64_s(&local, &value) != 0 || asctime_s(text, sizeof text, &local) != 0)
        return {};
    return text;
}

int64_t FileTimeToTime(const FILETIME* fileTime)
{
    if (!fileTime)
        return 0;
    // FILETIME counts 100-nanosecond intervals from 1601, split into two 32-bit halves; the
    // constant below is the distance from there to 1970.
    const int64_t intervals = static_cast<int64_t>(
        (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime);
    const int64_t since1970 = intervals - 116'444'736'000'000'000LL;
    // Division truncates toward zero, so times before 1970 need a step down to round to the
    // earlier second: one interval before 1970 gives 0 here and then -1.
    int64_t seconds = since1970 / 10'000'000;
    if (since1970 % 10'000'000 < 0)
        --seconds;
    return seconds;
}

int32_t StringToInt(std::string text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Stops at the first character that is not a digit, so "12ab" gives 12 and text without digits
    // gives 0. Capping at 2147483648 on each round keeps the next multiplication far from
    // overflowing 64 bits, and still lets "-2147483648" through exactly.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT_MAX} + 1)
            value = int64_t{INT_MAX} + 1; // clamped below, whatever follows
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(value);
}

std::string GetToken(const std::string& text, const std::string& delimiters, int index)
{
    // strtok_r writes zeros into what it splits, so it works on a copy, which holds at most the
    // first 255 bytes. The last byte stays zero as the terminator.
    char buffer[256] = {};
    std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), 255));
    const std::string delims(delimiters.c_str()); // up to its first zero, as the runtime reads it
    char* position = nullptr;
    int n = 0;
    for (char* token = strtok_r(buffer, delims.c_str(), &position); token;
         token = strtok_r(nullptr, delims.c_str(), &position), ++n)
        if (n == index)
            return token;
    // No token has this index. The splitting has put a zero after the first token, so "a,b" with
    // index 5 gives "a".
    return buffer;
}

std::string CreateGuidString()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return {};
    // The bytes as the structure lies in memory on the desktop system: the three leading
    // fields little-endian.
    const uint8_t bytes[16] = {
        static_cast<uint8_t>(guid.Data1),
        static_cast<uint8_t>(guid.Data1 >> 8),
        static_cast<uint8_t>(guid.Data1 >> 16),
        static_cast<uint8_t>(guid.Data1 >> 24),
        static_cast<uint8_t>(guid.Data2),
        static_cast<uint8_t>(guid.Data2 >> 8),
        static_cast<uint8_t>(guid.Data3),
        static_cast<uint8_t>(guid.Data3 >> 8),
        guid.Data4[0],
        guid.Data4[1],
        guid.Data4[2],
        guid.Data4[3],
        guid.Data4[4],
        guid.Data4[5],
        guid.Data4[6],
        guid.Data4[7],
    };
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, without braces. As
        // the leading fields go low byte first, a Data1 of 0x12345678 is written "78563412".
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::string UrlDecode(const std::string& text)
{
    const std::string source(text.c_str());
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '%') {
            out += source[i];
            continue;
        }
        // Both digits must be present and valid: "%41" gives 4 * 16 + 1 = 65, an "A", while "%zz"
        // gives "zz". A "+" is not turned into a space.
        if (i + 2 < source.size() && platform::HexDigitValue(source[i + 1]) >= 0
            && platform::HexDigitValue(source[i + 2]) >= 0) {
            out += static_cast<char>(
                platform::HexDigitValue(source[i + 1]) * 16 + platform::HexDigitValue(source[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        }
        // otherwise the "%" is dropped and what follows is kept
    }
    return out;
}
