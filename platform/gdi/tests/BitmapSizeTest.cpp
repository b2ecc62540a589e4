// Sizes whose byte count does not fit are refused when a bitmap is made, never wrapped around
// into a small allocation that later writes run past.
#include "platform/gdi.h"
#include "platform/zeroedblock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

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

// Bitmaps large enough to be mapped outside the heap are written to their last byte and give
// their memory back the way it was taken when they are deleted.
TEST(BitmapSize, LargeBitmapsGiveTheirPixelsBack)
{
    const size_t before = platform::ZeroedBlocksInUse();
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = dibInfo(4000, 2400, 32); // 38.4 MB
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    static_cast<uint8_t*>(bits)[size_t{4000} * 2400 * 4 - 1] = 1;
    HDC screen = GetDC(nullptr);
    HBITMAP compatible = CreateCompatibleBitmap(screen, 6000, 2000);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(compatible, nullptr);
    HGDIOBJ old = SelectObject(dc, compatible);
    SetPixel(dc, 5999, 1999, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 5999, 1999), RGB(1, 2, 3));
    EXPECT_EQ(platform::ZeroedBlocksInUse(), before + 2);
    SelectObject(dc, old);
    DeleteObject(compatible);
    DeleteObject(section);
    DeleteDC(dc);
    EXPECT_EQ(platform::ZeroedBlocksInUse(), before);
}
