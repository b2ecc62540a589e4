#include "ChangedAreas.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::display::ChangedAreas;

namespace {

int64_t totalArea(const ChangedAreas& changed)
{
    int64_t area = 0;
    for (const RECT& r : changed.parts())
        area += static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

bool covers(const ChangedAreas& changed, const RECT& part)
{
    for (const RECT& r : changed.parts())
        if (r.left <= part.left && r.top <= part.top && r.right >= part.right && r.bottom >= part.bottom)
            return true;
    return false;
}

} // namespace

TEST(ChangedAreas, APartInsideAnotherAddsNothingAndOneAroundOthersTakesTheirPlace)
{
    ChangedAreas changed;
    changed.add(RECT{0, 0, 100, 20});
    changed.add(RECT{10, 5, 50, 15});
    changed.add(RECT{0, 0, 0, 0});
    EXPECT_EQ(changed.parts().size(), 1u);
    changed.add(RECT{0, 100, 10, 110});
    changed.add(RECT{0, 0, 200, 50});
    ASSERT_EQ(changed.parts().size(), 2u);
    EXPECT_TRUE(covers(changed, RECT{0, 0, 200, 50}));
    EXPECT_TRUE(covers(changed, RECT{0, 100, 10, 110}));
}

// Rows redrawn one by one down a tall window, with the status bar at its foot: past the limit
// the rows join their neighbours, and what is sent stays near what changed, not the window.
TEST(ChangedAreas, ManyPartsFarApartAreNotSentAsOneBoxOverTheWindow)
{
    ChangedAreas changed;
    constexpr int kRowHeight = 16;
    const RECT statusBar{0, 1000, 1280, 1020};
    changed.add(statusBar);
    int64_t changedArea = 1280 * 20;
    for (int row = 0; row < 25; ++row) {
        const RECT line{0, 60 + row * 2 * kRowHeight, 1280, 60 + row * 2 * kRowHeight + kRowHeight};
        changed.add(line);
        changedArea += 1280 * kRowHeight;
    }
    EXPECT_LE(changed.parts().size(), ChangedAreas::kMostKept);
    EXPECT_TRUE(covers(changed, statusBar));
    for (int row = 0; row < 25; ++row)
        EXPECT_TRUE(
            covers(changed, RECT{0, 60 + row * 2 * kRowHeight, 1280, 60 + row * 2 * kRowHeight + kRowHeight}))
            << row;
    // One box from the first row to the status bar would send 1280 x 960.
    EXPECT_LT(totalArea(changed), 1280 * (1020 - 60) * 3 / 4);
    EXPECT_GE(totalArea(changed), changedArea);
}
