#pragma once

// The picture formats of the image library by their format codes, the values a picture's
// GetType answers and Load, Decode and Encode take.

#include "platform/wintypes.h"

enum class CPictureType : DWORD {
    Any = 0, // detect the format when decoding
    Bmp = 1,
    Gif = 2,
    Jpg = 3,
    Ico = 4,
    Tif = 5,
    Tga = 6,
    Pcx = 7,
    Wbmp = 8,
    Wmf = 9, // Windows metafiles and enhanced metafiles, decoding only
};

// Codes from this value on name no format.
constexpr DWORD kPictureTypeCount = 10;

constexpr DWORD FormatCode(CPictureType type)
{
    return static_cast<DWORD>(type);
}
