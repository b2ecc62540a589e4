/*
 * Draws lines, polygons and box-shaped figures with the context's pen and brush. Logical points
 * become surface pixels, from which an outline region is built for the pen and, for closed
 * figures, a fill region for the brush. The outline is taken out of the fill before both go to
 * paintRegion with the context's raster operation. Outlines of lines and polygons come from Stroke
 * through strokePolyline, boxes go through drawClosedShape, and the three arc calls share drawArc.
 * LineTo and PolylineTo also read and move the current position, which is kept in logical units.
 */
#include "Raster.h"
#include "ShapeRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using namespace platform::gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// On and off lengths of the styled one-pixel pens.
const std::vector<int>& dashPattern(int style)
{
    // Lengths alternate on and off, starting with on. The lists are static because Stroke keeps a
    // pointer to the one returned.
    static const std::vector<int> none;
    static const std::vector<int> dash = {18, 6};
    static const std::vector<int> dot = {3, 3};
    static const std::vector<int> dashDot = {9, 6, 3, 6};
    static const std::vector<int> dashDotDot = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return none;
    }
}

// Collects the pixels of one pen stroke. strokeFor sets it up, segment is called in drawing order,
// as phase carries the dash position from one to the next, and region turns the gathered rows into
// the result.
struct Stroke {
    int width = 1; // device pixels
    const std::vector<int>* dashes = nullptr; // styled pens of one pixel only
    int64_t phase = 0; // position along the dash pattern
    // Pixels whose square lies outside these surface bounds are left out: they could not be
    // painted, and long lines far off the surface would otherwise cost a step per pixel.
    RECT bounds = kNoClip;
    std::vector<std::pair<int, Span>> rows; // a span of a row each

    bool dashOnAt(int64_t position) const
    {
        if (!dashes || dashes->empty())
            return true;
        int64_t total = 0;
        for (int d : *dashes)
            total += d;
        // For the lengths 18 and 6, position 20 passes the first length with 2 left over and lands
        // in the second, so it is off; position 24 wraps to 0 and is on.
        int64_t at = position % total;
        for (size_t i = 0; i < dashes->size(); ++i) {
            if (at < (*dashes)[i])
                return i % 2 == 0;
            at -= (*dashes)[i];
        }
        return true;
    }

    void segment(POINT a, POINT b, bool includeLast)
    {
        // The pen is a square whose corner lies lo pixels before the line: width 3 covers p-1 to
        // p+1, width 4 covers p-2 to p+1. The reach below follows from this: with width 3 and a
        // left bound of 0, pixel -1 still touches column 0.
        const int lo = width / 2;
        // The pixels whose pen square can reach the bounds.
        const RECT reach{
            static_cast<LONG>(std::max<int64_t>(int64_t{bounds.left} - width + lo + 1, INT_MIN / 2)),
            static_cast<LONG>(std::max<int64_t>(int64_t{bounds.top} - width + lo + 1, INT_MIN / 2)),
            static_cast<LONG>(std::min<int64_t>(int64_t{bounds.right} + lo, INT_MAX / 2)),
            static_cast<LONG>(std::min<int64_t>(int64_t{bounds.bottom} + lo, INT_MAX / 2))};
        if ((!dashes || dashes->empty()) && (a.x == b.x || a.y == b.y)) {
            // A solid straight segment covers one rectangle: its pen squares go in row by row,
            // not pixel by pixel.
            POINT first{};
            POINT last{};
            bool any = false;
            // The count returned covers unvisited pixels as well, so phase stays true to the whole
            // line.
            phase += walkLine(a, b, includeLast, reach, [&](int64_t, POINT p) {
                if (!any)
                    first = p;
                last = p;
                any = true;
            });
            if (!any)
                return;
            // The line may run either way, hence the min and max. Pixels 2 to 6 on row 5 with
            // width 3 give columns 1 to 8 and rows 4 to 7, ends exclusive.
            const int x0 = std::min(first.x, last.x) - lo;
            const int x1 = std::max(first.x, last.x) - lo + width;
            const int y0 = std::min(first.y, last.y) - lo;
            const int y1 = std::max(first.y, last.y) - lo + width;
            for (int y = y0; y < y1; ++y)
                rows.push_back({y, Span{x0, x1}});
            return;
        }
        // The index restarts with each segment, so the phase at its start is added to find the
        // place in the pattern.
        const int64_t start = phase;
        phase += walkLine(a, b, includeLast, reach, [&](int64_t index, POINT p) {
            if (!dashOnAt(start + index))
                return;
            const int x0 = p.x - lo;
            const int y0 = p.y - lo;
            if (x0 >= bounds.right || y0 >= bounds.bottom || x0 + width <= bounds.left
                || y0 + width <= bounds.top)
                return;
            for (int dy = 0; dy < width; ++dy)
                rows.push_back({y0 + dy, Span{x0, x0 + width}});
        });
    }

    Region region()
    {
        if (rows.empty())
            return {};
        // fromSortedRowSpans needs this order. Pen squares overlap heavily, and merging them into
        // one region means a pixel is painted once per stroke.
        std::sort(rows.begin(), rows.end(), [](const auto& p, const auto& q) {
            return p.first != q.first ? p.first < q.first : p.second.x0 < q.second.x0;
        });
        return Region::fromSortedRowSpans(rows);
    }
};

// Without a pen this gives a plain one-pixel stroke, so callers ask hasPen before they paint with
// it.
Stroke strokeFor(const DeviceContext& dc)
{
    Stroke s;
    const Pen* pen = dc.state.pen.get();
    if (!pen)
        return s;
    // A pen wider than twice the surface covers all of it anyway.
    const int widest = dc.surface ? 2 * std::max(dc.surface->width(), dc.surface->height()) + 2 : 1;
    // A pen width of 0 becomes 1 pixel. On a surface of 100 by 50 the upper limit is 202.
    s.width = std::clamp(dc.lengthToDevice(pen->width, false), 1, widest);
    // Styles apply to one-pixel pens; wider ones draw solid.
    if (s.width == 1)
        s.dashes = &dashPattern(pen->style);
    // Limits the work to the box of what can be painted now, so the stroke must be made after the
    // clip is final.
    s.bounds = dc.effectiveClip().box();
    return s;
}

bool hasPen(const DeviceContext& dc)
{
    return dc.state.pen && dc.state.pen->style != PS_NULL;
}

// The whole outline goes down in one call, so a raster operation such as XOR meets each of its
// pixels once.
void paintPen(DeviceContext& dc, const Region& r)
{
    paintRegion(dc, r, penPaint(dc, dc.state.pen.get()), dc.state.rop2);
}

void paintBrush(DeviceContext& dc, const Region& r)
{
    paintRegion(dc, r, brushPaint(dc, dc.state.brush.get()), dc.state.rop2);
}

std::vector<POINT> toSurface(const DeviceContext& dc, const POINT* points, size_t count)
{
    std::vector<POINT> result(count);
    for (size_t i = 0; i < count; ++i)
        result[i] = dc.toSurface(points[i].x, points[i].y);
    return result;
}

Region strokePolyline(const DeviceContext& dc, const std::vector<POINT>& pts, bool closed, bool includeLast)
{
    Stroke stroke = strokeFor(dc);
    // Each segment leaves out its last pixel because the next one starts there; counting it twice
    // would shift the dashes by one at each corner.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        stroke.segment(pts[i], pts[i + 1], false);
    if (closed && pts.size() > 1)
        stroke.segment(pts.back(), pts.front(), false);
    else if (includeLast && !pts.empty())
        stroke.segment(pts.back(), pts.back(), true);
    return stroke.region();
}

// A shape inscribed in a box, its rows cut to a clip box.
using ShapeFn = std::function<Region(int, int, int, int, const RECT&)>;

// Fills and outlines a shape inscribed in a box of surface pixels. The pen's outline lies
// around the box's edge (inside it for PS_INSIDEFRAME and one-pixel pens), the brush fills
// the rest; each pixel is painted once, so XOR drawing undoes itself.
void drawClosedShape(DeviceContext& dc, RECT box, const ShapeFn& shape, bool styledRectangle)
{
    const RECT clip = dc.effectiveClip().box();
    if (!hasPen(dc)) {
        // Without a pen the shape is one pixel smaller.
        paintBrush(dc, shape(box.left, box.top, box.right - 1, box.bottom - 1, clip));
        return;
    }
    Stroke stroke = strokeFor(dc);
    const int w = stroke.width;
    RECT outer = box;
    if (w > 1 && dc.state.pen->style != PS_INSIDEFRAME) {
        // Centres the pen on the edge pixels. For a box from 10 to 20 and width 3, outer runs from
        // 9 to 21 and inner from 12 to 18, so the left side covers columns 9 to 11 around column
        // 10.
        outer = {box.left - w / 2, box.top - w / 2, box.right + (w - 1) / 2, box.bottom + (w - 1) / 2};
    }
    const Region outerShape = shape(outer.left, outer.top, outer.right, outer.bottom, clip);
    const Region inner = shape(outer.left + w, outer.top + w, outer.right - w, outer.bottom - w, clip);
    Region outline = outerShape.subtracted(inner);
    if (styledRectangle && stroke.dashes && !stroke.dashes->empty()) {
        // The corners are pixel positions, so the exclusive right and bottom edges step back by
        // one. Dashes exist for one-pixel pens alone, and their gaps lie outside inner, so the
        // brush does not fill them.
        const std::vector<POINT> corners = {{box.left, box.top}, {box.right - 1, box.top},
            {box.right - 1, box.bottom - 1}, {box.left, box.bottom - 1}};
        outline = strokePolyline(dc, corners, true, false);
    }
    paintBrush(dc, inner.subtracted(outline));
    paintPen(dc, outline);
}

RECT boxOf(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    return surfaceRect(dc, left, top, right, bottom);
}

// Tests pixel by pixel, so the cost grows with the region's area; callers cut the region to the
// visible part first.
Region filterPixels(const Region& region, const std::function<bool(int, int)>& keep)
{
    if (region.empty())
        return {};
    const RECT box = region.box();
    std::vector<std::vector<Span>> rows(static_cast<size_t>(box.bottom - box.top));
    for (const Band& band : region.bands())
        for (int y = band.y0; y < band.y1; ++y)
            for (const Span& s : band.spans)
                for (int x = s.x0; x < s.x1; ++x)
                    if (keep(x, y))
                        rows[static_cast<size_t>(y - box.top)].push_back({x, x + 1});
    return Region::fromRows(box.top, rows);
}

enum class ArcKind { Arc, Pie, Chord };

// Shared by the arc, pie and chord calls. The two points give directions from the centre and need
// not lie on the ellipse. The sweep runs counterclockwise from the first to the second.
BOOL drawArc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    const RECT box = boxOf(*dc, left, top, right, bottom);
    // A box under two pixels wide or high draws nothing, yet counts as success.
    if (box.right - box.left < 2 || box.bottom - box.top < 2)
        return TRUE;
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0;
    const double ry = (box.bottom - box.top) / 2.0;
    const POINT s = dc->toSurface(xs, ys);
    const POINT e = dc->toSurface(xe, ye);
    // Rows grow downwards, so y is negated to make angles grow counterclockwise as seen on the
    // surface.
    const double a0 = std::atan2(-(s.y - cy), s.x - cx);
    const double a1 = std::atan2(-(e.y - cy), e.x - cx);
    // The difference may be negative, and fmod keeps the sign, so whole turns are added first.
    // From a quarter turn back to 0 gives three quarters of a turn. Equal directions give 0, which
    // stands for the full ellipse.
    double span = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
    if (span == 0)
        span = 2 * kPi;
    auto inSweep = [&](int x, int y) {
        // Takes the angle of the pixel's centre and measures it from the start direction, so the
        // test also works across the jump of atan2 at half a turn.
        const double a = std::atan2(-(y + 0.5 - cy), x + 0.5 - cx);
        return std::fmod(a - a0 + 4 * kPi, 2 * kPi) <= span;
    };
    auto onEllipse = [&](double angle) {
        const double c = std::cos(angle);
        const double sn = std::sin(angle);
        // The distance from the centre at which the ray meets the ellipse: with radii 10 and 5 it
        // is 10 along the row and 5 straight up.
        const double k = 1.0 / std::sqrt((c / rx) * (c / rx) + (sn / ry) * (sn / ry));
        return POINT{static_cast<LONG>(std::floor(cx + k * c)), static_cast<LONG>(std::floor(cy - k * sn))};
    };
    const POINT p0 = onEllipse(a0);
    const POINT p1 = onEllipse(a0 + span);
    const POINT centre{static_cast<LONG>(std::floor(cx)), static_cast<LONG>(std::floor(cy))};

    Stroke stroke = strokeFor(*dc);
    // A width of 0 makes inner equal to outer, so without a pen the fill reaches the ellipse's
    // edge.
    const int w = hasPen(*dc) ? stroke.width : 0;
    // Only pixels that can be painted are tested against the sweep: the shape may be far
    // larger than the surface.
    const Region visible = dc->effectiveClip();
    const RECT clip = visible.box();
    const Region outer = ellipseRegion(box.left, box.top, box.right, box.bottom, clip).intersected(visible);
    const Region inner
        = ellipseRegion(box.left + w, box.top + w, box.right - w, box.bottom - w, clip).intersected(visible);
    Region outline;
    if (w > 0)
        outline = filterPixels(outer.subtracted(inner), inSweep);
    Region fill;
    if (kind == ArcKind::Pie) {
        // The wedge is the part of the inner ellipse within the sweep; its two straight sides are
        // stroked from the arc's end through the centre to its start, with the last pixel included
        // so that the outline closes.
        fill = filterPixels(inner, inSweep);
        if (w > 0)
            outline = outline.united(strokePolyline(*dc, {p1, centre, p0}, false, true));
    } else if (kind == ArcKind::Chord) {
        // The side of the chord on which the arc's middle lies.
        const POINT mid = onEllipse(a0 + span / 2);
        // The sign of this cross product tells the side of the line from p0 to p1. With p0 at
        // (0,0), p1 at (10,0) and mid at (5,-5) it is -50, so pixels above the chord, also
        // negative, are kept.
        const double side = double(p1.x - p0.x) * (mid.y - p0.y) - double(p1.y - p0.y) * (mid.x - p0.x);
        fill = filterPixels(inner, [&](int x, int y) {
            const double v = double(p1.x - p0.x) * (y - p0.y) - double(p1.y - p0.y) * (x - p0.x);
            // Pixels on the chord give 0 and are kept. If p0 and p1 are the same pixel, v and side
            // are both 0 and the whole inner ellipse is filled. Past half a turn, a pixel within
            // the sweep is kept on either side.
            return span > kPi ? (v * side >= 0 || inSweep(x, y)) : v * side >= 0;
        });
        if (w > 0)
            outline = outline.united(strokePolyline(*dc, {p1, p0}, false, true));
    }
    if (kind != ArcKind::Arc)
        paintBrush(*dc, fill.subtracted(outline));
    if (w > 0)
        paintPen(*dc, outline);
    return TRUE;
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    // The old position is handed out before it is overwritten.
    if (previous)
        *previous = dc->state.position;
    dc->state.position = {x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position)
{
    auto dc = findDC(hdc);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    if (hasPen(*dc)) {
        const std::vector<POINT> pts
            = {dc->toSurface(dc->state.position.x, dc->state.position.y), dc->toSurface(x, y)};
        // The end pixel is left out, so a following LineTo can start on it.
        paintPen(*dc, strokePolyline(*dc, pts, false, false));
    }
    // The position moves even when there is no pen to draw with.
    dc->state.position = {x, y};
    return TRUE;
}

// Neither uses nor moves the current position, unlike PolylineTo.
BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    auto dc = findDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    if (hasPen(*dc))
        paintPen(*dc, strokePolyline(*dc, toSurface(*dc, points, static_cast<size_t>(count)), false, false));
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count)
{
    auto dc = findDC(hdc);
    if (!dc || !points)
        return FALSE;
    // The line starts at the current position, so one point is enough to draw. With a count of 0
    // nothing is stroked and the position stays.
    std::vector<POINT> logical = {dc->state.position};
    logical.insert(logical.end(), points, points + count);
    if (hasPen(*dc))
        paintPen(*dc, strokePolyline(*dc, toSurface(*dc, logical.data(), logical.size()), false, false));
    if (count)
        dc->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    auto dc = findDC(hdc);
    if (!dc || !points || !counts)
        return FALSE;
    size_t at = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        // Each polyline is stroked and painted on its own: dashes start afresh, and where two of
        // them cross, the raster operation applies twice. Lists of fewer than two points are not
        // drawn, but their points are still stepped over.
        if (counts[i] >= 2 && hasPen(*dc))
            paintPen(*dc, strokePolyline(*dc, toSurface(*dc, points + at, counts[i]), false, false));
        at += counts[i];
    }
    return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons)
{
    auto dc = findDC(hdc);
    if (!dc || !points || !counts || polygons <= 0)
        return FALSE;
    std::vector<std::vector<POINT>> shapes;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // Painting starts after this loop, so a count that is too small fails the call with
        // nothing drawn.
        if (counts[i] < 2)
            return FALSE;
        shapes.push_back(toSurface(*dc, points + at, static_cast<size_t>(counts[i])));
        at += static_cast<size_t>(counts[i]);
    }
    // The outlines are united before painting, so pixels shared by neighbouring polygons are
    // painted once. Without a pen the outline stays empty and the fill keeps its edge pixels.
    Region outline;
    if (hasPen(*dc))
        for (const auto& shape : shapes)
            outline = outline.united(strokePolyline(*dc, shape, true, false));
    paintBrush(
        *dc, polygonRegion(shapes, dc->state.polyFillMode, dc->effectiveClip().box()).subtracted(outline));
    paintPen(*dc, outline);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    // The count parameter itself serves as the list of one count.
    return PolyPolygon(hdc, points, &count, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    // The last argument lets a styled one-pixel pen dash the border; the rounded shapes pass false
    // and get a solid one.
    drawClosedShape(
        *dc, boxOf(*dc, left, top, right, bottom),
        [](int l, int t, int r, int b, const RECT&) { return Region::fromRect(l, t, r, b); }, true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    // The corner size is scaled once and used for both the outer and the inner box, where
    // roundRectRegion caps it to the box at hand.
    const int w = dc->lengthToDevice(width, false);
    const int h = dc->lengthToDevice(height, true);
    drawClosedShape(
        *dc, boxOf(*dc, left, top, right, bottom),
        [w, h](
            int l, int t, int r, int b, const RECT& clip) { return roundRectRegion(l, t, r, b, w, h, clip); },
        false);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    drawClosedShape(
        *dc, boxOf(*dc, left, top, right, bottom),
        [](int l, int t, int r, int b, const RECT& clip) { return ellipseRegion(l, t, r, b, clip); }, false);
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    // Strokes the curve alone; the brush is not used for this kind.
    return drawArc(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return drawArc(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return drawArc(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}
