/*
 * Turns a picture's pixel selection into a GDI region and tests the result point by point.
 * Selected pixels are added to whatever the region already holds, at their stored row numbers with
 * no vertical flip. The call fails without a selection or with a null region.
 */
#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionToHRGN, FullySelectedRunsJoinTheRegionInStoredRows)
{
    CPicture picture(8, 5, 24);
    // Right and top are exclusive here, and top is the larger row number: RECT{1, 3, 4, 1} selects
    // 3 x 2 pixels.
    ASSERT_TRUE(picture.SelectionAddRect(RECT{1, 3, 4, 1})); // columns 1-3, stored rows 1-2
    ASSERT_TRUE(picture.SelectionAddPixel(6, 4));

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_TRUE(picture.SelectionToHRGN(region));
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 8; ++x) {
            const bool selected = (x >= 1 && x < 4 && y >= 1 && y < 3) || (x == 6 && y == 4);
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, selected) << x << "," << y;
        }

    // What the caller's region held stays in it.
    HRGN existing = CreateRectRgn(20, 20, 22, 22);
    ASSERT_TRUE(picture.SelectionToHRGN(existing));
    EXPECT_TRUE(PtInRegion(existing, 21, 21));
    EXPECT_TRUE(PtInRegion(existing, 2, 2));
    DeleteObject(existing);
    DeleteObject(region);
}

TEST(SelectionToHRGN, NeedsASelectionAndARegion)
{
    CPicture picture(4, 4, 8);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_FALSE(picture.SelectionToHRGN(region));
    ASSERT_TRUE(picture.SelectionCreate());
    HRGN none = nullptr;
    EXPECT_FALSE(picture.SelectionToHRGN(none));
    // A selection with no pixel in it is still a selection, so the call succeeds and the region
    // stays empty.
    EXPECT_TRUE(picture.SelectionToHRGN(region));
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
}

} // namespace
