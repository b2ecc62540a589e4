#pragma once

// Record types and fixed numbers of enhanced metafiles. Every record starts with its type and
// its size in bytes (a multiple of 4, at least 8), both 32-bit little-endian.

#include <cstdint>

namespace platform::gdi::emf {

enum class Record : uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    SetBrushOrgEx = 13,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDC = 33,
    RestoreDC = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    RealizePalette = 52,
    LineTo = 54,
    ArcTo = 55,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDIBitsToDevice = 80,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateDIBPatternBrushPt = 94,
    ExtCreatePen = 95,
};

constexpr uint32_t kSignature = 0x464D4520; // " EMF"
// The header record up to and including the reference device's size in millimetres; newer
// writers add fields after it.
constexpr uint32_t kHeaderSize = 88;
// Object indices with this bit set name stock objects.
constexpr uint32_t kStockObject = 0x80000000;

// MODIFYWORLDTRANSFORM modes.
enum class TransformMode : uint32_t { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };

} // namespace platform::gdi::emf
