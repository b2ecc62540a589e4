#pragma once

// Text helpers shared by the record layer, the shell and the editor. All of them are safe to
// call from several threads at once, and numbers are written and read in the C locale
// whatever the process locale is.

#include "platform/wintypes.h"

#include <cstdint>
#include <string>

// printf into a string of whatever length the text needs.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text before the last "/" or "\", or the whole path when it has neither.
std::string GetParentPath(const std::string& path);

// Byte for byte; an empty suffix ends every text.
bool EndsWith(std::string text, std::string suffix);

// "700 B", "12 KB", "3.3 MB", "1.00 GB" with the suffix "B"; a null suffix ends with the unit.
std::string FormatFileSize(uint64_t size, const char* suffix);

// The asctime text of the local time, "Mon Jan 09 10:15:00 2006\n"; "" for a time the local
// calendar cannot show (before 1970).
std::string FormatTime(int64_t time);

// Seconds since 1970 of a file time, rounded towards minus infinity; 0 for null.
int64_t FileTimeToTime(const FILETIME* fileTime);

// Leading blanks and a sign, then digits up to the first other character; 0 without digits.
// Values beyond 32 bits are clamped.
int32_t StringToInt(std::string text);

// Token number `index` (from 0) of the first 255 bytes of the text, split at any of the
// delimiter characters. With fewer tokens, the text up to the end of its first token.
std::string GetToken(const std::string& text, const std::string& delimiters, int index);

// A new GUID as 36 upper-case characters 8-4-4-4-12, its bytes in memory order; "" when the
// system gives none.
std::string CreateGuidString();

// %XX becomes the byte XX; a "%" without two hexadecimal digits after it is dropped. The text
// ends at its first zero byte.
std::string UrlDecode(const std::string& text);
