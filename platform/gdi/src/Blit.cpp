/*
 * Moves, combines, blends and shades pixels on the surface behind a device context. BitBlt,
 * StretchBlt and PatBlt go through blitBetween, and the two DIB calls through drawDib; both build
 * a BlitRequest in surface pixels, which runBlit carries out. runBlit reduces the request to one
 * Axis per direction, clips the destination and walks the remaining bands and spans, trying fast
 * row loops before the general pixel loop. AlphaBlend shares the Axis mapping and the clipping but
 * blends in its own loop, while GradientFill computes its colours from vertices. Pixel words hold
 * red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
 */
#include "Blit.h"

#include "Dib.h"

#include <cstring>

namespace platform::gdi {

namespace {

// One direction of a stretch, with signs already removed by makeAxis: both lengths are zero or
// positive, and mirroring survives only in flip. Destination offsets passed to sourceAt and
// sourceRange count from start, so they run from 0 to length - 1.
struct Axis {
    int start = 0; // first destination pixel
    int length = 0; // destination pixels
    // Lowest source pixel of the range, even when the axis is mirrored.
    int srcStart = 0;
    int srcLength = 0;
    bool flip = false;
};

// Turns signed extents into ascending ranges. With d = 10 and dl = -4 the start becomes 10 - 4 + 1
// = 7 and the length 4, covering pixels 7 to 10. Each negative length toggles flip, so two
// negative lengths cancel and the picture is not mirrored.
Axis makeAxis(int d, int dl, int s, int sl)
{
    Axis a;
    bool flip = false;
    // A negative length runs back from the given pixel, which it includes.
    if (dl < 0) {
        d += dl + 1;
        dl = -dl;
        flip = !flip;
    }
    if (sl < 0) {
        s += sl + 1;
        sl = -sl;
        flip = !flip;
    }
    a.start = d;
    a.length = dl;
    a.srcStart = s;
    a.srcLength = sl;
    a.flip = flip;
    return a;
}

// Source position of destination offset u (nearest pixel).
int sourceAt(const Axis& a, int u)
{
    // Samples at the middle of the destination pixel, hence 2u + 1 over 2 * length. Shrinking 4
    // pixels to 2 picks 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3; enlarging 2 to 4 picks 0, 0, 1, 1. The
    // products are 64-bit because two int lengths multiplied can exceed 32 bits.
    int v = a.length == a.srcLength ? u
                                    : static_cast<int>(((2 * static_cast<int64_t>(u) + 1) * a.srcLength)
                                        / (2 * static_cast<int64_t>(a.length)));
    if (v >= a.srcLength)
        v = a.srcLength - 1;
    // Mirroring is applied to the offset inside the range, before srcStart is added, so the same
    // source pixels are used in reverse order.
    if (a.flip)
        v = a.srcLength - 1 - v;
    return a.srcStart + v;
}

// The source range [first, last) that destination offset u covers when shrinking.
void sourceRange(const Axis& a, int u, int& first, int& last)
{
    // Each range ends where the next begins, so when shrinking every source pixel counts exactly
    // once. For 8 source pixels on 3 destination pixels the ranges are [0, 2), [2, 5) and [5, 8).
    int v0 = static_cast<int>(static_cast<int64_t>(u) * a.srcLength / a.length);
    int v1 = static_cast<int>(static_cast<int64_t>(u + 1) * a.srcLength / a.length);
    // On an axis that is enlarged while the other shrinks, both ends can round to the same pixel;
    // one pixel is kept so that the box is not empty.
    if (v1 <= v0)
        v1 = v0 + 1;
    // Mirrors the half-open range: the old end gives the new first pixel. In the 8 to 3 example,
    // offset 0 changes from [0, 2) to [6, 8).
    if (a.flip) {
        const int t = v0;
        v0 = a.srcLength - v1;
        v1 = a.srcLength - t;
    }
    first = a.srcStart + v0;
    last = a.srcStart + v1;
}

// Averages the pixels of the half-open box x0..x1, y0..y1 channel by channel. The box is first cut
// to the surface, so at a border only the pixels that exist enter both the sums and the count n.
uint32_t averageBox(const Surface& s, int x0, int x1, int y0, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s.width());
    y1 = std::min(y1, s.height());
    uint64_t r = 0, g = 0, b = 0, n = 0;
    const bool plain = s.plain32();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = plain ? reinterpret_cast<const uint32_t*>(s.row(y))[x] : s.pixel(x, y);
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            ++n;
        }
    // A box wholly outside the surface has no pixels; returning black here also avoids dividing by
    // zero.
    if (!n)
        return 0;
    // Adding n / 2 rounds to nearest instead of down: channel values 1 and 2 give (3 + 1) / 2 = 2.
    return static_cast<uint32_t>(((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n));
}

// A raster operation worked out from its truth table, all bits of a pixel at once: bit i of
// the code is the result for pattern bit (i >> 2), source bit (i >> 1) & 1 and destination
// bit i & 1.
inline uint32_t ropBits(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    // Each shortcut must equal what the loop below yields for its code. 0x88, for instance, has
    // bits 3 and 7 set, the two cases where source and destination are both 1, which is s & d for
    // either pattern bit.
    switch (code) { // the common ones, without the table walk
    case 0x66:
        return (s ^ d) & 0xFFFFFF;
    case 0x88:
        return s & d & 0xFFFFFF;
    case 0xEE:
        return (s | d) & 0xFFFFFF;
    case 0x33:
        return ~s & 0xFFFFFF;
    case 0x55:
        return ~d & 0xFFFFFF;
    case 0x5A:
        return (p ^ d) & 0xFFFFFF;
    case 0xF0:
        return p & 0xFFFFFF;
    default:
        break;
    }
    uint32_t r = 0;
    // Ors together one term per set bit of the code. 0xE2 has bits 1, 5, 6 and 7: bits 1 and 5
    // keep the destination where the source is 0, and bits 6 and 7 take the pattern where the
    // source is 1.
    for (int i = 0; i < 8; ++i)
        if (code & (1 << i))
            r |= (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
    // The complements set the top byte as well, so it is cleared to leave a plain colour word.
    return r & 0xFFFFFF;
}

} // namespace

// Carries out a request whose coordinates are already surface pixels. Destination pixels whose
// sampled source position lies outside the source keep their old value, in every loop below.
void runBlit(const BlitRequest& q)
{
    DeviceContext& dc = *q.dst;
    if (!dc.surface)
        return;
    Surface& dst = *dc.surface;
    // Without a source the destination size stands in for the source size, so a negative size
    // toggles flip twice and the axis is neither scaled nor mirrored.
    const Axis ax = makeAxis(q.dx, q.dw, q.sx, q.src ? q.sw : q.dw);
    const Axis ay = makeAxis(q.dy, q.dh, q.sy, q.src ? q.sh : q.dh);
    // Zero lengths must leave here, because the mapping functions divide by the destination
    // length.
    if (ax.length == 0 || ay.length == 0 || (q.src && (ax.srcLength == 0 || ay.srcLength == 0)))
        return;
    const Region area = Region::fromRect(ax.start, ay.start, ax.start + ax.length, ay.start + ay.length)
                            .intersected(dc.effectiveClip());
    if (area.empty())
        return;
    // The source counts only if the operation depends on it. From here on src is read only under
    // needSource, so a request without a source never dereferences the null pointer.
    const bool needSource = q.src && ropUsesSource(q.rop);
    const bool needPattern = ropUsesPattern(q.rop);
    if (needPattern && q.pattern.kind == Paint::Kind::None)
        return; // a null brush paints nothing
    const bool needDest = ropUsesDestination(q.rop);
    // Averaging starts as soon as one axis shrinks, and then covers both; an axis that does not
    // shrink contributes ranges of at least one pixel.
    const bool halftone
        = needSource && q.stretchMode == HALFTONE && (ax.srcLength > ax.length || ay.srcLength > ay.length);
    const Surface* src = q.src;

    // Column map of the whole destination width.
    const RECT box = area.box();
    // Computed once and reused for every row. Entries are indexed by x - box.left, not by x, and
    // may lie outside the source, so each user has to check them against the source width.
    std::vector<int> columns(static_cast<size_t>(box.right - box.left));
    if (needSource)
        for (int x = box.left; x < box.right; ++x)
            columns[static_cast<size_t>(x - box.left)] = sourceAt(ax, x - ax.start);

    // Source column ranges of each destination column when averaging.
    std::vector<std::pair<int, int>> columnRanges;
    if (halftone) {
        columnRanges.resize(columns.size());
        for (int x = box.left; x < box.right; ++x) {
            auto& range = columnRanges[static_cast<size_t>(x - box.left)];
            sourceRange(ax, x - ax.start, range.first, range.second);
        }
    }

    // Neither scaled nor mirrored, so neighbouring destination columns read neighbouring source
    // columns and a span can be copied as one block.
    const bool identity
        = needSource && !ax.flip && !ay.flip && ax.length == ax.srcLength && ay.length == ay.srcLength;
    // Says nothing about the source format; the row loop tests that separately and falls through
    // to the slower paths for formats it cannot read directly.
    const bool plainCopy
        = needSource && q.rop == 0xCC && !q.monoToColor && !q.colorToMono && !halftone && dst.plain32();
    // Masks and inversions on ordinary 32-bit surfaces with at most a solid brush go word by word.
    const bool plainRop = !q.monoToColor && !q.colorToMono && !halftone && dst.plain32()
        && (!needSource || src->plain32()) && (!needPattern || q.pattern.kind == Paint::Kind::Solid);
    const uint32_t solid = needPattern ? q.pattern.color : 0;
    // Averaged copies onto an ordinary 32-bit surface write their words directly.
    const bool plainAverage = halftone && q.rop == 0xCC && !q.monoToColor && !q.colorToMono && dst.plain32();

    for (const Band& band : area.bands()) {
        for (int y = band.y0; y < band.y1; ++y) {
            // The row is chosen once per y. With averaging, this middle row decides whether the
            // destination row is drawn at all, while the averaged rows come from sourceRange.
            const int sy = needSource ? sourceAt(ay, y - ay.start) : 0;
            if (needSource && (sy < 0 || sy >= src->height()))
                continue;
            int fy0 = 0, fy1 = 0;
            if (halftone)
                sourceRange(ay, y - ay.start, fy0, fy1);
            for (const Span& span : band.spans) {
                int x0 = span.x0;
                int x1 = span.x1;
                // The paths are tried from the most specialised to the general one, and each ends
                // in continue so that a span is written only once.
                if (plainCopy && (src->plain32() || src->bitsPerPixel() == 24)) {
                    uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(y));
                    const uint8_t* in = src->row(sy);
                    if (identity && src->plain32()) {
                        const int sx0 = columns[static_cast<size_t>(x0 - box.left)];
                        // Trims the span to columns that exist in the source. With x0 = 10 and sx0
                        // = -3, copying starts at x = 13, which reads source column 0; the right
                        // end is cut in the same way at the source width.
                        int from = std::max(x0, x0 - sx0);
                        int to = std::min(x1, x0 + (src->width() - sx0));
                        // memmove, because both pointers may lie in the same row when a surface is
                        // copied onto itself. All four bytes are copied, including the top one,
                        // which the other copy loops write as zero.
                        if (to > from)
                            std::memmove(out + from, in + 4 * static_cast<size_t>(sx0 + (from - x0)),
                                4 * static_cast<size_t>(to - from));
                        continue;
                    }
                    const int srcWidth = src->width();
                    if (src->plain32()) {
                        const uint32_t* in32 = reinterpret_cast<const uint32_t*>(in);
                        for (int x = x0; x < x1; ++x) {
                            const int sx = columns[static_cast<size_t>(x - box.left)];
                            if (sx >= 0 && sx < srcWidth)
                                out[x] = in32[sx] & 0xFFFFFF;
                        }
                    } else {
                        // Three bytes per pixel with blue first, assembled into a word whose top
                        // byte is zero.
                        for (int x = x0; x < x1; ++x) {
                            const int sx = columns[static_cast<size_t>(x - box.left)];
                            if (sx >= 0 && sx < srcWidth) {
                                const uint8_t* p = in + 3 * static_cast<size_t>(sx);
                                out[x] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
                                    | (static_cast<uint32_t>(p[2]) << 16);
                            }
                        }
                    }
                    continue;
                }
                if (plainAverage) {
                    uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(y));
                    for (int x = x0; x < x1; ++x) {
                        const size_t column = static_cast<size_t>(x - box.left);
                        // The sampled middle column decides whether the pixel is drawn, even if
                        // part of its averaging range would still touch the source.
                        if (columns[column] < 0 || columns[column] >= src->width())
                            continue;
                        const auto& range = columnRanges[column];
                        out[x] = averageBox(*src, range.first, range.second, fy0, fy1);
                    }
                    continue;
                }
                if (plainRop) {
                    uint32_t* out = reinterpret_cast<uint32_t*>(dst.row(y));
                    // No source is read here, so 0 is passed for it; the operation's result does
                    // not depend on that value.
                    if (!needSource) {
                        for (int x = x0; x < x1; ++x)
                            out[x] = ropBits(q.rop, solid, 0, out[x]);
                        continue;
                    }
                    const uint32_t* in = reinterpret_cast<const uint32_t*>(src->row(sy));
                    const int srcWidth = src->width();
                    for (int x = x0; x < x1; ++x) {
                        const int sx = columns[static_cast<size_t>(x - box.left)];
                        if (sx >= 0 && sx < srcWidth)
                            out[x] = ropBits(q.rop, solid, in[sx], out[x]);
                    }
                    continue;
                }
                // General path for the remaining formats, patterns and colour conversions. Source,
                // pattern and destination are fetched one pixel at a time through the surface
                // accessors, and only when the operation needs them.
                for (int x = x0; x < x1; ++x) {
                    uint32_t s = 0;
                    if (needSource) {
                        const int sx = columns[static_cast<size_t>(x - box.left)];
                        if (sx < 0 || sx >= src->width())
                            continue;
                        if (halftone) {
                            const auto& range = columnRanges[static_cast<size_t>(x - box.left)];
                            s = averageBox(*src, range.first, range.second, fy0, fy1);
                        } else {
                            s = src->pixel(sx, sy);
                        }
                        // The colour rules act on the fetched or averaged source value, before the
                        // raster operation combines it. Any nonzero value counts as a 1 bit for
                        // monoOne.
                        if (q.monoToColor)
                            s = s ? q.monoOne : q.monoZero;
                        else if (q.colorToMono)
                            s = s == q.sourceBackground ? 0xFFFFFF : 0;
                    }
                    uint32_t p = 0;
                    // A pattern that yields no colour at this position leaves the destination
                    // pixel as it was.
                    if (needPattern && !q.pattern.sample(x, y, p))
                        continue;
                    const uint32_t d = needDest ? dst.pixel(x, y) : 0;
                    dst.setPixel(x, y, applyRop3(q.rop, p, s, d));
                }
            }
        }
    }
}

// Converts both rectangles to surface pixels, chooses the colour rule and runs the request. TRUE
// means the request was acceptable, not that pixels changed: an empty or fully clipped area also
// succeeds.
BOOL blitBetween(DeviceContext& dst, int x, int y, int w, int h, DeviceContext* src, int sx, int sy, int sw,
    int sh, DWORD rop, bool stretch)
{
    // Must come before the sums x + w and sx + sw below, which are plain int additions.
    if (!withinDrawingRange({x, y, w, h, sx, sy, sw, sh}))
        return FALSE;
    // The operation's truth table sits in bits 16 to 23 of the code; SRCCOPY, 0x00CC0020, gives
    // 0xCC.
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    BlitRequest q;
    q.dst = &dst;
    const POINT d0 = dst.toSurface(x, y);
    // Maps both corners and subtracts, so the size picks up the scale of the mapping, and a
    // negative sign if the mapping reverses the axis.
    const POINT d1 = dst.toSurface(x + w, y + h);
    q.dx = d0.x;
    q.dy = d0.y;
    q.dw = d1.x - d0.x;
    q.dh = d1.y - d0.y;
    q.rop = code;
    q.pattern = brushPaint(dst, dst.state.brush.get());
    q.stretchMode = dst.state.stretchMode;
    // A source context is demanded only when the operation reads it; otherwise src may be null and
    // q.src stays null.
    if (ropUsesSource(code)) {
        if (!src || !src->surface)
            return FALSE;
        const POINT s0 = src->toSurface(sx, sy);
        const POINT s1 = src->toSurface(sx + (stretch ? sw : w), sy + (stretch ? sh : h));
        q.src = src->surface.get();
        q.sx = s0.x;
        q.sy = s0.y;
        q.sw = s1.x - s0.x;
        q.sh = s1.y - s0.y;
        if (!stretch) {
            // Without stretching, the source is exactly as large as the destination.
            q.sw = q.dw;
            q.sh = q.dh;
        }
        // Conversion applies only when exactly one side is monochrome. The two colours for a
        // monochrome source come from the destination context, whereas the background compared for
        // a colour source comes from the source context.
        const bool srcMono = src->surface->monochrome();
        const bool dstMono = dst.isMonochrome();
        if (srcMono && !dstMono) {
            q.monoToColor = true;
            q.monoZero = toPixel(plainColor(dst.state.textColor));
            q.monoOne = toPixel(plainColor(dst.state.bkColor));
        } else if (!srcMono && dstMono) {
            q.colorToMono = true;
            q.sourceBackground = toPixel(plainColor(src->state.bkColor));
        }
    }
    runBlit(q);
    return TRUE;
}

} // namespace platform::gdi

using namespace platform::gdi;

// A null hsrc is accepted here, since operations without a source need none; a handle that is
// given but not found fails. blitBetween then decides whether the operation can do without a
// source.
BOOL BitBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, DWORD rop)
{
    auto dst = findDC(hdst);
    auto src = findDC(hsrc);
    if (!dst || (hsrc && !src))
        return FALSE;
    return blitBetween(*dst, x, y, width, height, src.get(), sx, sy, width, height, rop, false);
}

BOOL StretchBlt(
    HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    auto dst = findDC(hdst);
    auto src = findDC(hsrc);
    if (!dst || (hsrc && !src))
        return FALSE;
    // Passing true makes blitBetween use sw and sh; BitBlt passes false, and the source takes the
    // destination's size.
    return blitBetween(*dst, x, y, width, height, src.get(), sx, sy, sw, sh, rop, true);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    auto dc = findDC(hdc);
    const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // Operations that read a source are refused, as none is passed on. The range check precedes
    // the negations below, so those cannot overflow.
    if (!dc || ropUsesSource(code) || !withinDrawingRange({x, y, width, height}))
        return FALSE;
    // A pattern fill covers its rectangle whichever way round it is given.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return blitBetween(*dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false);
}

namespace {

// Draws from a wrapped DIB. Only the destination goes through the context's mapping; sx, top, sw
// and sh are already pixels of the source surface, with top counted from its first row. The
// monochrome conversion flags keep their false defaults.
int drawDib(DeviceContext& dc, int x, int y, int w, int h, const Surface& source, int top, int sx, int sw,
    int sh, uint8_t rop, int stretchMode)
{
    BlitRequest q;
    q.dst = &dc;
    const POINT d0 = dc.toSurface(x, y);
    const POINT d1 = dc.toSurface(x + w, y + h);
    q.dx = d0.x;
    q.dy = d0.y;
    q.dw = d1.x - d0.x;
    q.dh = d1.y - d0.y;
    q.src = &source;
    q.sx = sx;
    q.sy = top;
    q.sw = sw;
    q.sh = sh;
    q.rop = rop;
    q.pattern = brushPaint(dc, dc.state.brush.get());
    q.stretchMode = stretchMode;
    runBlit(q);
    return sh < 0 ? -sh : sh;
}

} // namespace

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
    const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    auto dc = findDC(hdc);
    DibFormat format;
    if (!dc || !bits || !readDibFormat(info, usage, dc.get(), format)
        || !withinDrawingRange({x, y, width, height, sx, sy, sw, sh}))
        return 0;
    auto source = wrapDib(format, bits);
    // Source rows are counted from the bottom in a bottom-up picture.
    const int top = format.topDown ? sy : format.height - sy - sh;
    drawDib(*dc, x, y, width, height, *source, top, sx, sw, sh, static_cast<uint8_t>((rop >> 16) & 0xFF),
        dc->state.stretchMode);
    // This is the destination height as requested, unaffected by clipping.
    return height < 0 ? -height : height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
    UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = findDC(hdc);
    DibFormat format;
    if (!dc || !bits || !readDibFormat(info, usage, dc.get(), format))
        return 0;
    if (startScan >= static_cast<UINT>(format.height) || lines == 0)
        return 0;
    // Limits the count to scans the picture really has: a height of 100, startScan 90 and 20 lines
    // leave 10.
    const int available
        = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(format.height) - startScan));
    // width and height arrive unsigned and are compared as 64-bit values, so the casts to int
    // below cannot change them.
    if (!withinDrawingRange({x, y, width, height, sx, sy}))
        return 0;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The given scans form a picture of their own.
    DibFormat part = format;
    // Only the supplied scans are in memory, so the wrapped surface must be no taller than that.
    part.height = available;
    auto source = wrapDib(part, bits);
    // Places the whole requested rectangle relative to the partial picture, so top may be
    // negative. For a bottom-up picture of 100 rows with startScan 40, 20 lines, sy = 0 and h =
    // 100, top is 40 + 20 - 0 - 100 = -40. Its 20 rows then land on destination rows 40 to 59 at
    // one-to-one scale, and runBlit skips the others.
    const int top = format.topDown ? sy - static_cast<int>(startScan)
                                   : static_cast<int>(startScan) + available - sy - h;
    drawDib(*dc, x, y, w, h, *source, top, sx, w, h, 0xCC, COLORONCOLOR);
    return available;
}

BOOL AlphaBlend(HDC hdst, int x, int y, int width, int height, HDC hsrc, int sx, int sy, int sw, int sh,
    BLENDFUNCTION blend)
{
    auto dst = findDC(hdst);
    auto src = findDC(hsrc);
    if (!dst || !src || !dst->surface || !src->surface || width < 0 || height < 0 || sw < 0 || sh < 0
        || blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    const Surface& s = *src->surface;
    const POINT s0 = src->toSurface(sx, sy);
    // The whole source rectangle must lie inside the surface; the loops below rely on this and
    // read source pixels without further checks.
    if (s0.x < 0 || s0.y < 0 || s0.x + sw > s.width() || s0.y + sh > s.height())
        return FALSE;
    Surface& d = *dst->surface;
    const POINT d0 = dst->toSurface(x, y);
    const POINT d1 = dst->toSurface(x + width, y + height);
    const Axis ax = makeAxis(d0.x, d1.x - d0.x, s0.x, sw);
    const Axis ay = makeAxis(d0.y, d1.y - d0.y, s0.y, sh);
    if (ax.length == 0 || ay.length == 0 || sw == 0 || sh == 0)
        return TRUE;
    const Region area = Region::fromRect(ax.start, ay.start, ax.start + ax.length, ay.start + ay.length)
                            .intersected(dst->effectiveClip());
    // Per-pixel alpha needs a fourth byte in each pixel. For other depths the flag is ignored and
    // only the constant alpha applies.
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && s.bitsPerPixel() == 32;
    const uint32_t constant = blend.SourceConstantAlpha;
    for (const Band& band : area.bands())
        for (int yy = band.y0; yy < band.y1; ++yy) {
            const int py = sourceAt(ay, yy - ay.start);
            for (const Span& span : band.spans)
                for (int xx = span.x0; xx < span.x1; ++xx) {
                    const int px = sourceAt(ax, xx - ax.start);
                    const uint32_t sp = s.pixel(px, py);
                    const uint32_t dp = d.pixel(xx, yy);
                    uint32_t result = 0;
                    if (perPixel) {
                        // Premultiplied source: dst = src * k + dst * (1 - alpha * k).
                        const uint32_t a = s.row(py)[4 * static_cast<size_t>(px) + 3] * constant / 255;
                        for (int shift = 0; shift <= 16; shift += 8) {
                            const uint32_t sc = ((sp >> shift) & 0xFF) * constant / 255;
                            const uint32_t dc2 = (dp >> shift) & 0xFF;
                            // The cap matters when a colour channel is larger than its alpha: a
                            // sum above 255 would spill into the next channel.
                            result |= std::min<uint32_t>(255, sc + dc2 * (255 - a) / 255) << shift;
                        }
                    } else {
                        for (int shift = 0; shift <= 16; shift += 8) {
                            const uint32_t sc = (sp >> shift) & 0xFF;
                            const uint32_t dc2 = (dp >> shift) & 0xFF;
                            // The weights add up to 255, so no cap is needed. Source 200 over
                            // destination 100 with constant 128 gives (25600 + 12700) / 255 = 150.
                            result |= ((sc * constant + dc2 * (255 - constant)) / 255) << shift;
                        }
                    }
                    d.setPixel(xx, yy, result);
                }
        }
    return TRUE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    auto dc = findDC(hdc);
    if (!dc || !dc->surface || !vertices || !mesh)
        return FALSE;
    Surface& surface = *dc->surface;
    const Region clip = dc->effectiveClip();
    // Interpolates a 16-bit channel and keeps its high byte. From 0 to 0xFF00, one step of four
    // gives 65280 / 4 = 16320, and 16320 >> 8 is 63. A zero den yields the start colour instead of
    // a division by zero.
    auto channel = [](COLOR16 a, COLOR16 b, int64_t num, int64_t den) {
        const int64_t v = den ? a + (static_cast<int64_t>(b) - a) * num / den : a;
        return static_cast<uint32_t>(v >> 8) & 0xFF;
    };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i) {
            // Indices are checked as each entry is reached, so rectangles before a bad one have
            // already been drawn when FALSE is returned.
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
                return FALSE;
            const TRIVERTEX& a = vertices[rects[i].UpperLeft];
            const TRIVERTEX& b = vertices[rects[i].LowerRight];
            const RECT r = surfaceRect(*dc, a.x, a.y, b.x, b.y);
            const Region area = Region::fromRect(r).intersected(clip);
            const bool horizontal = mode == GRADIENT_FILL_RECT_H;
            const int64_t span = horizontal ? r.right - r.left : r.bottom - r.top;
            for (const Band& band : area.bands())
                for (int y = band.y0; y < band.y1; ++y)
                    for (const Span& sp : band.spans)
                        for (int x = sp.x0; x < sp.x1; ++x) {
                            // Measured from the full rectangle, not from the clipped span, so
                            // clipping does not shift the colours. t stops at span - 1, one step
                            // short of the second vertex's colour.
                            const int64_t t = horizontal ? x - r.left : y - r.top;
                            surface.setPixel(x, y,
                                channel(a.Red, b.Red, t, span) << 16 | channel(a.Green, b.Green, t, span) << 8
                                    | channel(a.Blue, b.Blue, t, span));
                        }
        }
        return TRUE;
    }
    if (mode != GRADIENT_FILL_TRIANGLE)
        return FALSE;
    const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i) {
        const ULONG idx[3] = {triangles[i].Vertex1, triangles[i].Vertex2, triangles[i].Vertex3};
        if (idx[0] >= vertexCount || idx[1] >= vertexCount || idx[2] >= vertexCount)
            return FALSE;
        POINT p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = dc->toSurface(vertices[idx[k]].x, vertices[idx[k]].y);
        // Twice the signed area of the triangle. It is zero when the corners lie on one line, and
        // such a triangle is skipped because the weights divide by it.
        const double det
            = double(p[1].y - p[2].y) * (p[0].x - p[2].x) + double(p[2].x - p[1].x) * (p[0].y - p[2].y);
        if (det == 0)
            continue;
        // The right and bottom edges of a region are exclusive, so 1 is added to keep the
        // outermost corner pixels.
        const Region area
            = Region::fromRect(std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                std::max({p[0].x, p[1].x, p[2].x}) + 1, std::max({p[0].y, p[1].y, p[2].y}) + 1)
                  .intersected(clip);
        for (const Band& band : area.bands())
            for (int y = band.y0; y < band.y1; ++y)
                for (const Span& sp : band.spans)
                    for (int x = sp.x0; x < sp.x1; ++x) {
                        // l0, l1 and l2 are the weights of the three corners and add up to 1. For
                        // corners (0,0), (4,0), (0,4), det is 16 and the point (1,1) gets 0.5,
                        // 0.25 and 0.25. Dividing by the signed det makes the result independent
                        // of the order in which the corners are listed.
                        const double l0 = (double(p[1].y - p[2].y) * (x - p[2].x)
                                              + double(p[2].x - p[1].x) * (y - p[2].y))
                            / det;
                        const double l1 = (double(p[2].y - p[0].y) * (x - p[2].x)
                                              + double(p[0].x - p[2].x) * (y - p[2].y))
                            / det;
                        const double l2 = 1 - l0 - l1;
                        // A negative weight means the point is beyond the opposite edge. Zero is
                        // accepted, so edge pixels belong to the triangle, and where two triangles
                        // share an edge the later one can overwrite them.
                        if (l0 < 0 || l1 < 0 || l2 < 0)
                            continue;
                        // Blends one 16-bit channel, selected by member pointer, with the corner
                        // weights and keeps the high byte. Since no weight is negative here, the
                        // value stays between the corner values.
                        auto mix = [&](COLOR16 TRIVERTEX::*c) {
                            const double v = l0 * (vertices[idx[0]].*c) + l1 * (vertices[idx[1]].*c)
                                + l2 * (vertices[idx[2]].*c);
                            return static_cast<uint32_t>(v) >> 8 & 0xFF;
                        };
                        surface.setPixel(x, y,
                            mix(&TRIVERTEX::Red) << 16 | mix(&TRIVERTEX::Green) << 8 | mix(&TRIVERTEX::Blue));
                    }
    }
    return TRUE;
}
