/*
 * Adds stretches of bytes, given as offset and length, to a TiffRangeSet and reads the result back
 * in two ways. The first test compares the sorted, merged list from ranges() with a table, using a
 * new set for each row; the second asks overlaps() about one set holding two separate stretches.
 */
#include "tiff/TiffRangeSet.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Pairs = std::vector<std::pair<uint64_t, uint64_t>>; // offset, length

Pairs pairsOf(const TiffRangeSet& set)
{
    Pairs pairs;
    for (const TiffRange& range : set.ranges())
        pairs.emplace_back(range.offset, range.length);
    return pairs;
}

TEST(TiffRangeSet, KeepsEachByteOnceInMergedStretches)
{
    // Traced for the row reaching into the next: bytes 10 to 19 and 30 to 39 are joined by 15 to
    // 34, giving 10 to 39, so one range {10, 30}.
    const struct {
        const char* what;
        Pairs added;
        Pairs merged;
    } cases[] = {
        {"the same stretch many times", {{10, 4}, {10, 4}, {10, 4}}, {{10, 4}}},
        {"apart, added out of order", {{30, 5}, {10, 5}, {20, 5}}, {{10, 5}, {20, 5}, {30, 5}}},
        {"touching stretches become one", {{10, 5}, {15, 5}, {5, 5}}, {{5, 15}}},
        {"one spanning several", {{10, 2}, {20, 2}, {30, 2}, {5, 40}}, {{5, 40}}},
        {"one reaching into the next", {{10, 10}, {30, 10}, {15, 20}}, {{10, 30}}},
        {"inside one already there", {{10, 20}, {12, 3}}, {{10, 20}}},
        {"no bytes", {{10, 0}}, {}},
    };
    for (const auto& c : cases) {
        TiffRangeSet set;
        for (const auto& [offset, length] : c.added)
            set.add(offset, length);
        EXPECT_EQ(pairsOf(set), c.merged) << c.what;
    }
}

TEST(TiffRangeSet, OverlapsOnlyWhereItHoldsBytes)
{
    TiffRangeSet set;
    set.add(10, 5); // 10 to 14
    set.add(30, 5); // 30 to 34
    // A stretch ends before offset plus size: {0, 10} stops at byte 9 and misses, {0, 11} takes in
    // byte 10 and hits. A size of zero holds no bytes, so {12, 0} is false even inside a held
    // stretch.
    const struct {
        uint64_t at, size;
        bool overlaps;
    } cases[] = {
        {0, 10, false},
        {0, 11, true},
        {14, 1, true},
        {15, 15, false},
        {15, 16, true},
        {12, 1, true},
        {0, 100, true},
        {35, 10, false},
        {20, 0, false},
        {12, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.overlaps(c.at, c.size), c.overlaps) << c.at << " + " << c.size;
}

} // namespace
