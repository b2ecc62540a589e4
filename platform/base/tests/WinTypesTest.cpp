/*
 * Checks the bit order of the colour and word helpers and the field offsets of the bitmap
 * structures.
 */
#include "platform/wintypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, ColourBytesAreRedGreenBlueFromTheLowByte)
{
    constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}

TEST(WinTypes, WordsSplitAndJoin)
{
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), 0xABCD1234u);
    EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
    EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
    EXPECT_EQ(MAKEWORD(0x34, 0x12), 0x1234);
}

TEST(WinTypes, PictureHeadersHaveTheirFileLayout)
{
    // Offset 2 needs packing: with natural alignment the 32-bit size would follow the 16-bit type
    // field at offset 4.
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfSize), 2u);
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
    EXPECT_EQ(offsetof(BITMAPINFO, bmiColors), 40u);
}
