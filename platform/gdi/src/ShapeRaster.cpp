#include "ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::gdi {

namespace {

// Keeps shapes from big coordinates from making huge row lists.
constexpr int kMaxRows = 1 << 16;

int roundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

Region ellipseRegion(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (w <= 0 || h <= 0 || h > kMaxRows || w > kMaxRows)
        return {};
    const double cx = left + w / 2.0;
    const double cy = top + h / 2.0;
    const double a = w / 2.0;
    const double b = h / 2.0;
    std::vector<std::vector<Span>> rows(static_cast<size_t>(h));
    for (int64_t i = 0; i < h; ++i) {
        const double dy = (top + i + 0.5 - cy) / b;
        const double t = 1.0 - dy * dy;
        if (t < 0)
            continue;
        const double dx = a * std::sqrt(t);
        const int x0 = roundHalfUp(cx - dx);
        const int x1 = roundHalfUp(cx + dx);
        if (x1 > x0)
            rows[static_cast<size_t>(i)].push_back({x0, x1});
    }
    return Region::fromRows(top, rows);
}

Region roundRectRegion(int left, int top, int right, int bottom, int width, int height)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (w <= 0 || h <= 0 || h > kMaxRows || w > kMaxRows)
        return {};
    const double rx = std::min<double>(std::llabs(int64_t{width}), static_cast<double>(w)) / 2.0;
    const double ry = std::min<double>(std::llabs(int64_t{height}), static_cast<double>(h)) / 2.0;
    if (rx < 0.5 || ry < 0.5)
        return Region::fromRect(left, top, right, bottom);
    std::vector<std::vector<Span>> rows(static_cast<size_t>(h));
    for (int64_t i = 0; i < h; ++i) {
        const double yc = top + i + 0.5;
        double dy = 0;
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
            rows[static_cast<size_t>(i)].push_back({x0, x1});
    }
    return Region::fromRows(top, rows);
}

Region polygonRegion(const std::vector<std::vector<POINT>>& polygons, int fillMode)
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
            const POINT b = poly[(i + 1) % poly.size()];
            minY = std::min<int64_t>(minY, a.y);
            maxY = std::max<int64_t>(maxY, a.y);
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back({double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
    }
    if (edges.empty() || maxY - minY > kMaxRows)
        return {};
    const int top = static_cast<int>(minY);
    std::vector<std::vector<Span>> rows(static_cast<size_t>(maxY - minY));
    std::vector<std::pair<double, int>> crossings;
    for (int64_t y = minY; y < maxY; ++y) {
        const double yc = static_cast<double>(y) + 0.5;
        crossings.clear();
        for (const Edge& e : edges) {
            if (yc < e.y0 || yc >= e.y1)
                continue;
            const double x = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
            crossings.push_back({x, e.direction});
        }
        std::sort(crossings.begin(), crossings.end());
        auto& row = rows[static_cast<size_t>(y - minY)];
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            const bool in = fillMode == 2 /* WINDING */ ? winding != 0 : (i % 2) == 0;
            if (!in)
                continue;
            const int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
            const int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
            if (x1 > x0)
                row.push_back({x0, x1});
        }
    }
    return Region::fromRows(top, rows);
}

void linePixels(POINT a, POINT b, bool includeLast, std::vector<POINT>& out)
{
    int64_t x = a.x;
    int64_t y = a.y;
    const int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x);
    const int64_t dy = -std::llabs(static_cast<int64_t>(b.y) - a.y);
    if (dx > kMaxRows * 16 || -dy > kMaxRows * 16)
        return;
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int64_t err = dx + dy;
    while (true) {
        const bool last = x == b.x && y == b.y;
        if (last && !includeLast)
            break;
        out.push_back({static_cast<LONG>(x), static_cast<LONG>(y)});
        if (last)
            break;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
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
        if (!row.empty() && row.back().x1 >= p.x)
            row.back().x1 = std::max(row.back().x1, p.x + 1);
        else
            row.push_back({p.x, p.x + 1});
    }
    return Region::fromRows(top, rows);
}

} // namespace platform::gdi
