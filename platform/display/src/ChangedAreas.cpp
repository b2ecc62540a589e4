/*
 * Gathers changed rectangles up to a fixed count, then trades exactness for a bounded list by
 * widening one already kept.
 */
#include "ChangedAreas.h"

#include "platform/user.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::display {

namespace {

int64_t areaOf(const RECT& r)
{
    // Widening the first factor makes the product 64-bit: 65536 by 65536 would overflow 32 bits.
    return static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
}

bool holds(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

} // namespace

void ChangedAreas::add(const RECT& part)
{
    if (IsRectEmpty(&part))
        return;
    for (const RECT& kept : m_parts)
        if (holds(kept, part))
            return;
    // Done before the size check, so a large part can free the places of those it covers.
    std::erase_if(m_parts, [&](const RECT& kept) { return holds(part, kept); });
    if (m_parts.size() < kMostKept) {
        m_parts.push_back(part);
        return;
    }
    size_t best = 0;
    int64_t leastGrowth = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < m_parts.size(); ++i) {
        RECT joined;
        UnionRect(&joined, &m_parts[i], &part);
        // Growth counts the gap too: 10x10 joined with its like 10 further right gives 30x10,
        // growth 200.
        const int64_t growth = areaOf(joined) - areaOf(m_parts[i]);
        if (growth < leastGrowth) {
            leastGrowth = growth;
            best = i;
        }
    }
    UnionRect(&m_parts[best], &m_parts[best], &part);
}

} // namespace platform::display
