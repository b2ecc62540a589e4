/*
 * Checks that CBitmap loads embedded bitmap resources, swaps colours on request and refuses
 * damaged data. One small bitmap is built in memory, and the damaged variants are derived from it
 * by cutting bytes or changing the width. registerOnce must run before a load, since it makes the
 * resources known under their numbers. The tests then select each bitmap into a memory DC and
 * compare single pixels.
 */
#include "platform/TestDriver.h"
#include "platform/afx/DC.h"
#include "platform/afx/GdiObjects.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using platform::display::TestDriver;

namespace {

// A 4 x 2 bitmap resource of 4 bits a pixel whose pixels, row by row from the top, use the
// colour table entries 0 1 2 3 / 4 4 4 4: black, dark grey, silver, white, and a red.
std::vector<unsigned char> sixteenColours()
{
    BITMAPINFOHEADER header;
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = 2; // bottom-up
    header.biPlanes = 1;
    // At 4 bits a pixel, a row fills 2 bytes with the left pixel in the high half: 0x01 0x23 is
    // entries 0 1 2 3.
    header.biBitCount = 4;
    std::vector<unsigned char> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // RGBQUAD lists blue, green, red, so {0, 0, 200} is the red that tests expect as RGB(200, 0,
    // 0). Entries not listed are zero.
    const RGBQUAD table[16]
        = {{0, 0, 0, 0}, {128, 128, 128, 0}, {192, 192, 192, 0}, {255, 255, 255, 0}, {0, 0, 200, 0}};
    const auto* t = reinterpret_cast<const unsigned char*>(table);
    bytes.insert(bytes.end(), t, t + sizeof table);
    // Rows padded to 4 bytes; the bottom row first.
    for (unsigned char b : {0x44, 0x44, 0, 0, 0x01, 0x23, 0, 0})
        bytes.push_back(b);
    return bytes;
}

const std::vector<unsigned char>& good()
{
    static const std::vector<unsigned char> bytes = sixteenColours();
    return bytes;
}

const std::vector<unsigned char>& truncated()
{
    // The full resource is 40 + 64 + 8 = 112 bytes. Dropping 3 removes the padding and the second
    // pixel byte of the top row.
    static const std::vector<unsigned char> bytes(good().begin(), good().end() - 3);
    return bytes;
}

const std::vector<unsigned char>& hugeHeader()
{
    static std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b = good();
        const LONG width = 0x7FFFFFFF;
        // biWidth lies at offset 4, after the 4-byte biSize. At 4 bits a pixel this width
        // overflows a row size computed in 32 bits.
        std::memcpy(b.data() + 4, &width, sizeof width);
        return b;
    }();
    return bytes;
}

void registerOnce()
{
    // The table and the vectors it points into are static, so the pointers stay valid for loads in
    // later tests. The last entry offers 12 bytes, less than the 40-byte header.
    static const platform::gdi::EmbeddedResource entries[] = {
        {"#2", "#3101", good().data(), good().size()},
        {"#2", "#3102", truncated().data(), truncated().size()},
        {"#2", "#3103", hugeHeader().data(), hugeHeader().size()},
        {"#2", "#3104", good().data(), 12},
    };
    // The static initialiser registers the table a single time, however often the function is
    // called.
    static const bool done = (platform::gdi::registerResources({entries, 4}), true);
    (void)done;
}

COLORREF pixel(CBitmap& bitmap, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    const COLORREF c = dc.GetPixel(x, y);
    // The old bitmap goes back before the DC is destroyed, since a bitmap can be selected into
    // only one DC at a time and the caller still uses it.
    dc.SelectObject(old);
    return c;
}

TEST(BitmapResources, PlainAndMappedLoadingAndDamagedResources)
{
    TestDriver driver;
    registerOnce();
    CBitmap plain;
    ASSERT_TRUE(plain.LoadBitmap(3101));
    EXPECT_EQ(pixel(plain, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixel(plain, 2, 0), RGB(192, 192, 192));
    EXPECT_EQ(pixel(plain, 0, 1), RGB(200, 0, 0));

    CBitmap mapped;
    ASSERT_TRUE(mapped.LoadMappedBitmap(3101));
    EXPECT_EQ(pixel(mapped, 0, 0), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(pixel(mapped, 1, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(mapped, 2, 0), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixel(mapped, 3, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(mapped, 3, 1), RGB(200, 0, 0)) << "other colours stay";

    // A caller's own map replaces the default one: red turns blue, while silver stays as it is and
    // does not become the button face colour.
    const COLORMAP own[] = {{RGB(200, 0, 0), RGB(0, 0, 255)}};
    CBitmap custom;
    ASSERT_TRUE(custom.LoadMappedBitmap(3101, 0, own, 1));
    EXPECT_EQ(pixel(custom, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(pixel(custom, 2, 0), RGB(192, 192, 192));

    // The first three are the damaged entries and 3999 was not registered; a failed load must
    // leave no handle behind.
    for (UINT id : {3102u, 3103u, 3104u, 3999u}) {
        CBitmap damaged;
        EXPECT_FALSE(damaged.LoadBitmap(id)) << id;
        EXPECT_FALSE(damaged.LoadMappedBitmap(id)) << id;
        EXPECT_EQ(damaged.GetSafeHandle(), nullptr);
    }
}

} // namespace
