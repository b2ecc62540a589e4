/*
 * Implements regions as lists of horizontal bands, each a range of rows sharing one list of column
 * spans, with exclusive ends. Bands run top to bottom without overlap, and the spans in a band run
 * left to right with gaps between them; the queries and the sweeps in combine depend on that
 * order. Row builders, combine and cutTo add their results through appendBand, which drops empty
 * bands and joins equal neighbours. Coordinates are limited on entry in fromRect and after each
 * move in offset.
 */
#include "Region.h"

#include "platform/gdiconstants.h"

#include <algorithm>
#include <climits>

namespace platform::gdi {

namespace {

// Region coordinates stay where sums of two cannot overflow, far outside any surface.
int limited(int64_t v)
{
    constexpr int64_t kLimit = int64_t{1} << 28;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Accepts spans in any order and returns them sorted, with overlapping or touching ones joined:
// {5,8}, {1,3}, {3,6} become {1,8}. The std::max matters when a span lies inside the one before
// it, as {2,4} does in {0,10}.
std::vector<Span> normalized(std::vector<Span> spans)
{
    spans.erase(
        std::remove_if(spans.begin(), spans.end(), [](const Span& s) { return s.x1 <= s.x0; }), spans.end());
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        if (!merged.empty() && s.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, s.x1);
        else
            merged.push_back(s);
    }
    return merged;
}

bool inside(bool a, bool b, RegionOp op)
{
    switch (op) {
    case RegionOp::And:
        return a && b;
    case RegionOp::Or:
        return a || b;
    case RegionOp::Xor:
        return a != b;
    case RegionOp::Diff:
        return a && !b;
    case RegionOp::Copy:
        return a;
    }
    return false;
}

// Between two neighbouring edges membership in a and in b cannot change, so testing the left edge
// decides the whole piece. {0,10} Diff {4,6} has edges 0, 4, 6, 10 and gives {0,4} and {6,10}.
// Both inputs must be sorted and disjoint, because ia and ib only move forward.
std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op)
{
    std::vector<int> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    for (const Span& s : b) {
        edges.push_back(s.x0);
        edges.push_back(s.x1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> result;
    size_t ia = 0;
    size_t ib = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x = edges[i];
        while (ia < a.size() && a[ia].x1 <= x)
            ++ia;
        while (ib < b.size() && b[ib].x1 <= x)
            ++ib;
        const bool inA = ia < a.size() && a[ia].x0 <= x;
        const bool inB = ib < b.size() && b[ib].x0 <= x;
        if (inside(inA, inB, op)) {
            // Joins pieces that touch, so {0,5} Or {5,9} gives the single span {0,9}.
            if (!result.empty() && result.back().x1 == x)
                result.back().x1 = edges[i + 1];
            else
                result.push_back({x, edges[i + 1]});
        }
    }
    return result;
}

// The cursor belongs to the caller and only advances, so successive calls must ask for increasing
// y. Returns null where y falls in a gap between bands or past the last one.
const std::vector<Span>* spansAt(const std::vector<Band>& bands, size_t& cursor, int y)
{
    while (cursor < bands.size() && bands[cursor].y1 <= y)
        ++cursor;
    if (cursor < bands.size() && bands[cursor].y0 <= y)
        return &bands[cursor].spans;
    return nullptr;
}

} // namespace

// Corners may come in any order. A rectangle without width or height gives an empty region, not a
// band with nothing in it.
Region Region::fromRect(int left, int top, int right, int bottom)
{
    left = limited(left);
    top = limited(top);
    right = limited(right);
    bottom = limited(bottom);
    Region r;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left < right && top < bottom)
        r.m_bands.push_back({top, bottom, {{left, right}}});
    return r;
}

// rows[i] describes the single row top + i, its spans in any order. An empty row leaves a gap,
// since appendBand drops it.
Region Region::fromRows(int top, const std::vector<std::vector<Span>>& rows)
{
    Region r;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = top + static_cast<int>(i);
        r.appendBand(y, y + 1, normalized(rows[i]));
    }
    return r;
}

// The input must be sorted by row and then by left edge: nothing is sorted here, and the merging
// looks only at the last span. The row buffer is reused, so its storage serves row after row.
Region Region::fromSortedRowSpans(const std::vector<std::pair<int, Span>>& rows)
{
    Region r;
    std::vector<Span> row;
    for (size_t i = 0; i < rows.size();) {
        const int y = rows[i].first;
        row.clear();
        for (; i < rows.size() && rows[i].first == y; ++i) {
            const Span& s = rows[i].second;
            if (s.x1 <= s.x0)
                continue;
            if (!row.empty() && s.x0 <= row.back().x1)
                row.back().x1 = std::max(row.back().x1, s.x1);
            else
                row.push_back(s);
        }
        // A row like the one above only lengthens its band; only a new band keeps a copy.
        if (!r.m_bands.empty() && r.m_bands.back().y1 == y && r.m_bands.back().spans == row)
            r.m_bands.back().y1 = y + 1;
        else
            r.appendBand(y, y + 1, row);
    }
    return r;
}

// Must be called from top to bottom with sorted, disjoint spans; only the last band is compared.
// Rows 3 to 4 and 4 to 5 with equal spans become one band 3 to 5.
void Region::appendBand(int y0, int y1, std::vector<Span> spans)
{
    if (spans.empty() || y1 <= y0)
        return;
    if (!m_bands.empty() && m_bands.back().y1 == y0 && m_bands.back().spans == spans) {
        m_bands.back().y1 = y1;
        return;
    }
    m_bands.push_back({y0, y1, std::move(spans)});
}

RECT Region::box() const
{
    if (m_bands.empty())
        return RECT{};
    // The order of bands gives top and bottom directly, but any band may reach furthest sideways,
    // so all are scanned. front() and back() rely on no stored band having an empty span list.
    RECT r{INT_MAX, m_bands.front().y0, INT_MIN, m_bands.back().y1};
    for (const Band& b : m_bands) {
        r.left = std::min(r.left, b.spans.front().x0);
        r.right = std::max(r.right, b.spans.back().x1);
    }
    return r;
}

int Region::kind() const
{
    if (m_bands.empty())
        return NULLREGION;
    // Works because equal neighbouring rows are merged: a rectangle built row by row still ends up
    // as one band with one span.
    if (m_bands.size() == 1 && m_bands.front().spans.size() == 1)
        return SIMPLEREGION;
    return COMPLEXREGION;
}

std::vector<RECT> Region::rects() const
{
    std::vector<RECT> result;
    for (const Band& b : m_bands)
        for (const Span& s : b.spans)
            result.push_back({s.x0, b.y0, s.x1, b.y1});
    return result;
}

Region Region::combine(const Region& a, const Region& b, RegionOp op)
{
    if (op == RegionOp::Copy)
        return a;
    if (op == RegionOp::And && (a.empty() || b.empty()))
        return {};
    // Most drawing is clipped by a plain rectangle: cut to it band by band.
    if (op == RegionOp::And && b.kind() == SIMPLEREGION)
        return a.cutTo(b.m_bands.front().y0, b.m_bands.front().y1, b.m_bands.front().spans.front());
    if (op == RegionOp::And && a.kind() == SIMPLEREGION)
        return b.cutTo(a.m_bands.front().y0, a.m_bands.front().y1, a.m_bands.front().spans.front());
    // The same sweep as in combineSpans, now over rows: within a strip between neighbouring y
    // edges neither region changes, so one call settles it. Rows 0 to 10 and 5 to 15 give the
    // strips 0 to 5, 5 to 10 and 10 to 15.
    std::vector<int> ys;
    for (const Band& band : a.m_bands) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    for (const Band& band : b.m_bands) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region result;
    static const std::vector<Span> none;
    size_t ca = 0;
    size_t cb = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const std::vector<Span>* sa = spansAt(a.m_bands, ca, ys[i]);
        const std::vector<Span>* sb = spansAt(b.m_bands, cb, ys[i]);
        // No operation sets pixels that lie in neither region, so the strip stays a gap.
        if (!sa && !sb)
            continue;
        result.appendBand(ys[i], ys[i + 1], combineSpans(sa ? *sa : none, sb ? *sb : none, op));
    }
    return result;
}

Region Region::cutTo(int top, int bottom, Span columns) const
{
    Region result;
    for (const Band& band : m_bands) {
        const int y0 = std::max(band.y0, top);
        const int y1 = std::min(band.y1, bottom);
        if (y1 <= y0)
            continue;
        std::vector<Span> spans;
        for (const Span& s : band.spans) {
            const Span cut{std::max(s.x0, columns.x0), std::min(s.x1, columns.x1)};
            if (cut.x0 < cut.x1)
                spans.push_back(cut);
        }
        // Bands that differed only outside the columns can become equal here and merge: {0,10}
        // above {0,20}, cut to columns 0 to 8, is one band of {0,8}. A band left without spans is
        // dropped.
        result.appendBand(y0, y1, std::move(spans));
    }
    return result;
}

void Region::offset(int dx, int dy)
{
    for (Band& b : m_bands) {
        // The sum is made in 64 bits, so a large offset cannot overflow before it is limited.
        b.y0 = limited(int64_t{b.y0} + dy);
        b.y1 = limited(int64_t{b.y1} + dy);
        for (Span& s : b.spans) {
            s.x0 = limited(int64_t{s.x0} + dx);
            s.x1 = limited(int64_t{s.x1} + dx);
        }
        // Moved against the limit, a span or band may have lost its width.
        std::erase_if(b.spans, [](const Span& s) { return s.x1 <= s.x0; });
    }
    // Has to follow the span cleanup, which may leave a band with no spans; box() would then call
    // front() on an empty list.
    std::erase_if(m_bands, [](const Band& b) { return b.y1 <= b.y0 || b.spans.empty(); });
}

bool Region::contains(int x, int y) const
{
    for (const Band& b : m_bands) {
        // Bands are in order, so a row above this band lies in a gap and no later band can hold
        // it.
        if (y < b.y0)
            return false;
        if (y >= b.y1)
            continue;
        for (const Span& s : b.spans)
            if (x >= s.x0 && x < s.x1)
                return true;
        // Bands do not overlap, so once the band covering y has been searched no other can match.
        return false;
    }
    return false;
}

// An empty or reversed rectangle intersects nothing. Sharing an edge does not count either: a span
// ending at 5 misses a rectangle whose left is 5.
bool Region::intersectsRect(const RECT& r) const
{
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    for (const Band& b : m_bands) {
        if (b.y1 <= r.top || b.y0 >= r.bottom)
            continue;
        for (const Span& s : b.spans)
            if (s.x0 < r.right && s.x1 > r.left)
                return true;
    }
    return false;
}

// Compares the stored bands, not the pixels, so it relies on equal shapes being split into bands
// and spans in the same way.
bool Region::operator==(const Region& other) const
{
    if (m_bands.size() != other.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band& a = m_bands[i];
        const Band& b = other.m_bands[i];
        if (a.y0 != b.y0 || a.y1 != b.y1 || a.spans != b.spans)
            return false;
    }
    return true;
}

} // namespace platform::gdi
