// Sizes whose byte count does not fit are refused when a bitmap is made, never wrapped around
// into a small allocation that later writes run past.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

BITMAPINFO dibInfo(LONG width, LONG height, WORD bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    return info;
}

} // namespace

TEST(BitmapSize, OverflowingByteCountsAreRefused)
{
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case {
        LONG width, height;
        WORD bits;
    };
    const Case cases[] = {
        {65536, 65536, 32}, // 16 GiB
        {1 << 30, 2, 32}, // a row alone overflows 32 bits
        {INT_MAX, 1, 32},
        {INT_MAX, INT_MAX, 1},
        {2, INT_MIN, 32}, // top-down, the height's magnitude beyond int
        {46341, -46341, 8},
    };
    for (const auto& c : cases) {
        const BITMAPINFO info = dibInfo(c.width, c.height, c.bits);
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_EQ(section, nullptr) << c.width << " x " << c.height << " x " << c.bits;
        EXPECT_EQ(bits, nullptr);
        if (section)
            DeleteObject(section);
    }
    EXPECT_EQ(CreateCompatibleBitmap(dc, INT_MAX, INT_MAX), nullptr);
    EXPECT_EQ(CreateBitmap(1 << 30, 4, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(INT_MAX, 2, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(65536, 65536, 1, 8, nullptr), nullptr);

    // A large but representable picture is still made.
    const BITMAPINFO fine = dibInfo(4096, -4096, 32);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &fine, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(section, nullptr);
    EXPECT_NE(bits, nullptr);
    DeleteObject(section);
    DeleteDC(dc);
}
