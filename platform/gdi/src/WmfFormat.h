#pragma once

// Record functions and fixed numbers of Windows metafiles. Every record starts with its size
// in 16-bit words (32-bit) and its function (16-bit); parameters follow as 16-bit words, most
// of them in the reverse order of the drawing call's arguments.

#include <cstdint>

namespace platform::gdi::wmf {

enum class Record : uint16_t {
    Eof = 0x0000,
    RealizePalette = 0x0035,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetRelAbs = 0x0105,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    SetTextCharExtra = 0x0108,
    RestoreDC = 0x0127,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetTextJustification = 0x020A,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    FillRegion = 0x0228,
    SetMapperFlags = 0x0231,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    FloodFill = 0x0419,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    FrameRegion = 0x0429,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    ExtFloodFill = 0x0548,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    Escape = 0x0626,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    BitBlt = 0x0922,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    SetDIBitsToDevice = 0x0D33,
    StretchDib = 0x0F43,
};

// Records that create an object each take the lowest free slot of the object table, whether
// or not the player can use the object.
constexpr bool createsObject(Record r)
{
    return r == Record::CreatePalette || r == Record::DibCreatePatternBrush || r == Record::CreatePatternBrush
        || r == Record::CreatePenIndirect || r == Record::CreateFontIndirect
        || r == Record::CreateBrushIndirect || r == Record::CreateRegion;
}

// The header that a placeable metafile puts before the standard one.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;
// The standard header: 9 words.
constexpr size_t kHeaderSize = 18;
constexpr uint16_t kHeaderWords = 9;
// Records are at least a size and a function: 3 words.
constexpr uint32_t kMinRecordWords = 3;

} // namespace platform::gdi::wmf
