/*
 * Fills, frames and inverts rectangles and regions, draws edges and focus frames, and reads and
 * writes single pixels. Functions resolve their handles first and return failure if one is
 * missing, then turn logical coordinates into surface pixels and paint those. Filling uses raster
 * operation 0xF0, which copies the brush; inverting uses 0x55, which flips the destination and
 * needs no brush. DrawFocusRect and the pixel functions access the surface directly and so apply
 * the effective clip themselves.
 */
#include "Raster.h"

using namespace platform::gdi;

namespace platform::gdi {

// A region in logical units, as surface pixels.
Region regionToSurface(const DeviceContext& dc, const Region& region)
{
    // One unit is one pixel in this mode, so the region keeps its shape and only moves to where
    // (0, 0) lands.
    if (dc.state.mapMode == MM_TEXT) {
        Region r = region;
        const POINT o = dc.toSurface(0, 0);
        r.offset(o.x, o.y);
        return r;
    }
    // Scaled rectangles may touch or overlap after rounding; uniting them one by one counts shared
    // pixels once.
    Region result;
    for (const RECT& r : region.rects())
        result = result.united(Region::fromRect(surfaceRect(dc, r.left, r.top, r.right, r.bottom)));
    return result;
}

// A brush handle, or a system colour index plus one as FillRect accepts it.
std::shared_ptr<Brush> brushOrSysColor(HBRUSH hbrush)
{
    if (auto brush = findBrush(hbrush))
        return brush;
    // Real handles are tried first. A value of 6 stands for system colour 5, COLOR_WINDOW; the
    // offset of one keeps colour 0 apart from a null handle.
    const uintptr_t v = valueOf(hbrush);
    if (v >= 1 && v <= 31)
        return findBrush(GetSysColorBrush(static_cast<int>(v - 1)));
    return nullptr;
}

} // namespace platform::gdi

int FillRect(HDC hdc, const RECT* r, HBRUSH hbrush)
{
    auto dc = findDC(hdc);
    auto brush = brushOrSysColor(hbrush);
    if (!dc || !r || !brush)
        return 0;
    // A rectangle given the wrong way round fills nothing.
    if (r->right <= r->left || r->bottom <= r->top)
        return 1;
    paintRectRop3(
        *dc, surfaceRect(*dc, r->left, r->top, r->right, r->bottom), brushPaint(*dc, brush.get()), 0xF0);
    return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH hbrush)
{
    auto dc = findDC(hdc);
    auto brush = brushOrSysColor(hbrush);
    if (!dc || !r || !brush)
        return 0;
    if (r->right <= r->left || r->bottom <= r->top)
        return 1;
    const RECT s = surfaceRect(*dc, r->left, r->top, r->right, r->bottom);
    // The frame is one logical unit thick, but never less than a pixel, so it does not vanish when
    // the mapping shrinks. On a square of 10 pixels with both at 1, taking out the inner 8 by 8
    // leaves 36 pixels.
    const int w = std::max(1, dc->lengthToDevice(1, false));
    const int h = std::max(1, dc->lengthToDevice(1, true));
    const Region frame
        = Region::fromRect(s).subtracted(Region::fromRect(s.left + w, s.top + h, s.right - w, s.bottom - h));
    paintRegionRop3(*dc, frame, brushPaint(*dc, brush.get()), 0xF0);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r)
{
    auto dc = findDC(hdc);
    if (!dc || !r)
        return FALSE;
    // An empty Paint is enough, since the result depends on the destination alone. A second call
    // with the same rectangle restores the pixels.
    paintRegionRop3(
        *dc, Region::fromRect(surfaceRect(*dc, r->left, r->top, r->right, r->bottom)), Paint{}, 0x55);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* r)
{
    auto dc = findDC(hdc);
    if (!dc || !r || !dc->surface)
        return FALSE;
    const RECT s = surfaceRect(*dc, r->left, r->top, r->right, r->bottom);
    if (s.right <= s.left || s.bottom <= s.top)
        return TRUE;
    // One surface pixel thick whatever the mapping, as the rectangle is already converted.
    const Region frame
        = Region::fromRect(s).subtracted(Region::fromRect(s.left + 1, s.top + 1, s.right - 1, s.bottom - 1));
    // Every other pixel inverted: drawing it twice takes it away again.
    const Region area = frame.intersected(dc->effectiveClip());
    Surface& surface = *dc->surface;
    // The pattern counts from the rectangle's corner, not from the clip, so a second call hits the
    // same pixels even if the clip has changed. With the corner at (10, 5), pixels 10 and 12 of
    // that row flip and 11 stays. The mask keeps the 24 colour bits.
    for (const Band& band : area.bands())
        for (int y = band.y0; y < band.y1; ++y)
            for (const Span& span : band.spans)
                for (int x = span.x0; x < span.x1; ++x)
                    if (((x - s.left) + (y - s.top)) % 2 == 0)
                        surface.setPixel(x, y, ~surface.pixel(x, y) & 0xFFFFFF);
    return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags)
{
    auto dc = findDC(hdc);
    if (!dc || !r)
        return FALSE;
    // System colour indices for the two lit and shaded halves of one border line.
    struct Border {
        int topLeft;
        int bottomRight;
    };
    Border borders[2];
    int count = 0;
    const UINT outer = edge & BDR_OUTER;
    const UINT inner = edge & BDR_INNER;
    // BF_MONO wins over BF_FLAT. In both, any outer or inner bit gives a border; the 3D case
    // compares exactly, so raised and sunken set together give none.
    if (flags & BF_MONO) {
        if (outer)
            borders[count++] = {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
        if (inner)
            borders[count++] = {COLOR_WINDOW, COLOR_WINDOW};
    } else if (flags & BF_FLAT) {
        if (outer)
            borders[count++] = {COLOR_3DSHADOW, COLOR_3DSHADOW};
        if (inner)
            borders[count++] = {COLOR_3DFACE, COLOR_3DFACE};
    } else {
        if (outer == BDR_RAISEDOUTER)
            borders[count++] = {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
        else if (outer == BDR_SUNKENOUTER)
            borders[count++] = {COLOR_3DSHADOW, COLOR_3DHILIGHT};
        if (inner == BDR_RAISEDINNER)
            borders[count++] = {COLOR_3DHILIGHT, COLOR_3DSHADOW};
        else if (inner == BDR_SUNKENINNER)
            borders[count++] = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    }
    RECT rc = *r;
    // The outer border comes first and the inner one is drawn in what it leaves. A 10 by 10
    // rectangle with two borders on all sides ends as 2, 2, 8, 8; the loop stops early when no
    // room is left.
    for (int i = 0; i < count; ++i) {
        if (rc.right <= rc.left || rc.bottom <= rc.top)
            break;
        const Paint tl = solidPaint(toPixel(GetSysColor(borders[i].topLeft)));
        const Paint br = solidPaint(toPixel(GetSysColor(borders[i].bottomRight)));
        auto line = [&](int l, int t, int rr, int b, const Paint& paint) {
            paintRegionRop3(*dc, Region::fromRect(surfaceRect(*dc, l, t, rr, b)), paint, 0xF0);
        };
        // Top and left lines end one unit short, leaving the top right and bottom left corners to
        // the other colour.
        if (flags & BF_TOP)
            line(rc.left, rc.top, rc.right - 1, rc.top + 1, tl);
        if (flags & BF_LEFT)
            line(rc.left, rc.top, rc.left + 1, rc.bottom - 1, tl);
        if (flags & BF_BOTTOM)
            line(rc.left, rc.bottom - 1, rc.right, rc.bottom, br);
        if (flags & BF_RIGHT)
            line(rc.right - 1, rc.top, rc.right, rc.bottom, br);
        // Only sides that were drawn move inwards, and only after all four lines have used the old
        // edges.
        if (flags & BF_LEFT)
            ++rc.left;
        if (flags & BF_TOP)
            ++rc.top;
        if (flags & BF_RIGHT)
            --rc.right;
        if (flags & BF_BOTTOM)
            --rc.bottom;
    }
    if ((flags & BF_MIDDLE) && rc.right > rc.left && rc.bottom > rc.top) {
        const int face = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE;
        paintRegionRop3(*dc, Region::fromRect(surfaceRect(*dc, rc.left, rc.top, rc.right, rc.bottom)),
            solidPaint(toPixel(GetSysColor(face))), 0xF0);
    }
    // Hands the caller the area inside the borders, left for its content.
    if (flags & BF_ADJUST)
        *r = rc;
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush)
{
    auto dc = findDC(hdc);
    auto region = findRegion(hrgn);
    auto brush = brushOrSysColor(hbrush);
    if (!dc || !region || !brush)
        return FALSE;
    paintRegionRop3(*dc, regionToSurface(*dc, region->region), brushPaint(*dc, brush.get()), 0xF0);
    return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    // FillRgn does the remaining checks, so a missing region or brush fails there.
    return FillRgn(hdc, hrgn, dc->state.hbrush);
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush, int width, int height)
{
    auto dc = findDC(hdc);
    auto region = findRegion(hrgn);
    auto brush = brushOrSysColor(hbrush);
    if (!dc || !region || !brush || width < 0 || height < 0)
        return FALSE;
    const Region outer = regionToSurface(*dc, region->region);
    const int w = dc->lengthToDevice(width, false);
    const int h = dc->lengthToDevice(height, true);
    // The inside is what stays when the region is moved by up to the frame's size each way.
    Region inner = outer;
    // Moving one pixel at a time also catches holes and gaps narrower than the frame, which one
    // large shift would jump over. For a 10 by 10 square and w and h of 2, inner shrinks to 6 by 6
    // and 64 pixels are painted. If inner runs empty, the whole region is.
    for (int k = 1; k <= w && !inner.empty(); ++k) {
        Region a = outer;
        a.offset(k, 0);
        Region b = outer;
        b.offset(-k, 0);
        inner = inner.intersected(a).intersected(b);
    }
    for (int k = 1; k <= h && !inner.empty(); ++k) {
        Region a = outer;
        a.offset(0, k);
        Region b = outer;
        b.offset(0, -k);
        inner = inner.intersected(a).intersected(b);
    }
    paintRegionRop3(*dc, outer.subtracted(inner), brushPaint(*dc, brush.get()), 0xF0);
    return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN hrgn)
{
    auto dc = findDC(hdc);
    auto region = findRegion(hrgn);
    if (!dc || !region)
        return FALSE;
    paintRegionRop3(*dc, regionToSurface(*dc, region->region), Paint{}, 0x55);
    return TRUE;
}

// 0xFFFFFFFF reports a missing surface or a point outside the clip; it is no colour, as a COLORREF
// has a zero top byte.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = findDC(hdc);
    if (!dc || !dc->surface)
        return 0xFFFFFFFF;
    const POINT p = dc->toSurface(x, y);
    if (!dc->effectiveClip().contains(p.x, p.y))
        return 0xFFFFFFFF;
    return toColorRef(dc->surface->pixel(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    auto dc = findDC(hdc);
    if (!dc || !dc->surface)
        return 0xFFFFFFFF;
    const POINT p = dc->toSurface(x, y);
    if (!dc->effectiveClip().contains(p.x, p.y))
        return 0xFFFFFFFF;
    dc->surface->setPixel(p.x, p.y, toPixel(plainColor(color)));
    // Read back from the surface, so the caller learns the colour actually stored, which may
    // differ from the one asked for.
    return toColorRef(dc->surface->pixel(p.x, p.y));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color)
{
    return SetPixel(hdc, x, y, color) != 0xFFFFFFFF;
}
