/*
 * Checks that a handle table finds an object only through the handle it gave out for it, and only
 * until that handle is removed. Lookups of anything else answer null, as does a second removal.
 */
#include "platform/HandleTable.h"

#include <gtest/gtest.h>
#include <set>

using platform::HandleTable;

TEST(HandleTable, LiveHandlesFindTheirObjects)
{
    HandleTable<int> table(1);
    const uintptr_t a = table.add(std::make_shared<int>(10));
    const uintptr_t b = table.add(std::make_shared<int>(20));
    ASSERT_NE(a, 0u);
    ASSERT_NE(a, b);
    EXPECT_EQ(*table.get(a), 10);
    EXPECT_EQ(*table.get(b), 20);
    EXPECT_EQ(table.handles().size(), 2u);
}

TEST(HandleTable, StaleForgedAndForeignHandlesFindNothing)
{
    // The number given to each table differs, and a handle from one must not find an object in the
    // other even though both hold one entry.
    HandleTable<int> windows(1);
    HandleTable<int> brushes(2);
    const uintptr_t w = windows.add(std::make_shared<int>(1));
    const uintptr_t br = brushes.add(std::make_shared<int>(2));

    EXPECT_EQ(windows.get(0), nullptr);
    EXPECT_EQ(windows.get(br), nullptr) << "a brush handle is not a window";
    EXPECT_EQ(windows.get(w + 1), nullptr);
    EXPECT_EQ(windows.get(~uintptr_t{0}), nullptr);

    EXPECT_NE(windows.remove(w), nullptr);
    EXPECT_EQ(windows.get(w), nullptr);
    EXPECT_EQ(windows.remove(w), nullptr) << "freeing twice is refused";
}

TEST(HandleTable, AFreedHandleValueIsNotHandedOutAgain)
{
    HandleTable<int> table(3);
    std::set<uintptr_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const uintptr_t h = table.add(std::make_shared<int>(i));
        EXPECT_TRUE(seen.insert(h).second) << "value reused at round " << i;
        // Two of every three handles are freed at once, so places become free for reuse while
        // others stay taken. The values must differ all the same.
        if (i % 3 != 0)
            table.remove(h);
    }
}
