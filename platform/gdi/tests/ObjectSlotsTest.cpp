// The object table of a played metafile hands out the lowest free slot, however many slots the
// header claims and wherever the words of its bits end.
#include "ObjectSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using platform::gdi::ObjectSlots;

TEST(ObjectSlots, LowestFreeSlotFollowsTakesAndReleasesAcrossWordEnds)
{
    for (const size_t count : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{4095}, size_t{4096},
             size_t{4097}, size_t{65535}}) {
        ObjectSlots slots(count);
        std::set<size_t> free;
        for (size_t i = 0; i < count; ++i)
            free.insert(i);
        auto expected = [&] { return free.empty() ? count : *free.begin(); };
        ASSERT_EQ(slots.lowestFree(), 0u) << count;

        // Every slot filled the way records fill them, then slots released and taken at random.
        std::mt19937 random(static_cast<unsigned>(count));
        for (size_t i = 0; i < count; ++i) {
            const size_t slot = slots.lowestFree();
            ASSERT_EQ(slot, expected()) << count;
            slots.take(slot);
            free.erase(slot);
        }
        ASSERT_EQ(slots.lowestFree(), count) << count;
        for (int step = 0; step < 20000; ++step) {
            // Slots near the end of the table, anywhere, one or two past the end, or the lowest.
            size_t slot = random() % 3 == 0 ? count - 1 - random() % std::min<size_t>(count, 130)
                                            : random() % (count + 2);
            if (random() % 2 == 0) {
                slots.release(slot);
                if (slot < count)
                    free.insert(slot);
            } else {
                if (random() % 4 == 0)
                    slot = expected();
                slots.take(slot);
                free.erase(slot);
            }
            ASSERT_EQ(slots.lowestFree(), expected()) << count << " after step " << step;
        }
    }
}
