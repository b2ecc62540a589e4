#pragma once

// The drawing objects behind the handles, the device context, and the tables that validate
// every handle value.

#include "Region.h"
#include "platform/HandleTable.h"
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

struct GdiObject {
    bool stock = false; // stock objects outlive DeleteObject
};

struct Pen : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // takes the context's DC pen colour
};

struct Brush : GdiObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<Surface> pattern;
    bool dcBrush = false; // takes the context's DC brush colour
};

class RealizedFont;

struct Font : GdiObject {
    LOGFONTA logFont;
    // The face realised for the last device height asked for (guarded by fontLock()): text
    // drawn and measured again and again in one font finds it, with its glyphs, at once.
    std::shared_ptr<RealizedFont> realized;
    LONG realizedHeight = 0;
};

struct Bitmap : GdiObject {
    std::shared_ptr<Surface> surface;
    bool dibSection = false;
};

struct RegionObject : GdiObject {
    Region region;
};

struct Palette : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct Icon {
    std::shared_ptr<Surface> color; // null for a monochrome icon, whose mask is twice as high
    std::shared_ptr<Surface> mask;
    POINT hotspot;
    bool isIcon = true;
    bool shared = false; // system icons and cursors survive DestroyIcon
};

// Everything SaveDC keeps.
struct DCState {
    std::shared_ptr<Pen> pen;
    HPEN hpen = nullptr;
    std::shared_ptr<Brush> brush;
    HBRUSH hbrush = nullptr;
    std::shared_ptr<Font> font;
    HFONT hfont = nullptr;
    std::shared_ptr<Bitmap> bitmap; // memory contexts
    HBITMAP hbitmap = nullptr;
    std::shared_ptr<Palette> palette;
    HPALETTE hpalette = nullptr;

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    POINT brushOrigin;

    int mapMode = MM_TEXT;
    POINT windowOrigin;
    POINT viewportOrigin;
    SIZE windowExtent{1, 1};
    SIZE viewportExtent{1, 1};
    POINT position;

    std::optional<Region> clip; // device units, relative to the context's origin
    int justifyExtra = 0;
    int justifyBreaks = 0;
    int charExtra = 0;
};

struct DeviceContext {
    bool memory = false;
    HWND window = nullptr; // the window a provider's context belongs to
    bool fromGetDC = false; // ReleaseDC deletes it
    std::shared_ptr<Surface> surface;
    POINT origin; // where device (0, 0) lies on the surface
    std::optional<Region> visible; // surface coordinates; none means the whole surface
    DCState state;
    std::vector<DCState> saved;

    // Surface pixels drawing may touch: surface ∩ visible ∩ clip.
    Region effectiveClip() const;
    // The same pixels when they form one rectangle (empty when none), worked out without
    // building a region; false when they may not. Most drawing goes to a memory context with
    // no clip, and building regions for every fill and glyph run cost more than the painting.
    bool clipRectangle(RECT& box) const;

    // Logical to device (relative to origin) and to surface coordinates.
    POINT toDevice(int x, int y) const;
    POINT toSurface(int x, int y) const
    {
        POINT p = toDevice(x, y);
        return {clampCoordinate(int64_t{p.x} + origin.x), clampCoordinate(int64_t{p.y} + origin.y)};
    }
    // Device and surface positions are kept where sums of a few of them cannot overflow: far
    // outside any surface, so nothing visible changes.
    static LONG clampCoordinate(int64_t v)
    {
        constexpr int64_t kLimit = int64_t{1} << 28;
        return static_cast<LONG>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
    }
    POINT toLogical(int x, int y) const; // from device coordinates
    // Horizontal and vertical lengths, logical to device (absolute).
    int lengthToDevice(int length, bool vertical) const;
    bool isMonochrome() const { return surface && surface->monochrome(); }
};

HandleTable<DeviceContext>& dcTable();
HandleTable<Pen>& penTable();
HandleTable<Brush>& brushTable();
HandleTable<Font>& fontTable();
HandleTable<Bitmap>& bitmapTable();
HandleTable<RegionObject>& regionTable();
HandleTable<Palette>& paletteTable();
HandleTable<Icon>& iconTable();

template <class Handle> uintptr_t valueOf(Handle h)
{
    return reinterpret_cast<uintptr_t>(h);
}
template <class Handle> Handle handleOf(uintptr_t v)
{
    return reinterpret_cast<Handle>(v);
}

inline std::shared_ptr<DeviceContext> findDC(HDC dc)
{
    return dcTable().get(valueOf(dc));
}
inline std::shared_ptr<Pen> findPen(HPEN h)
{
    return penTable().get(valueOf(h));
}
inline std::shared_ptr<Brush> findBrush(HBRUSH h)
{
    return brushTable().get(valueOf(h));
}
inline std::shared_ptr<Font> findFont(HFONT h)
{
    return fontTable().get(valueOf(h));
}
inline std::shared_ptr<Bitmap> findBitmap(HBITMAP h)
{
    return bitmapTable().get(valueOf(h));
}
inline std::shared_ptr<RegionObject> findRegion(HRGN h)
{
    return regionTable().get(valueOf(h));
}
inline std::shared_ptr<Palette> findPalette(HPALETTE h)
{
    return paletteTable().get(valueOf(h));
}
inline std::shared_ptr<Icon> findIcon(HICON h)
{
    return iconTable().get(valueOf(h));
}

HPEN addPen(std::shared_ptr<Pen> pen);
HBRUSH addBrush(std::shared_ptr<Brush> brush);
HFONT addFont(std::shared_ptr<Font> font);
HBITMAP addBitmap(std::shared_ptr<Surface> surface, bool dibSection);
HRGN addRegion(Region region);
HPALETTE addPalette(std::shared_ptr<Palette> palette);

// The 1 x 1 monochrome bitmap every new memory context holds.
HBITMAP defaultBitmap();
// A fresh state with the stock pen, brush, font and palette selected.
DCState defaultState();
// A new memory context with a surface of its own selected (used internally for scratch work).
HDC addDC(std::shared_ptr<DeviceContext> dc);

// COLORREF (0x00BBGGRR) and surface pixels (0x00RRGGBB).
constexpr uint32_t toPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF toColorRef(uint32_t p)
{
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// Palette-relative and palette-index COLORREFs are taken as their plain colours.
inline COLORREF plainColor(COLORREF c)
{
    return c & 0xFFFFFF;
}

int mulDiv(int a, int b, int c);

} // namespace platform::gdi
