/*
 * Keeps the drawing contexts behind HDC handles: it makes them over a surface, holds and saves
 * their drawing state, and maps points between logical and device coordinates. A call on a context
 * looks its handle up with findDC first and answers its failure value when there is none. The
 * setters change fields of dc->state, which SaveDC copies and RestoreDC puts back; the surface,
 * origin and visible region lie outside that state. The screen is one shared surface in a slot
 * under a mutex, while contexts for windows come from the provider given to setWindowDCProvider.
 */
#include "Objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform::gdi {

namespace {

constexpr int kDpi = 96;

// A function-local static is built on first use, so the screen can be asked for even while other
// files' globals are still being initialised.
std::mutex& screenMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<Surface>& screenSlot()
{
    static std::shared_ptr<Surface> screen;
    return screen;
}

// Both hooks are tested before use: until a provider is set, GetDC and GetWindowDC answer null for
// a window.
WindowDCProvider& provider()
{
    static WindowDCProvider p;
    return p;
}

// A coordinate relative to an origin, held to 32 bits so that its product with an extent
// fits in 64.
int64_t relative(int value, int origin)
{
    // The difference of two ints can reach 2^32 - 1. Held to 2^31 and multiplied by a 32-bit
    // extent it stays within 2^62, which leaves room for the half divisor roundDiv adds.
    constexpr int64_t kLimit = int64_t{1} << 31;
    return std::clamp<int64_t>(int64_t{value} - origin, -kLimit, kLimit);
}

// Divides to the nearest integer, halves away from zero, so mirrored coordinates round alike: 7 /
// 2 gives 4 and -7 / 2 gives -4. The divisor must not be 0; callers put 1 in its place.
int64_t roundDiv(int64_t num, int64_t den)
{
    // The sign moves to the numerator, because the rounding below adds half of a positive divisor.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

} // namespace

// Builds the 1024 x 768 screen on first use, unless setScreenSize has already put one in the slot.
// The caller shares ownership, so the surface outlives a later change of size.
std::shared_ptr<Surface> screenSurface()
{
    std::lock_guard lock(screenMutex());
    auto& screen = screenSlot();
    if (!screen) {
        screen = std::make_shared<Surface>(1024, 768, 32);
        const uint32_t desktop = toPixel(GetSysColor(COLOR_BACKGROUND));
        for (int y = 0; y < screen->height(); ++y)
            for (int x = 0; x < screen->width(); ++x)
                screen->setPixel(x, y, desktop);
    }
    return screen;
}

// Replaces the screen by a new one filled with the desktop colour; nothing is carried over from
// the old picture. Contexts made earlier go on drawing to the surface they hold, although
// GetDeviceCaps reports the new size for them.
void setScreenSize(int width, int height)
{
    auto screen = std::make_shared<Surface>(width, height, 32);
    const uint32_t desktop = toPixel(GetSysColor(COLOR_BACKGROUND));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen->setPixel(x, y, desktop);
    // Taken only for the swap: the new surface is filled before any other thread can see it.
    std::lock_guard lock(screenMutex());
    screenSlot() = screen;
}

void setWindowDCProvider(WindowDCProvider p)
{
    provider() = std::move(p);
}

// Gives the drawable area in surface coordinates: the surface's bounds, cut by the visible region
// and then by the selected clip. Without a surface the area is empty.
Region DeviceContext::effectiveClip() const
{
    if (!surface)
        return {};
    Region r = Region::fromRect(0, 0, surface->width(), surface->height());
    if (visible)
        r = r.intersected(*visible);
    // The clip is kept relative to the context's origin, the visible region is not. The clip is
    // therefore moved by the origin first, on a copy, so that the saved state stays as it was.
    if (state.clip) {
        Region c = *state.clip;
        c.offset(origin.x, origin.y);
        r = r.intersected(c);
    }
    return r;
}

// Works out the same area as effectiveClip without building regions, as long as each part is at
// most one rectangle. false means that a part is complex and the caller needs effectiveClip; true
// with an empty box means that nothing can be drawn.
bool DeviceContext::clipRectangle(RECT& box) const
{
    box = RECT{};
    if (!surface)
        return true;
    RECT r{0, 0, surface->width(), surface->height()};
    // Cuts r to a region of at most one rectangle moved by an offset, as Region::offset moves it.
    auto cut = [&r](const Region& region, POINT by) {
        if (region.kind() == COMPLEXREGION)
            return false;
        // The zero rectangle stays empty through later cuts, since its right and bottom edges can
        // only stay at 0 or shrink.
        if (region.empty()) {
            r = RECT{};
            return true;
        }
        // A region that is neither complex nor empty is one rectangle, so its first band and that
        // band's first span describe it whole.
        const Band& band = region.bands().front();
        const Span& span = band.spans.front();
        const RECT moved{clampCoordinate(int64_t{span.x0} + by.x), clampCoordinate(int64_t{band.y0} + by.y),
            clampCoordinate(int64_t{span.x1} + by.x), clampCoordinate(int64_t{band.y1} + by.y)};
        // With a 100 pixel wide surface and a clip from 10 to 50 under an origin of 20, the clip
        // moves to 30..70 and r becomes 30..70.
        r = RECT{std::max(r.left, moved.left), std::max(r.top, moved.top), std::min(r.right, moved.right),
            std::min(r.bottom, moved.bottom)};
        return true;
    };
    if (visible && !cut(*visible, POINT{0, 0}))
        return false;
    if (state.clip && !cut(*state.clip, origin))
        return false;
    // Parts that do not meet leave crossed edges in r; box then stays at zero.
    if (r.left < r.right && r.top < r.bottom)
        box = r;
    return true;
}

// Maps a logical point to device units, without adding the context's own origin. MM_TEXT only
// shifts; the other modes scale the distance from the window origin by viewport extent over window
// extent. In MM_LOMETRIC (254 units to 96 pixels, y upwards) the point 100, 100 gives 9600 / 254,
// so 38, -38 with both origins at 0.
POINT DeviceContext::toDevice(int x, int y) const
{
    const DCState& s = state;
    if (s.mapMode == MM_TEXT)
        return {clampCoordinate(int64_t{x} - s.windowOrigin.x + s.viewportOrigin.x),
            clampCoordinate(int64_t{y} - s.windowOrigin.y + s.viewportOrigin.y)};
    const int64_t dx = roundDiv(
        relative(x, s.windowOrigin.x) * s.viewportExtent.cx, s.windowExtent.cx ? s.windowExtent.cx : 1);
    const int64_t dy = roundDiv(
        relative(y, s.windowOrigin.y) * s.viewportExtent.cy, s.windowExtent.cy ? s.windowExtent.cy : 1);
    return {clampCoordinate(dx + s.viewportOrigin.x), clampCoordinate(dy + s.viewportOrigin.y)};
}

// The inverse of toDevice, with the two extents and origins changing places. Rounding makes the
// round trip inexact where several logical units share one pixel.
POINT DeviceContext::toLogical(int x, int y) const
{
    const DCState& s = state;
    if (s.mapMode == MM_TEXT)
        return {clampCoordinate(int64_t{x} - s.viewportOrigin.x + s.windowOrigin.x),
            clampCoordinate(int64_t{y} - s.viewportOrigin.y + s.windowOrigin.y)};
    // A viewport extent can really be 0: fixIsotropic rounds it, and a 1000 x 1 window over a 1 x
    // 1 viewport gives a height of 0.001, thus 0. Dividing by 1 instead avoids the trap.
    const int64_t lx = roundDiv(
        relative(x, s.viewportOrigin.x) * s.windowExtent.cx, s.viewportExtent.cx ? s.viewportExtent.cx : 1);
    const int64_t ly = roundDiv(
        relative(y, s.viewportOrigin.y) * s.windowExtent.cy, s.viewportExtent.cy ? s.viewportExtent.cy : 1);
    return {clampCoordinate(lx + s.windowOrigin.x), clampCoordinate(ly + s.windowOrigin.y)};
}

// Scales a size, not a position, so the origins play no part. The result has no sign: 254 units
// down an MM_LOMETRIC page come to -96 and are returned as 96.
int DeviceContext::lengthToDevice(int length, bool vertical) const
{
    const DCState& s = state;
    if (s.mapMode == MM_TEXT)
        return clampCoordinate(std::llabs(int64_t{length}));
    const int64_t num = vertical ? s.viewportExtent.cy : s.viewportExtent.cx;
    const int64_t den = vertical ? s.windowExtent.cy : s.windowExtent.cx;
    return clampCoordinate(std::llabs(roundDiv(static_cast<int64_t>(length) * num, den ? den : 1)));
}

// Makes a context over a surface with the default state. A null region handle means no limit, but
// a handle that names no region fails the whole call before a context is registered.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, HRGN visible)
{
    if (!surface)
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    dc->surface = std::move(surface);
    dc->origin = origin;
    if (visible) {
        auto region = findRegion(visible);
        if (!region)
            return nullptr;
        dc->visible = region->region;
    }
    dc->state = defaultState();
    return addDC(dc);
}

// Moves where the context lies on its surface. The selected clip moves with it, being relative to
// the origin; the visible region stays and has to be set anew if it should follow. Memory contexts
// are refused.
bool SetSurfaceDCOrigin(HDC hdc, POINT origin)
{
    auto dc = findDC(hdc);
    if (!dc || dc->memory)
        return false;
    dc->origin = origin;
    return true;
}

bool SetSurfaceDCVisibleRegion(HDC hdc, HRGN visible)
{
    auto dc = findDC(hdc);
    if (!dc || dc->memory)
        return false;
    // Null lifts the limit, whereas an unknown handle below fails and keeps the former region.
    if (!visible) {
        dc->visible.reset();
        return true;
    }
    auto region = findRegion(visible);
    if (!region)
        return false;
    dc->visible = region->region;
    return true;
}

std::shared_ptr<Surface> surfaceOfDC(HDC hdc)
{
    auto dc = findDC(hdc);
    return dc ? dc->surface : nullptr;
}

std::shared_ptr<Surface> surfaceOfBitmap(HBITMAP hbitmap)
{
    auto bitmap = findBitmap(hbitmap);
    return bitmap ? bitmap->surface : nullptr;
}

} // namespace platform::gdi

using namespace platform::gdi;

// The reference is only checked for being a live handle; null is accepted too, and nothing is
// taken over from it.
HDC CreateCompatibleDC(HDC reference)
{
    if (reference && !findDC(reference))
        return nullptr;
    auto dc = std::make_shared<DeviceContext>();
    dc->memory = true;
    dc->state = defaultState();
    dc->state.hbitmap = defaultBitmap();
    dc->state.bitmap = findBitmap(dc->state.hbitmap);
    // A memory context draws on the surface of its selected bitmap, so the two must change
    // together, as RestoreDC also sees to.
    dc->surface = dc->state.bitmap->surface;
    return addDC(dc);
}

// Only the exact name "DISPLAY" is known; the other three arguments are ignored.
HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*)
{
    if (!driver || std::strcmp(driver, "DISPLAY") != 0)
        return nullptr;
    return CreateSurfaceDC(screenSurface(), POINT{}, nullptr);
}

BOOL DeleteDC(HDC hdc)
{
    return dcTable().remove(valueOf(hdc)) ? TRUE : FALSE;
}

// A null window means the whole screen. Each such call makes a new context, which ReleaseDC must
// give back. For a window the provider decides, with false here and true from GetWindowDC telling
// it which call was made.
HDC GetDC(HWND window)
{
    if (!window) {
        HDC dc = CreateSurfaceDC(screenSurface(), POINT{}, nullptr);
        // The mark lets ReleaseDC tell these contexts from the provider's and remove them itself.
        if (auto d = findDC(dc))
            d->fromGetDC = true;
        return dc;
    }
    return provider().get ? provider().get(window, false) : nullptr;
}

HDC GetWindowDC(HWND window)
{
    if (!window)
        return GetDC(nullptr);
    return provider().get ? provider().get(window, true) : nullptr;
}

// Answers 1 for a screen context from GetDC, whatever window is passed. Other contexts go to the
// provider's release, and without one the answer is 0 and the context stays.
int ReleaseDC(HWND window, HDC hdc)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0;
    if (dc->fromGetDC) {
        dcTable().remove(valueOf(hdc));
        return 1;
    }
    if (provider().release)
        return provider().release(window, hdc);
    return 0;
}

int SaveDC(HDC hdc)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0;
    // Levels count from 1, so the new size of the stack is the level just saved and 0 is free to
    // mean failure.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

// A positive number names a level, a negative one counts back from the latest. With three saved,
// -1 is level 3 and -3 is level 1; 0 and anything outside 1..3 fail without a change.
BOOL RestoreDC(HDC hdc, int saved)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    const int level = saved < 0 ? depth + saved + 1 : saved;
    if (level < 1 || level > depth)
        return FALSE;
    dc->state = dc->saved[static_cast<size_t>(level - 1)];
    // Drops the restored level and those above it: going back to level 2 of three leaves one.
    dc->saved.resize(static_cast<size_t>(level - 1));
    // The restored state may name another bitmap than the one drawn on until now, so the surface
    // has to follow it.
    if (dc->memory && dc->state.bitmap)
        dc->surface = dc->state.bitmap->surface;
    return TRUE;
}

// Sizes come from the selected bitmap for a memory context and from the current screen for others,
// even where such a context covers a smaller surface. Unknown indices and unknown handles both
// give 0.
int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0;
    const Surface* s = dc->surface.get();
    const int bpp = dc->memory && s ? s->bitsPerPixel() : 32;
    const int width = s ? s->width() : 0;
    const int height = s ? s->height() : 0;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES:
        return dc->memory ? width : screenSurface()->width();
    case VERTRES:
    case DESKTOPVERTRES:
        return dc->memory ? height : screenSurface()->height();
    case HORZSIZE:
        // Pixels to millimetres at 96 dots per inch: width x 25.4 / 96, with both factors times
        // ten to stay in integers. 1024 pixels are about 271 mm.
        return mulDiv(dc->memory ? width : screenSurface()->width(), 254, kDpi * 10);
    case VERTSIZE:
        return mulDiv(dc->memory ? height : screenSurface()->height(), 254, kDpi * 10);
    case BITSPIXEL:
        return bpp;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // 256 for 8 bits and 2 for 1 bit; deeper surfaces have no colour table and answer -1.
        return bpp <= 8 ? (1 << bpp) : -1;
    case NUMBRUSHES:
    case NUMPENS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal of a 36 by 36 pixel: 36 times the root of 2 is about 50.9.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kDpi;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case VREFRESH:
        return 60;
    case SHADEBLENDCAPS:
        return 0x3F;
    default:
        return 0;
    }
}

// Defines a setter that returns the former value and the matching getter. Values are stored
// unchecked. Both answer 0 for an unknown handle, which is also black as a colour, so the result
// alone does not prove failure.
#define DC_STATE_ACCESSORS(Type, Field, Setter, Getter)                                                      \
    Type Setter(HDC hdc, Type value)                                                                         \
    {                                                                                                        \
        auto dc = findDC(hdc);                                                                               \
        if (!dc)                                                                                             \
            return 0;                                                                                        \
        Type previous = dc->state.Field;                                                                     \
        dc->state.Field = value;                                                                             \
        return previous;                                                                                     \
    }                                                                                                        \
    Type Getter(HDC hdc)                                                                                     \
    {                                                                                                        \
        auto dc = findDC(hdc);                                                                               \
        return dc ? dc->state.Field : 0;                                                                     \
    }

DC_STATE_ACCESSORS(COLORREF, textColor, SetTextColor, GetTextColor)
DC_STATE_ACCESSORS(COLORREF, bkColor, SetBkColor, GetBkColor)
DC_STATE_ACCESSORS(UINT, textAlign, SetTextAlign, GetTextAlign)
#undef DC_STATE_ACCESSORS

namespace {

// Shared by the mode setters, which pass the field as a member pointer and its legal range. A
// value outside the range changes nothing and gives 0. All the ranges passed start at 1, so 0
// cannot be taken for a former mode.
int setMode(HDC hdc, int DCState::*field, int value, int low, int high)
{
    auto dc = findDC(hdc);
    if (!dc || value < low || value > high)
        return 0;
    const int previous = dc->state.*field;
    dc->state.*field = value;
    return previous;
}

int getMode(HDC hdc, int DCState::*field)
{
    auto dc = findDC(hdc);
    return dc ? dc->state.*field : 0;
}

} // namespace

int SetBkMode(HDC dc, int mode)
{
    return setMode(dc, &DCState::bkMode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC dc)
{
    return getMode(dc, &DCState::bkMode);
}
// The range covers the sixteen binary raster operations, 1 to 16.
int SetROP2(HDC dc, int mode)
{
    return setMode(dc, &DCState::rop2, mode, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC dc)
{
    return getMode(dc, &DCState::rop2);
}
int SetStretchBltMode(HDC dc, int mode)
{
    return setMode(dc, &DCState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC dc)
{
    return getMode(dc, &DCState::stretchMode);
}
int SetPolyFillMode(HDC dc, int mode)
{
    return setMode(dc, &DCState::polyFillMode, mode, ALTERNATE, WINDING);
}
int GetPolyFillMode(HDC dc)
{
    return getMode(dc, &DCState::polyFillMode);
}

// Failure is 0xFFFFFFFF here instead of 0, which keeps it apart from black.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    const COLORREF previous = dc->state.dcBrushColor;
    dc->state.dcBrushColor = color;
    return previous;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color)
{
    auto dc = findDC(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    const COLORREF previous = dc->state.dcPenColor;
    dc->state.dcPenColor = color;
    return previous;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    // Read out before the new origin overwrites it; callers who do not need the old one pass null.
    if (previous)
        *previous = dc->state.brushOrigin;
    dc->state.brushOrigin = {x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin)
{
    auto dc = findDC(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.brushOrigin;
    return TRUE;
}

namespace {

// Keeps the aspect ratio of an isotropic mapping by shrinking the larger viewport scale.
void fixIsotropic(DCState& s)
{
    // Other modes may stretch the axes differently. A zero window extent would make the divisions
    // below fail.
    if (s.mapMode != MM_ISOTROPIC || !s.windowExtent.cx || !s.windowExtent.cy)
        return;
    const double sx = std::fabs(static_cast<double>(s.viewportExtent.cx) / s.windowExtent.cx);
    const double sy = std::fabs(static_cast<double>(s.viewportExtent.cy) / s.windowExtent.cy);
    // A 200 x 100 window on a 50 x 100 viewport has scales 0.25 and 1, so the height drops to 0.25
    // x 100 = 25. The viewport's own sign is put back afterwards, so an axis that runs upwards
    // still does: -100 becomes -25.
    if (sx < sy) {
        const int64_t v = std::llabs(static_cast<int64_t>(std::llround(sx * s.windowExtent.cy)));
        s.viewportExtent.cy = static_cast<LONG>(s.viewportExtent.cy < 0 ? -v : v);
    } else if (sy < sx) {
        const int64_t v = std::llabs(static_cast<int64_t>(std::llround(sy * s.windowExtent.cx)));
        s.viewportExtent.cx = static_cast<LONG>(s.viewportExtent.cx < 0 ? -v : v);
    }
}

} // namespace

// Returns the former mode, or 0 for a bad handle or mode; the modes themselves start at 1. The
// origins are kept, while the extents depend on the new mode.
int SetMapMode(HDC hdc, int mode)
{
    auto dc = findDC(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DCState& s = dc->state;
    const int previous = s.mapMode;
    s.mapMode = mode;
    // Window units per inch against 96 pixels per inch. The negative height makes y grow upwards
    // in the fixed metric and English modes.
    auto metric = [&s](LONG unitsPerInch) {
        s.windowExtent = {unitsPerInch, unitsPerInch};
        s.viewportExtent = {kDpi, -kDpi};
    };
    switch (mode) {
    case MM_TEXT:
        // The mapping functions do not read extents in MM_TEXT, but a later switch to a scalable
        // mode starts from these.
        s.windowExtent = {1, 1};
        s.viewportExtent = {1, 1};
        break;
    case MM_LOMETRIC:
        // An inch is 25.4 mm, hence 254 tenths here and 2540 hundredths in the next case.
        metric(254);
        break;
    case MM_HIMETRIC:
        metric(2540);
        break;
    case MM_LOENGLISH:
        metric(100);
        break;
    case MM_HIENGLISH:
        metric(1000);
        break;
    case MM_TWIPS:
        metric(1440);
        break;
    case MM_ISOTROPIC:
        // Keeps the extents of the previous mode, as a start for SetWindowExtEx.
        fixIsotropic(s);
        break;
    // MM_ANISOTROPIC ends here and keeps the extents of the mode before it.
    default:
        break;
    }
    return previous;
}

int GetMapMode(HDC hdc)
{
    auto dc = findDC(hdc);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// Sets or shifts one of the two mapping origins. The old value goes out first, since p refers to
// the live state and is overwritten next.
BOOL setPoint(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT previous, bool offset)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    POINT& p = dc->state.*field;
    if (previous)
        *previous = p;
    // A shift is added in 64 bits and then clamped, so repeated offsets cannot overflow; an
    // absolute origin is stored as given.
    p = offset ? POINT{DeviceContext::clampCoordinate(int64_t{p.x} + x),
            DeviceContext::clampCoordinate(int64_t{p.y} + y)}
               : POINT{x, y};
    return TRUE;
}

BOOL getPoint(HDC hdc, POINT DCState::*field, LPPOINT out)
{
    auto dc = findDC(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

// Changes an extent in the scalable modes. In the fixed modes it succeeds without effect, yet
// still reports the current extent through previous.
BOOL setExtent(HDC hdc, SIZE DCState::*field, int x, int y, LPSIZE previous)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    DCState& s = dc->state;
    if (previous)
        *previous = s.*field;
    // Only the scalable modes take new extents.
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return TRUE;
    // Extents serve as divisors in toDevice and toLogical, so a zero is refused and the old pair
    // kept.
    if (x == 0 || y == 0)
        return FALSE;
    s.*field = {x, y};
    // Needed after either extent changes, and it may shrink the viewport: with a 100 x 100 window,
    // SetViewportExtEx of 200 x 50 reads back as 50 x 50.
    fixIsotropic(s);
    return TRUE;
}

BOOL getExtent(HDC hdc, SIZE DCState::*field, LPSIZE out)
{
    auto dc = findDC(hdc);
    if (!dc || !out)
        return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT p)
{
    return setPoint(dc, &DCState::windowOrigin, x, y, p, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT p)
{
    return getPoint(dc, &DCState::windowOrigin, p);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT p)
{
    return setPoint(dc, &DCState::viewportOrigin, x, y, p, false);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT p)
{
    return getPoint(dc, &DCState::viewportOrigin, p);
}
BOOL OffsetWindowOrgEx(HDC dc, int x, int y, LPPOINT p)
{
    return setPoint(dc, &DCState::windowOrigin, x, y, p, true);
}
BOOL OffsetViewportOrgEx(HDC dc, int x, int y, LPPOINT p)
{
    return setPoint(dc, &DCState::viewportOrigin, x, y, p, true);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE p)
{
    return setExtent(dc, &DCState::windowExtent, x, y, p);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE p)
{
    return getExtent(dc, &DCState::windowExtent, p);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE p)
{
    return setExtent(dc, &DCState::viewportExtent, x, y, p);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE p)
{
    return getExtent(dc, &DCState::viewportExtent, p);
}

// Converts the points in place. A null array is accepted only when the count is not positive,
// where there is nothing to do.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count)
{
    auto dc = findDC(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toDevice(points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count)
{
    auto dc = findDC(hdc);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toLogical(points[i].x, points[i].y);
    return TRUE;
}

// Gives the place of the context on its surface, which the viewport origin does not affect.
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin)
{
    auto dc = findDC(hdc);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->origin;
    return TRUE;
}
