/*
 * Turns brushes and pens into surface pixels and mixes them into a device context's surface,
 * clipped to what the context may touch. brushPaint and penPaint first resolve the object and the
 * context's colours into a Paint, so the pixel loops consult no drawing state. The paint functions
 * then wrap a raster operation in a lambda and hand it to paintSpans, which clips, samples the
 * Paint and combines the result with the pixel already there. Regions and rectangles must already
 * be in surface coordinates, which surfaceRect produces from logical ones. Pixels are 0x00RRGGBB,
 * so operations that invert bits mask off the top byte.
 */
#include "Raster.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// Hatches repeat in an 8 x 8 cell. Masking with 7 also works left of and above the origin: -1 & 7
// is 7, so the lines run on without a break.
bool hatchBit(int hatch, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

// The % operator keeps the sign of the dividend, so -3 % 8 is -3; adding m gives 5, a valid
// pattern column. m must be positive.
int floorMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

// Callers must go by the return value, not by out: a transparent hatch gap writes the background
// to out and still returns false. Kind::Pattern needs a non-null pattern of non-zero size, which
// brushPaint checks before choosing it.
bool Paint::sample(int x, int y, uint32_t& out) const
{
    switch (kind) {
    case Kind::None:
        return false;
    case Kind::Solid:
        out = color;
        return true;
    case Kind::Hatch:
        if (hatchBit(hatch, x - origin.x, y - origin.y)) {
            out = color;
            return true;
        }
        out = background;
        return opaqueGaps;
    case Kind::Pattern: {
        const int px = floorMod(x - origin.x, pattern->width());
        const int py = floorMod(y - origin.y, pattern->height());
        const uint32_t v = pattern->pixel(px, py);
        out = pattern->monochrome() ? (v ? monoOne : monoZero) : v;
        return true;
    }
    }
    return false;
}

Paint solidPaint(uint32_t pixel)
{
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.color = pixel;
    return p;
}

// A default Paint has Kind::None and paints nothing; that is the result for a null brush, an
// unhandled style or a missing or empty pattern.
Paint brushPaint(const DeviceContext& dc, const Brush* brush)
{
    Paint p;
    if (!brush)
        return p;
    const DCState& s = dc.state;
    switch (brush->style) {
    case BS_SOLID:
        // Returns before the origin is set, since a solid colour is the same at every position.
        return solidPaint(toPixel(plainColor(brush->dcBrush ? s.dcBrushColor : brush->color)));
    case BS_HATCHED:
        p.kind = Paint::Kind::Hatch;
        p.color = toPixel(plainColor(brush->color));
        p.background = toPixel(plainColor(s.bkColor));
        p.opaqueGaps = s.bkMode == OPAQUE;
        p.hatch = brush->hatch;
        break;
    case BS_PATTERN:
        if (!brush->pattern || brush->pattern->width() == 0 || brush->pattern->height() == 0)
            return p;
        p.kind = Paint::Kind::Pattern;
        p.pattern = brush->pattern;
        // A monochrome pattern has no colours of its own: zero pixels take the context's text
        // colour and the others its background colour, as they are when the Paint is made.
        p.monoZero = toPixel(plainColor(s.textColor));
        p.monoOne = toPixel(plainColor(s.bkColor));
        break;
    default:
        return p;
    }
    // The brush origin is in device units: patterns line up across logical mappings.
    p.origin = {s.brushOrigin.x + dc.origin.x, s.brushOrigin.y + dc.origin.y};
    return p;
}

// Only the colour gets into the Paint. Width and line style do not, so the region being painted
// must already have the shape of the stroke.
Paint penPaint(const DeviceContext& dc, const Pen* pen)
{
    if (!pen || pen->style == PS_NULL)
        return {};
    return solidPaint(toPixel(plainColor(pen->dcPen ? dc.state.dcPenColor : pen->color)));
}

uint32_t applyRop2(int mode, uint32_t pen, uint32_t dst)
{
    switch (mode) {
    case R2_COPYPEN:
        return pen;
    case R2_XORPEN:
        return pen ^ dst;
    case R2_NOTXORPEN:
        return ~(pen ^ dst) & 0xFFFFFF;
    case R2_NOT:
        return ~dst & 0xFFFFFF;
    case R2_NOP:
        return dst;
    case R2_BLACK:
        return 0;
    case R2_WHITE:
        return 0xFFFFFF;
    default: {
        // The mode minus one is a truth table indexed by (pen bit << 1) | destination bit.
        const unsigned table = static_cast<unsigned>(mode - 1) & 0xF;
        uint32_t result = 0;
        // Each set table bit adds one combination of pen and destination bits, for all 24 colour
        // bits at once. R2_MASKPEN is 9, so the table is 8: only k = 3 is set, giving pen & dst.
        for (unsigned k = 0; k < 4; ++k)
            if (table & (1u << k))
                result |= ((k & 2) ? pen : ~pen) & ((k & 1) ? dst : ~dst);
        return result & 0xFFFFFF;
    }
    }
}

// The code is itself a truth table, indexed by (pattern bit << 2) | (source bit << 1) |
// destination bit. The cases listed give what the loop would, without its eight steps per pixel.
uint32_t applyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    case 0x66:
        return s ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x33:
        return ~s & 0xFFFFFF;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x5A:
        return p ^ d;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    default: {
        // For example 0xC0 has bits 6 and 7 set: p & s & ~d joined with p & s & d, which is p & s.
        uint32_t result = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (code & (1u << k))
                result |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        return result & 0xFFFFFF;
    }
    }
}

// The mapping may flip an axis, so the corners are sorted again after conversion; the painting
// loops need left <= right and top <= bottom.
RECT surfaceRect(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const POINT a = dc.toSurface(left, top);
    const POINT b = dc.toSurface(right, bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// A colour as the destination can hold it, so that raster operations on indexed and
// monochrome surfaces combine the colours that are really there.
uint32_t representable(const Surface& s, uint32_t pixel)
{
    if (s.bitsPerPixel() > 8)
        return pixel;
    // The nearest palette entry is turned back into a 0x00RRGGBB pixel, so that combining happens
    // on colours and not on indices.
    const RGBQUAD& q = s.palette()[static_cast<size_t>(s.nearestIndex(pixel))];
    return (static_cast<uint32_t>(q.rgbRed) << 16) | (static_cast<uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

// Paints the region's spans, or the rectangle's when one is given instead.
template <class Combine>
void paintSpans(DeviceContext& dc, const Region& region, const RECT* rect, const Paint& paint,
    Combine combine, bool fastCopy)
{
    if (!dc.surface || paint.kind == Paint::Kind::None)
        return;
    Surface& s = *dc.surface;
    const bool solid = paint.kind == Paint::Kind::Solid;
    // Looked up once, to spare a palette search per pixel. For the other kinds sample() overwrites
    // the value before it is used.
    const uint32_t solidColor = representable(s, paint.color);
    auto paintRun = [&](int y, int x0, int x1) {
        // fastCopy is the caller's word that combine returns the paint colour unchanged, so the
        // destination need not be read. The row is written directly, so the run must already be
        // clipped to the surface.
        if (fastCopy && solid && s.plain32()) {
            uint32_t* row = reinterpret_cast<uint32_t*>(s.row(y));
            std::fill(row + x0, row + x1, solidColor);
            return;
        }
        for (int x = x0; x < x1; ++x) {
            uint32_t color = solidColor;
            if (!solid) {
                if (!paint.sample(x, y, color))
                    continue;
                color = representable(s, color);
            }
            s.setPixel(x, y, combine(color, s.pixel(x, y)));
        }
    };
    RECT box;
    if (dc.clipRectangle(box)) {
        // Each span is cut to the clip as it is painted: no region is built.
        if (rect) {
            const int x0 = std::max<int>(rect->left, box.left);
            const int x1 = std::min<int>(rect->right, box.right);
            // The x0 < x1 test keeps a rectangle lying wholly beside the clip from reaching
            // paintRun, where std::fill would get a reversed range.
            for (int y = std::max<int>(rect->top, box.top);
                 x0 < x1 && y < std::min<int>(rect->bottom, box.bottom); ++y)
                paintRun(y, x0, x1);
            return;
        }
        // Ends are exclusive in spans and in the box alike, so the larger start and the smaller
        // end give the overlap: span 2 to 10 in box 5 to 8 paints 5, 6 and 7.
        for (const Band& band : region.bands())
            for (int y = std::max(band.y0, box.top); y < std::min(band.y1, box.bottom); ++y)
                for (const Span& span : band.spans) {
                    const int x0 = std::max(span.x0, box.left);
                    const int x1 = std::min(span.x1, box.right);
                    if (x0 < x1)
                        paintRun(y, x0, x1);
                }
        return;
    }
    // The clip is not known to be one rectangle here, so the exact intersection is built and its
    // spans need no further cutting.
    const Region area = (rect ? Region::fromRect(*rect) : region).intersected(dc.effectiveClip());
    for (const Band& band : area.bands())
        for (int y = band.y0; y < band.y1; ++y)
            for (const Span& span : band.spans)
                paintRun(y, span.x0, span.x1);
}

} // namespace

void paintRegion(DeviceContext& dc, const Region& region, const Paint& paint, int rop2)
{
    paintSpans(
        dc, region, nullptr, paint, [rop2](uint32_t p, uint32_t d) { return applyRop2(rop2, p, d); },
        rop2 == R2_COPYPEN);
}

namespace {

// A non-null rect takes the place of the region. No source bitmap takes part: the source operand
// is passed as 0.
void paintRop3(DeviceContext& dc, const Region& region, const RECT* rect, const Paint& paint, uint8_t rop3)
{
    if (!ropUsesPattern(rop3)) {
        // Operations on the destination alone still run where the brush paints nothing.
        paintSpans(
            dc, region, rect, solidPaint(0),
            [rop3](uint32_t p, uint32_t d) { return applyRop3(rop3, p, 0, d); }, false);
        return;
    }
    // Code 0xF0 yields the pattern itself, which is what allows the direct fill.
    paintSpans(
        dc, region, rect, paint, [rop3](uint32_t p, uint32_t d) { return applyRop3(rop3, p, 0, d); },
        rop3 == 0xF0);
}

} // namespace

void paintRegionRop3(DeviceContext& dc, const Region& region, const Paint& paint, uint8_t rop3)
{
    paintRop3(dc, region, nullptr, paint, rop3);
}

void paintRectRop3(DeviceContext& dc, const RECT& rect, const Paint& paint, uint8_t rop3)
{
    // The region goes unused: the rectangle is what gets painted.
    static const Region none;
    paintRop3(dc, none, &rect, paint, rop3);
}

} // namespace platform::gdi
