/*
 * Serves two groups of calls: those that build, change and query region handles, and those that
 * change or query a device context's clip. Region handles are resolved through findRegion, and an
 * unknown one ends the call with its failure value. The clip is an optional region in
 * dc.state.clip, where no value means no clipping. It is kept in device coordinates, while
 * effectiveClip is compared in surface pixels, so the queries add or subtract dc.origin when they
 * cross between the two.
 */
#include "Objects.h"
#include "ShapeRaster.h"

using namespace platform::gdi;

namespace {

// Stands for "no clip region": larger than any surface.
Region everything()
{
    // The full width is 2^29, so sums and differences of these edges still fit in an int.
    constexpr int kFar = 1 << 28;
    return Region::fromRect(-kFar, -kFar, kFar, kFar);
}

// Converts two logical corners and puts them in order, since the mapping may flip an axis or the
// caller may pass the corners reversed. The result does not include dc.origin; a caller that tests
// it against effectiveClip has to add that.
RECT deviceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const POINT a = dc.toDevice(left, top);
    const POINT b = dc.toDevice(right, bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Cuts one flat point array into a list per polygon: counts 3 and 4 take points 0 to 2 and 3 to 6.
// A negative count throws away the whole result, while a zero count gives an empty polygon, which
// polygonRegion skips.
std::vector<std::vector<POINT>> splitPolygons(const POINT* points, const INT* counts, int polygons)
{
    std::vector<std::vector<POINT>> result;
    if (!points || !counts || polygons <= 0)
        return result;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 0)
            return {};
        result.emplace_back(points + at, points + at + counts[i]);
        at += static_cast<size_t>(counts[i]);
    }
    return result;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return addRegion(Region::fromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    return addRegion(roundRectRegion(left, top, right, bottom, width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return addRegion(ellipseRegion(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 0)
        return nullptr;
    // The single count is passed by address as a list of one.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    // Checked here because polygonRegion treats any mode other than WINDING as ALTERNATE.
    if (fillMode != ALTERNATE && fillMode != WINDING)
        return nullptr;
    return addRegion(polygonRegion(splitPolygons(points, counts, polygons), fillMode));
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    auto region = findRegion(hrgn);
    if (!region)
        return FALSE;
    // The contents are replaced in place, so the handle keeps its value.
    region->region = Region::fromRect(left, top, right, bottom);
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    auto target = findRegion(dst);
    auto first = findRegion(a);
    if (!target || !first || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // Copy is handled before b is looked up, so b may be null or unknown in this mode.
    if (mode == RGN_COPY) {
        target->region = first->region;
        return target->region.kind();
    }
    auto second = findRegion(b);
    if (!second)
        return ERROR;
    // The mode is cast straight to RegionOp, so that enum's values must stay equal to the RGN_
    // constants. The combination is built as a new region before it is assigned, which lets dst
    // also be one of the sources.
    target->region = Region::combine(first->region, second->region, static_cast<RegionOp>(mode));
    return target->region.kind();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto first = findRegion(a);
    auto second = findRegion(b);
    if (!first || !second)
        return ERROR;
    return first->region == second->region;
}

int OffsetRgn(HRGN hrgn, int dx, int dy)
{
    auto region = findRegion(hrgn);
    if (!region)
        return ERROR;
    region->region.offset(dx, dy);
    return region->region.kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    auto region = findRegion(hrgn);
    return region && region->region.contains(x, y);
}

BOOL RectInRegion(HRGN hrgn, const RECT* r)
{
    auto region = findRegion(hrgn);
    if (!region || !r)
        return FALSE;
    // Reversed corners are accepted: left 10 and right 2 become 2 and 10 before the test.
    RECT n{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
        std::max(r->top, r->bottom)};
    return region->region.intersectsRect(n);
}

int GetRgnBox(HRGN hrgn, LPRECT box)
{
    auto region = findRegion(hrgn);
    if (!region || !box)
        return ERROR;
    *box = region->region.box();
    return region->region.kind();
}

namespace {

// Stores first and then reports, so the answer is the kind of the effective clip after the change,
// not the kind of the region passed in.
int storeClip(DeviceContext& dc, std::optional<Region> clip)
{
    dc.state.clip = std::move(clip);
    return dc.effectiveClip().kind();
}

} // namespace

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    auto dc = findDC(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // A null region is meaningful in copy mode alone, where it removes the clip.
    if (!hrgn) {
        if (mode != RGN_COPY)
            return ERROR;
        return storeClip(*dc, std::nullopt);
    }
    auto region = findRegion(hrgn);
    if (!region)
        return ERROR;
    // The clip gets its own copy, so later changes to the region handle do not reach it.
    if (mode == RGN_COPY)
        return storeClip(*dc, region->region);
    // With no clip set, the modes work against a huge rectangle: RGN_DIFF then leaves everything
    // except the region. The result is stored as a real clip, even where it is the whole
    // rectangle.
    const Region current = dc->state.clip ? *dc->state.clip : everything();
    return storeClip(*dc, Region::combine(current, region->region, static_cast<RegionOp>(mode)));
}

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = findDC(hdc);
    if (!dc)
        return ERROR;
    const Region current = dc->state.clip ? *dc->state.clip : everything();
    return storeClip(*dc, current.intersected(Region::fromRect(deviceRect(*dc, left, top, right, bottom))));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = findDC(hdc);
    if (!dc)
        return ERROR;
    // Without a clip there would be nothing to cut the hole from, so the huge rectangle stands in.
    const Region current = dc->state.clip ? *dc->state.clip : everything();
    return storeClip(*dc, current.subtracted(Region::fromRect(deviceRect(*dc, left, top, right, bottom))));
}

int OffsetClipRgn(HDC hdc, int dx, int dy)
{
    auto dc = findDC(hdc);
    if (!dc)
        return ERROR;
    if (dc->state.clip) {
        // The size comes from lengthToDevice, whose second argument picks the vertical axis, and
        // the sign comes from the logical offset.
        const int ddx = dc->lengthToDevice(dx, false) * (dx < 0 ? -1 : 1);
        const int ddy = dc->lengthToDevice(dy, true) * (dy < 0 ? -1 : 1);
        dc->state.clip->offset(ddx, ddy);
    }
    return dc->effectiveClip().kind();
}

int GetClipBox(HDC hdc, LPRECT box)
{
    auto dc = findDC(hdc);
    if (!dc || !box)
        return ERROR;
    const Region clip = dc->effectiveClip();
    if (clip.empty()) {
        *box = RECT{};
        return NULLREGION;
    }
    const RECT b = clip.box();
    // The box is in surface pixels, so the origin is taken off before converting back to logical
    // units. The corners are then ordered again, as the mapping may have flipped them.
    const POINT a = dc->toLogical(b.left - dc->origin.x, b.top - dc->origin.y);
    const POINT c = dc->toLogical(b.right - dc->origin.x, b.bottom - dc->origin.y);
    *box = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return clip.kind();
}

// Answers -1 for a bad handle, 0 when no clip is set, leaving the region untouched, and 1 after
// copying the clip into it.
int GetClipRgn(HDC hdc, HRGN hrgn)
{
    auto dc = findDC(hdc);
    auto region = findRegion(hrgn);
    if (!dc || !region)
        return -1;
    if (!dc->state.clip)
        return 0;
    region->region = *dc->state.clip;
    return 1;
}

BOOL RectVisible(HDC hdc, const RECT* r)
{
    auto dc = findDC(hdc);
    if (!dc || !r)
        return FALSE;
    RECT d = deviceRect(*dc, r->left, r->top, r->right, r->bottom);
    // Moves the rectangle from device coordinates to surface pixels: left 5 with an origin of 10
    // becomes 15.
    d.left += dc->origin.x;
    d.right += dc->origin.x;
    d.top += dc->origin.y;
    d.bottom += dc->origin.y;
    return dc->effectiveClip().intersectsRect(d);
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    const POINT p = dc->toSurface(x, y);
    return dc->effectiveClip().contains(p.x, p.y);
}
