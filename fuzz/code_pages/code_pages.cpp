// Texts from files and the settings arrive in UTF-8, Windows-1252 or UTF-16 and may be damaged:
// every conversion ends with a result or a refusal, never reads or writes past a buffer, and
// what it gives is sound. The first byte picks the code page and flags; the rest is the text,
// taken as bytes and, pairwise, as UTF-16 units.
#include "platform/codepage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr UINT kCodePages[] = {CP_ACP, CP_OEMCP, CP_THREAD_ACP, CP_WINDOWS_1252, CP_UTF8, 437, 1200};

// Converts bytes to UTF-16 the way callers do: the size first, then into a buffer of that
// size, and once more into a buffer one unit too small.
void toWide(UINT codePage, DWORD flags, const std::string& bytes, int length)
{
    const int needed = MultiByteToWideChar(codePage, flags, bytes.c_str(), length, nullptr, 0);
    require(needed >= 0);
    if (needed == 0)
        return;
    std::vector<WCHAR> wide(static_cast<size_t>(needed));
    require(MultiByteToWideChar(codePage, flags, bytes.c_str(), length, wide.data(), needed) == needed);
    if (needed > 1) { // a size of 0 would ask for the size again
        std::vector<WCHAR> small(static_cast<size_t>(needed - 1));
        require(MultiByteToWideChar(codePage, flags, bytes.c_str(), length, small.data(), needed - 1) == 0);
    }
}

void toBytes(UINT codePage, DWORD flags, const std::u16string& wide, int length)
{
    BOOL usedDefault = FALSE;
    BOOL* used = codePage == CP_WINDOWS_1252 ? &usedDefault : nullptr; // UTF-8 takes no default
    const int needed = WideCharToMultiByte(codePage, flags, wide.c_str(), length, nullptr, 0, nullptr, used);
    require(needed >= 0);
    if (needed == 0)
        return;
    std::string bytes(static_cast<size_t>(needed), '\0');
    require(WideCharToMultiByte(codePage, flags, wide.c_str(), length, bytes.data(), needed, nullptr, used)
        == needed);
    if (needed > 1) {
        std::string small(static_cast<size_t>(needed - 1), '\0');
        require(WideCharToMultiByte(
                    codePage, flags, wide.c_str(), length, small.data(), needed - 1, nullptr, used)
            == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide.push_back(static_cast<char16_t>(
            static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));

    const UINT codePage = kCodePages[(choice & 7) % std::size(kCodePages)];
    const bool wholeText = choice & 0x10; // -1: up to and with the terminating zero
    toWide(codePage, choice & 0x08 ? MB_ERR_INVALID_CHARS : 0, bytes,
        wholeText ? -1 : static_cast<int>(bytes.size()));
    toBytes(codePage, choice & 0x20 ? WC_ERR_INVALID_CHARS : 0, wide,
        wholeText ? -1 : static_cast<int>(wide.size()));

    // UTF-8 decoding: lenient decoding always succeeds and encodes back to valid UTF-8; strict
    // decoding succeeds exactly on valid UTF-8 and gives the same text back.
    const auto lenient = platform::Utf8ToUtf16(bytes, false);
    require(lenient.has_value());
    const auto lenientBack = platform::Utf16ToUtf8(*lenient, true);
    require(lenientBack && platform::IsValidUtf8(*lenientBack));
    const auto strict = platform::Utf8ToUtf16(bytes, true);
    require(strict.has_value() == platform::IsValidUtf8(bytes));
    if (strict)
        require(platform::Utf16ToUtf8(*strict, true) == bytes);

    // UTF-16 with unpaired surrogates: lenient encoding gives valid UTF-8.
    const auto encoded = platform::Utf16ToUtf8(wide, false);
    require(encoded && platform::IsValidUtf8(*encoded));
    if (const auto strictEncoded = platform::Utf16ToUtf8(wide, true))
        require(platform::Utf8ToUtf16(*strictEncoded, true) == wide);

    // Windows-1252: every byte decodes, and what decodes encodes back to the same bytes where
    // the code page has a character for it.
    const std::u16string fromCp1252 = platform::Cp1252ToUtf16(bytes);
    bool replaced = false;
    const std::string cp1252Again = platform::Utf16ToCp1252(fromCp1252, '?', &replaced);
    require(cp1252Again.size() == bytes.size());
    if (!replaced)
        require(cp1252Again == bytes);
    require(platform::IsValidUtf8(platform::Cp1252ToUtf8(bytes)));
    platform::Utf16ToCp1252(wide, '?', &replaced);

    const std::string forXml = platform::SanitizeUtf8ForXml(bytes);
    require(platform::IsValidUtf8(forXml));
    for (const char c : forXml)
        require(static_cast<uint8_t>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r');
    return 0;
}
