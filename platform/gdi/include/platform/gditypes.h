/*
 * Declares the handles and records that callers and the drawing layer pass to each other. Handle
 * types point to structs that are never defined, so a pen cannot be passed for a brush and nothing
 * can be read through either; HGDIOBJ and HANDLE take any of them, but the way back needs a cast.
 * Field order and widths are part of the interface and must stay. The initialisers clear a record
 * declared as a variable, not one laid over raw memory.
 */
#pragma once

// Handle types and structures of the drawing layer. Handles are opaque: their values come from
// validated handle tables and are never pointers to anything.

#include "platform/wintypes.h"

struct HDC__;
struct HBITMAP__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HRGN__;
struct HPALETTE__;
struct HICON__;
struct HENHMETAFILE__;
struct HMETAFILE__;
struct HRSRC__;
struct HINSTANCE__;
struct HWND__;

using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HENHMETAFILE = HENHMETAFILE__*;
using HMETAFILE = HMETAFILE__*;
using HRSRC = HRSRC__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HWND = HWND__*;
using HGDIOBJ = void*;
using HANDLE = void*;
using HGLOBAL = HANDLE;

using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;
using LPINT = INT*;

#pragma pack(push, 1)

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct LOGPALETTE {
    WORD palVersion = 0;
    WORD palNumEntries = 0;
    // The first of palNumEntries entries; the rest follow it in memory. A palette of 256 needs 8 +
    // 255 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
};

#pragma pack(pop)

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {};
    HANDLE dshSection = nullptr;
    DWORD dsOffset = 0;
};

struct LOGPEN {
    UINT lopnStyle = 0;
    // Only x is the pen's width.
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    // Depends on lbStyle: an HS_ code for a hatched brush, a bitmap handle for a pattern, hence
    // the pointer-sized type.
    ULONG_PTR lbHatch = 0;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    // Negative asks for a character height, positive for a cell height that includes internal
    // leading, 0 for the default.
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    CHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTA;
// Five LONGs, eight bytes and the name: 20 + 8 + 32. Callers pass this size to GetObjectA, so a
// wider LONG must stop the build.
static_assert(sizeof(LOGFONTA) == 60);

struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICA;

struct ICONINFO {
    BOOL fIcon = FALSE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    // Null for a black and white icon; hbmMask is then twice as high, with the AND mask above the
    // XOR mask.
    HBITMAP hbmColor = nullptr;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;
    BYTE BlendFlags = 0;
    // 255 is opaque; the initial 0 makes the source invisible.
    BYTE SourceConstantAlpha = 0;
    BYTE AlphaFormat = 0;
};

using COLOR16 = USHORT;

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    // Channels use the full 16 bits: an 8-bit 0x80 becomes 0x8000.
    COLOR16 Red = 0;
    COLOR16 Green = 0;
    COLOR16 Blue = 0;
    COLOR16 Alpha = 0;
};

struct GRADIENT_RECT {
    // Positions in the TRIVERTEX array passed along with the mesh, not coordinates.
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};

struct GRADIENT_TRIANGLE {
    ULONG Vertex1 = 0;
    ULONG Vertex2 = 0;
    ULONG Vertex3 = 0;
};

struct METAFILEPICT {
    LONG mm = 0;
    LONG xExt = 0;
    LONG yExt = 0;
    HMETAFILE hMF = nullptr;
};

struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECTL {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// The header record of an enhanced metafile, as stored in the file (little-endian).
struct ENHMETAHEADER {
    DWORD iType = 0;
    DWORD nSize = 0;
    RECTL rclBounds;
    // In hundredths of a millimetre, while rclBounds is in device units.
    RECTL rclFrame;
    DWORD dSignature = 0;
    DWORD nVersion = 0;
    DWORD nBytes = 0;
    DWORD nRecords = 0;
    WORD nHandles = 0;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};

// Names of resources: a small number cast to a pointer, or a text.
inline LPCSTR MAKEINTRESOURCEA(WORD id)
{
    // The result is a number in disguise and must not be read as text; test with IS_INTRESOURCE
    // first.
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
inline LPCSTR MAKEINTRESOURCE(WORD id)
{
    return MAKEINTRESOURCEA(id);
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    // Numbers fill just the low 16 bits, so 101 gives true. So does a null pointer, which looks
    // like number 0.
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
