/*
 * Checks how the iterator moves over the rows of a picture and copies bytes to and from the
 * current one. Row 0 is the bottom row, so walking down from the top means falling indices. Moves
 * and copies that would leave the picture must be stopped or cut short.
 */
#include "imaging/ImageIterator.h"

#include "imaging/Picture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImageIterator, WalksFromTheTopRowDown)
{
    CPicture picture(3, 4, 8);
    CImageIterator it(&picture);
    EXPECT_EQ(it.CurrentRow(), picture.GetBits(0));
    it.MoveToTop();
    EXPECT_EQ(it.CurrentRow(), picture.GetBits(3));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(it.StepDown());
    EXPECT_EQ(it.CurrentRow(), picture.GetBits(0));
    // At row 0 the step is refused and the position stays.
    EXPECT_FALSE(it.StepDown());
    EXPECT_EQ(it.CurrentRow(), picture.GetBits(0));

    EXPECT_EQ(it.SetRowIndex(2), picture.GetBits(2));
    // An index out of range leaves the iterator on row 2.
    EXPECT_EQ(it.SetRowIndex(-1), picture.GetBits(2));
    EXPECT_EQ(it.SetRowIndex(4), picture.GetBits(2));
}

TEST(ImageIterator, CopiesAreBoundedByTheRow)
{
    CPicture picture(3, 2, 8); // rows of 4 bytes
    CImageIterator it(&picture);
    const std::vector<BYTE> source = {1, 2, 3, 4, 5, 6, 7, 8};
    // A count of -1 means the whole row, and 8 is cut to 4, so the second row stays zero.
    for (int32_t count : {-1, 4, 8}) {
        picture.Clear(0);
        it.SetRowIndex(0);
        it.CopyIntoRow(source.data(), count);
        const BYTE* rows = picture.GetBits();
        EXPECT_EQ(std::vector<BYTE>(rows, rows + 8), (std::vector<BYTE>{1, 2, 3, 4, 0, 0, 0, 0})) << count;
    }
    it.SetRowIndex(1);
    it.CopyIntoRow(source.data(), 2);
    std::vector<BYTE> out(8, 9);
    it.CopyFromRow(out.data(), 100); // never past the top row's end
    EXPECT_EQ(out, (std::vector<BYTE>{1, 2, 0, 0, 9, 9, 9, 9}));
    it.CopyFromRow(out.data(), 0);
    it.CopyIntoRow(nullptr, 4);
}

TEST(ImageIterator, DoesNothingOnAPictureWithoutPixels)
{
    CPicture empty;
    CPicture destroyed(8, 8, 24);
    destroyed.Destroy(); // keeps its size and row width, but no block
    // The cast is needed because a bare nullptr would keep the list's element type from being
    // deduced.
    for (CPicture* picture : {&empty, &destroyed, static_cast<CPicture*>(nullptr)}) {
        CImageIterator it(picture);
        it.MoveToTop();
        EXPECT_EQ(it.CurrentRow(), nullptr);
        EXPECT_EQ(it.SetRowIndex(0), nullptr);
        const BYTE bytes[32] = {};
        it.CopyIntoRow(bytes, -1);
        BYTE out[32];
        it.CopyFromRow(out, 32);
        EXPECT_FALSE(it.StepDown());
        EXPECT_EQ(it.CurrentRow(), nullptr);
    }
}
