#pragma once

// Code-page conversions. The ANSI code page of this system is UTF-8; Windows-1252 is known
// too, for texts that older files carry in it. Invalid input is replaced by U+FFFD, or makes
// the conversion fail when the caller asks for that, as the desktop API does.

#include "platform/wintypes.h"

#include <optional>
#include <string>
#include <string_view>

using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPBOOL = BOOL*;

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// cbMultiByte or cchWideChar -1: the source ends with its zero, which is converted too.
// A destination size of 0 asks for the size needed. Results count units written (or needed);
// 0 is failure, with the reason in GetLastError.
int MultiByteToWideChar(
    UINT codePage, DWORD flags, LPCSTR source, int cbMultiByte, LPWSTR dest, int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int cchWideChar, LPSTR dest,
    int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar);
UINT GetACP();

constexpr int MAX_LEADBYTES = 12;
constexpr int MAX_DEFAULTCHAR = 2;
struct CPINFO {
    UINT MaxCharSize = 0; // the longest character in bytes
    BYTE DefaultChar[MAX_DEFAULTCHAR] = {};
    BYTE LeadByte[MAX_LEADBYTES] = {}; // ranges of lead bytes of a double-byte page, none here
};
using LPCPINFO = CPINFO*;
// The ANSI page (UTF-8), UTF-8 and Windows-1252; any other page fails.
BOOL GetCPInfo(UINT codePage, LPCPINFO info);

namespace platform {

// Decodes UTF-8. Without `strict`, each invalid sequence becomes U+FFFD; with it, any invalid
// sequence gives no result.
std::optional<std::u16string> Utf8ToUtf16(std::string_view text, bool strict);
// Encodes UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD, or gives no result when strict.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text, bool strict);

std::u16string Cp1252ToUtf16(std::string_view text);
// Characters that Windows-1252 lacks become `replacement`; `replaced` tells whether any did.
std::string Utf16ToCp1252(std::u16string_view text, char replacement, bool* replaced);

// Appends a code point as UTF-8; one beyond U+10FFFF appends nothing.
void AppendUtf8(std::string& out, char32_t codePoint);

// Windows-1252 text as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// UTF-8 text fit for XML: invalid sequences become U+FFFD and the characters XML does not
// allow (C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF) are dropped.
std::string SanitizeUtf8ForXml(std::string_view text);

} // namespace platform
