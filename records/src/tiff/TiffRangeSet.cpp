#include "tiff/TiffRangeSet.h"

void TiffRangeSet::add(uint64_t offset, uint64_t length)
{
    if (length == 0)
        return;
    uint64_t start = offset;
    uint64_t end = offset + length;
    // The first stretch that starts after the new one, and the one before it when it reaches
    // the new one: both, and all between, become one.
    auto at = m_ends.upper_bound(start);
    if (at != m_ends.begin()) {
        const auto before = std::prev(at);
        if (before->second >= start) {
            if (before->second >= end)
                return;
            start = before->first;
            at = before;
        }
    }
    while (at != m_ends.end() && at->first <= end) {
        if (at->second > end)
            end = at->second;
        at = m_ends.erase(at);
    }
    m_ends.emplace_hint(at, start, end);
}

bool TiffRangeSet::overlaps(uint64_t at, uint64_t size) const
{
    if (size == 0)
        return false;
    // The last stretch starting before the end of the one asked about is the only candidate:
    // those before it end before it starts.
    const auto after = m_ends.lower_bound(at + size);
    return after != m_ends.begin() && std::prev(after)->second > at;
}

std::vector<TiffRange> TiffRangeSet::ranges() const
{
    std::vector<TiffRange> merged;
    merged.reserve(m_ends.size());
    for (const auto& [start, end] : m_ends)
        merged.push_back({start, end - start});
    return merged;
}
