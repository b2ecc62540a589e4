/*
 * Turns shapes into the pixels they cover. The filled shapes are sampled at the centre of each
 * visible row, y + 0.5, which gives spans that Region::fromRows joins into a region. Row lists
 * hold just the rows inside the clip box, so a row's index is counted from the first visible row
 * and the same offset is added back at the end. Lines work differently: walkLine reports single
 * pixels to a callback, and pixelRegion gathers loose pixels into spans.
 */
#include "ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gdi {

namespace {

// Keeps shapes from big coordinates from making huge row lists.
constexpr int kMaxRows = 1 << 16;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2. A shape therefore keeps its
// outline when it is moved across zero.
int roundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

struct RowRange {
    int64_t begin = 0; // rows counted from the shape's top
    int64_t end = 0;
};

// The rows of a shape of the given height starting at top that fall inside the clip box.
RowRange visibleRows(int64_t top, int64_t height, const RECT& clip)
{
    // For top 10, height 20 and a clip from 15 to 100 this gives rows 5 to 20. The end is clamped
    // from begin upwards, so a shape outside the clip gives an empty range, not a negative size.
    const int64_t begin = std::clamp<int64_t>(int64_t{clip.top} - top, 0, height);
    const int64_t end = std::clamp<int64_t>(int64_t{clip.bottom} - top, begin, height);
    return {begin, end};
}

} // namespace

Region ellipseRegion(int left, int top, int right, int bottom, const RECT& clip)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    // Checked before any row list is allocated; a shape that is flat or larger than the limit
    // gives an empty region.
    if (w <= 0 || h <= 0 || h > kMaxRows || w > kMaxRows)
        return {};
    const double cx = left + w / 2.0;
    const double cy = top + h / 2.0;
    const double a = w / 2.0;
    const double b = h / 2.0;
    const RowRange visible = visibleRows(top, h, clip);
    std::vector<std::vector<Span>> rows(static_cast<size_t>(visible.end - visible.begin));
    for (int64_t i = visible.begin; i < visible.end; ++i) {
        // The row centre's distance from the middle, scaled so that the ellipse's top and bottom
        // lie at -1 and 1. In a box of 4 by 4, row 0 has dy -0.75, so dx is about 1.32 and the
        // span is columns 1 to 3, the end exclusive.
        const double dy = (top + i + 0.5 - cy) / b;
        const double t = 1.0 - dy * dy;
        if (t < 0)
            continue;
        const double dx = a * std::sqrt(t);
        const int x0 = roundHalfUp(cx - dx);
        const int x1 = roundHalfUp(cx + dx);
        if (x1 > x0)
            rows[static_cast<size_t>(i - visible.begin)].push_back({x0, x1});
    }
    return Region::fromRows(static_cast<int>(top + visible.begin), rows);
}

Region roundRectRegion(int left, int top, int right, int bottom, int width, int height, const RECT& clip)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (w <= 0 || h <= 0 || h > kMaxRows || w > kMaxRows)
        return {};
    // The corner size is a full diameter, capped at the box: a width of 30 on a box 10 wide gives
    // a radius of 5. With both capped the shape is an ellipse.
    const double rx = std::min<double>(std::llabs(int64_t{width}), static_cast<double>(w)) / 2.0;
    const double ry = std::min<double>(std::llabs(int64_t{height}), static_cast<double>(h)) / 2.0;
    // Corners this small would not remove a pixel, and a zero radius would be divided by below.
    if (rx < 0.5 || ry < 0.5)
        return Region::fromRect(left, top, right, bottom);
    const RowRange visible = visibleRows(top, h, clip);
    std::vector<std::vector<Span>> rows(static_cast<size_t>(visible.end - visible.begin));
    for (int64_t i = visible.begin; i < visible.end; ++i) {
        const double yc = top + i + 0.5;
        double dy = 0;
        // dy is how far the row centre lies into a corner, as a fraction of the radius. It stays 0
        // between the corners, where the inset is then 0. With radii of 4, the first row has dy
        // 0.875 and is inset by about 2.06, so 2 pixels.
        if (yc < top + ry)
            dy = (top + ry - yc) / ry;
        else if (yc > bottom - ry)
            dy = (yc - (bottom - ry)) / ry;
        const double t = 1.0 - dy * dy;
        if (t < 0)
            continue;
        const double inset = rx - rx * std::sqrt(t);
        const int x0 = roundHalfUp(left + inset);
        const int x1 = roundHalfUp(right - inset);
        if (x1 > x0)
            rows[static_cast<size_t>(i - visible.begin)].push_back({x0, x1});
    }
    return Region::fromRows(static_cast<int>(top + visible.begin), rows);
}

Region polygonRegion(const std::vector<std::vector<POINT>>& polygons, int fillMode, const RECT& clip)
{
    struct Edge {
        double x0, y0, x1, y1;
        int direction;
    };
    std::vector<Edge> edges;
    int64_t minY = INT64_MAX;
    int64_t maxY = INT64_MIN;
    for (const auto& poly : polygons) {
        if (poly.size() < 2)
            continue;
        for (size_t i = 0; i < poly.size(); ++i) {
            const POINT a = poly[i];
            // The last point joins back to the first, so the caller need not repeat it.
            const POINT b = poly[(i + 1) % poly.size()];
            minY = std::min<int64_t>(minY, a.y);
            maxY = std::max<int64_t>(maxY, a.y);
            // A level edge cannot cross a row centre, but its height has already counted towards
            // the bounds.
            if (a.y == b.y)
                continue;
            // Edges are stored from top to bottom; direction remembers which way the polygon ran,
            // for the winding count.
            if (a.y < b.y)
                edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
    }
    // The empty test must come first: with no points seen, the subtraction of the starting bounds
    // would overflow.
    if (edges.empty() || maxY - minY > kMaxRows)
        return {};
    const RowRange visible = visibleRows(minY, maxY - minY, clip);
    const int64_t firstRow = minY + visible.begin;
    const int64_t endRow = minY + visible.end;
    std::vector<std::vector<Span>> rows(static_cast<size_t>(endRow - firstRow));
    std::vector<std::pair<double, int>> crossings;
    for (int64_t y = firstRow; y < endRow; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            // Vertices lie on whole numbers and yc on a half, so a row never passes through a
            // vertex. A closed polygon is therefore crossed an even number of times.
            if (yc < e.y0 || yc >= e.y1)
                continue;
            const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            crossings.push_back({x, e.direction});
        }
        std::sort(crossings.begin(), crossings.end());
        auto& row = rows[static_cast<size_t>(y - firstRow)];
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            // Decides the stretch between crossings i and i + 1. For two nested squares drawn the
            // same way the winding runs 1, 2, 1 or its negative, so WINDING fills the hole, while
            // ALTERNATE takes stretches 0 and 2 and leaves it open.
            const bool in = fillMode == 2 /* WINDING */ ? winding != 0 : (i % 2) == 0;
            if (!in)
                continue;
            // A pixel belongs to the stretch when its centre is at or after the left crossing and
            // before the right one. A crossing at 2.5 starts a span at column 2 and ends one
            // before it, so shapes sharing an edge neither overlap nor leave a gap.
            const int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
            const int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
            if (x1 > x0)
                row.push_back({x0, x1});
        }
    }
    return Region::fromRows(static_cast<int>(firstRow), rows);
}

// The answer counts the whole line even when no pixel is visited, so dash positions can be carried
// on. A line longer than the limit on either axis is dropped and counts 0.
int64_t walkLine(POINT a, POINT b, bool includeLast, const RECT& clip,
    const std::function<void(int64_t index, POINT pixel)>& visit)
{
    // The pixels are those of the classic error-term walk, which steps the major axis at every
    // pixel and the minor one when the error crosses half a pixel. Pixel k of the walk lies at
    // k along the major axis and floor((major + 2 * minor * k) / (2 * major)) along the minor
    // one, so the pixels inside the clip box are found without walking to them.
    const int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(b.y) - a.y);
    if (dx > kMaxRows * 16 || dy > kMaxRows * 16)
        return 0;
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    const int64_t count = major + (includeLast ? 1 : 0);
    if (count <= 0)
        return 0;
    auto at = [&](int64_t k) -> POINT {
        // From (0,0) to (4,2) the minor steps are 0, 1, 1, 2, 2. Offsets are counted from a, so
        // ties round away from it and the reversed line can cover other pixels. The zero case is a
        // single point with its last pixel included.
        const int64_t along = major == 0 ? 0 : (major + 2 * minor * k) / (2 * major);
        const int64_t x = xMajor ? k : along;
        const int64_t y = xMajor ? along : k;
        return {static_cast<LONG>(a.x + sx * x), static_cast<LONG>(a.y + sy * y)};
    };
    // Each coordinate moves one way along the line, so the indices whose pixel lies inside
    // the box on one axis form one run; both runs are found by bisection.
    auto inside = [&](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v < hi; };
    // Finds the first index for which reached holds, or hi if there is none. It relies on reached
    // changing from false to true at most once.
    auto firstWhere = [&](int64_t lo, int64_t hi, const std::function<bool(int64_t)>& reached) {
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (reached(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    int64_t begin = 0;
    int64_t end = count;
    // The second axis searches just the run left by the first; a line that misses the box ends
    // with begin equal to end.
    for (bool horizontal : {true, false}) {
        const int64_t lo = horizontal ? clip.left : clip.top;
        const int64_t hi = horizontal ? clip.right : clip.bottom;
        const int step = horizontal ? sx : sy;
        auto coordinate = [&](int64_t k) { return int64_t{horizontal ? at(k).x : at(k).y}; };
        // Past the box's near side, then past its far side, in the direction of travel.
        auto enteredAt = [&](int64_t k) { return step > 0 ? coordinate(k) >= lo : coordinate(k) < hi; };
        // Left here means departed, not the left side: travelling towards smaller coordinates, the
        // box is departed below lo.
        auto leftAt = [&](int64_t k) { return step > 0 ? coordinate(k) >= hi : coordinate(k) < lo; };
        begin = firstWhere(begin, end, enteredAt);
        end = firstWhere(begin, end, leftAt);
    }
    for (int64_t k = begin; k < end; ++k) {
        const POINT p = at(k);
        if (inside(p.x, clip.left, clip.right) && inside(p.y, clip.top, clip.bottom))
            visit(k, p);
    }
    return count;
}

Region pixelRegion(std::vector<POINT> pixels)
{
    if (pixels.empty())
        return {};
    std::sort(pixels.begin(), pixels.end(),
        [](const POINT& p, const POINT& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
    const int top = pixels.front().y;
    const int bottom = pixels.back().y;
    if (static_cast<int64_t>(bottom) - top > kMaxRows * 16)
        return {};
    std::vector<std::vector<Span>> rows(static_cast<size_t>(bottom - top + 1));
    for (const POINT& p : pixels) {
        auto& row = rows[static_cast<size_t>(p.y - top)];
        // Sorting makes duplicates and neighbours extend the last span: columns 3, 3, 4, 7 become
        // 3 to 5 and 7 to 8, ends exclusive.
        if (!row.empty() && row.back().x1 >= p.x)
            row.back().x1 = std::max(row.back().x1, p.x + 1);
        else
            row.push_back({p.x, p.x + 1});
    }
    return Region::fromRows(top, rows);
}

} // namespace platform::gdi
