#pragma once

// A set of pixels as horizontal bands, each a run of rows sharing the same sorted, disjoint
// spans of columns. Bands never overlap, are sorted from the top, and neighbouring bands with
// the same spans are merged, so equal sets have equal representations.

#include "platform/wintypes.h"

#include <utility>
#include <vector>

namespace platform::gdi {

struct Span {
    int x0 = 0; // first column
    int x1 = 0; // one past the last column
    bool operator==(const Span&) const = default;
};

struct Band {
    int y0 = 0;
    int y1 = 0;
    std::vector<Span> spans;
};

enum class RegionOp { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

class Region {
public:
    Region() = default;
    static Region fromRect(int left, int top, int right, int bottom);
    static Region fromRect(const RECT& r) { return fromRect(r.left, r.top, r.right, r.bottom); }
    // One list of spans per row, starting at row top; spans may be unsorted or overlap.
    static Region fromRows(int top, const std::vector<std::vector<Span>>& rows);
    // Spans tagged with their rows, sorted by row and then by first column; spans may overlap.
    static Region fromSortedRowSpans(const std::vector<std::pair<int, Span>>& rows);

    bool empty() const { return m_bands.empty(); }
    RECT box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    const std::vector<Band>& bands() const { return m_bands; }
    std::vector<RECT> rects() const;

    static Region combine(const Region& a, const Region& b, RegionOp op);
    Region intersected(const Region& other) const { return combine(*this, other, RegionOp::And); }
    Region united(const Region& other) const { return combine(*this, other, RegionOp::Or); }
    Region subtracted(const Region& other) const { return combine(*this, other, RegionOp::Diff); }
    Region intersectedWithRect(int left, int top, int right, int bottom) const
    {
        return intersected(fromRect(left, top, right, bottom));
    }

    void offset(int dx, int dy);
    bool contains(int x, int y) const;
    bool intersectsRect(const RECT& r) const;
    bool operator==(const Region& other) const;

private:
    void appendBand(int y0, int y1, std::vector<Span> spans);
    // The part inside rows top to bottom and the columns of one span.
    Region cutTo(int top, int bottom, Span columns) const;
    std::vector<Band> m_bands;
};

} // namespace platform::gdi
