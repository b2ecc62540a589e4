#pragma once

// Letter case over UTF-8 text: upper and lower case of the Latin, Greek and Cyrillic
// letters whose two forms take the same number of bytes; every other character stays as
// it is, so a text never changes its length and no character is split.

#include "platform/wintypes.h"

// Converts a zero-terminated text in place and answers it. A value below 0x10000 in place
// of a pointer is one character's code point: the converted code point comes back the
// same way.
LPSTR CharUpperA(LPSTR text);
LPSTR CharLowerA(LPSTR text);
inline LPSTR CharUpper(LPSTR text)
{
    return CharUpperA(text);
}
inline LPSTR CharLower(LPSTR text)
{
    return CharLowerA(text);
}
// Whether a code point is a lower-case letter.
BOOL IsCharLowerA(DWORD codePoint);
inline BOOL IsCharLower(DWORD codePoint)
{
    return IsCharLowerA(codePoint);
}
