// GetDIBits and SetDIBits convert whole rows between formats; every byte they write must be the
// byte that converting each pixel on its own through the surface's pixel accessors gives.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using platform::gdi::Surface;

namespace {

// One pixel layout under test. A zero first mask means the depth has no bit fields, so a layout
// with masks needs a non-zero red mask or bitFields() takes it for a plain one.
struct Format {
    WORD bits;
    DWORD masks[3]; // bit fields; none: the depth's usual layout
    const char* name;
};

const Format kFormats[] = {
    {1, {}, "1 bit"},
    {4, {}, "4 bits"},
    {8, {}, "8 bits"},
    {16, {}, "16 bits 5-5-5"},
    {16, {0xF800, 0x07E0, 0x001F}, "16 bits 5-6-5"},
    {16, {0x0F00, 0x00F0, 0x000F}, "16 bits 4-4-4"},
    {24, {}, "24 bits"},
    {32, {}, "32 bits"},
    {32, {0x000000FF, 0x0000FF00, 0x00FF0000}, "32 bits, red lowest"},
    {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, "32 bits 10-10-10"},
};

constexpr LONG kWidth = 13; // rows that end inside a byte and need padding
constexpr LONG kHeight = 3;

// Passed to GDI by casting to BITMAPINFO, so colors must follow the header directly. 256 entries
// hold the largest table, that of 8 bits; three masks fill the first 12 bytes of the same space.
struct DibInfo {
    BITMAPINFOHEADER header{};
    RGBQUAD colors[256]{}; // the colour table, or the masks of bit fields
};

bool bitFields(const Format& format)
{
    return format.masks[0] != 0;
}

// The positive height makes the rows bottom-up. Random numbers are drawn for palette depths alone,
// and always for all 256 entries, so adding or moving a format changes the data of those after it.
DibInfo infoFor(const Format& format, std::mt19937& random)
{
    DibInfo info;
    info.header = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, format.bits,
        bitFields(format) ? DWORD{BI_BITFIELDS} : DWORD{BI_RGB}, 0, 0, 0, 0, 0};
    if (bitFields(format))
        std::memcpy(info.colors, format.masks, sizeof format.masks);
    else if (format.bits <= 8)
        for (RGBQUAD& colour : info.colors)
            colour = RGBQUAD{
                static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()), 0};
    return info;
}

// Rows are padded to four bytes: 13 pixels of 24 bits take 39 bytes and a stride of 40, 13 of 1
// bit take 2 bytes and a stride of 4.
size_t strideOf(const Format& format)
{
    return platform::gdi::dibStride(kWidth, format.bits);
}

std::vector<uint8_t> randomRows(const Format& format, std::mt19937& random)
{
    // Padding gets random bytes too, so the tests can tell whether a conversion copies it.
    std::vector<uint8_t> rows(strideOf(format) * kHeight);
    for (uint8_t& b : rows)
        b = static_cast<uint8_t>(random());
    return rows;
}

// A surface over rows in a format, with the palette and masks the format's header names.
void describe(Surface& surface, const Format& format, const DibInfo& info)
{
    // The palette is cut to what the depth can index: 2 colours for 1 bit, 16 for 4 bits, 256 for
    // 8 bits.
    if (format.bits <= 8)
        surface.palette().assign(info.colors, info.colors + (1 << format.bits));
    if (bitFields(format))
        surface.setMasks(format.masks[0], format.masks[1], format.masks[2]);
}

} // namespace

TEST(DibRows, GetDIBitsWritesWhatPixelByPixelConversionWrites)
{
    // The fixed seed gives the same pixels and palettes on each run, so a failing pair of formats
    // fails again.
    std::mt19937 random(7);
    HDC screen = GetDC(nullptr);
    for (const Format& from : kFormats) {
        DibInfo sourceInfo = infoFor(from, random);
        void* sourceBits = nullptr;
        HBITMAP section = CreateDIBSection(
            nullptr, reinterpret_cast<BITMAPINFO*>(&sourceInfo), DIB_RGB_COLORS, &sourceBits, nullptr, 0);
        ASSERT_NE(section, nullptr) << from.name;
        const std::vector<uint8_t> content = randomRows(from, random);
        std::memcpy(sourceBits, content.data(), content.size());
        const Surface& source = *platform::gdi::surfaceOfBitmap(section);

        for (const Format& to : kFormats) {
            DibInfo outInfo = infoFor(to, random);
            // Both this buffer and the expected one start as 0xAA. Padding that the pixel
            // accessors leave alone must therefore come back from GetDIBits as 0xAA, or the final
            // comparison fails.
            std::vector<uint8_t> out(strideOf(to) * kHeight, 0xAA);
            ASSERT_EQ(GetDIBits(screen, section, 0, kHeight, out.data(),
                          reinterpret_cast<BITMAPINFO*>(&outInfo), DIB_RGB_COLORS),
                kHeight)
                << from.name << " to " << to.name;

            // The colour table the call wrote is the one the rows index.
            std::vector<uint8_t> expected(out.size(), 0xAA);
            // The buffer holds bottom-up rows, but the reference is declared top-down so that scan
            // 0 is the first row in memory. That is the bitmap's lowest row, hence source row 3 -
            // 1 - 0 = 2 for scan 0.
            Surface reference(kWidth, kHeight, to.bits, true, expected.data());
            describe(reference, to, outInfo);
            for (int scan = 0; scan < kHeight; ++scan) {
                // Rows of the bitmap's own format are copied whole, padding and all.
                if (&from == &to)
                    std::memcpy(reference.row(scan), source.row(kHeight - 1 - scan), reference.stride());
                else
                    for (int x = 0; x < kWidth; ++x)
                        reference.setPixel(x, scan, source.pixel(x, kHeight - 1 - scan));
            }
            EXPECT_EQ(out, expected) << from.name << " to " << to.name;
        }
        DeleteObject(section);
    }
    ReleaseDC(nullptr, screen);
}

TEST(DibRows, SetDIBitsStoresWhatPixelByPixelConversionStores)
{
    std::mt19937 random(11);
    for (const Format& from : kFormats) {
        const DibInfo sourceInfo = infoFor(from, random);
        std::vector<uint8_t> rows = randomRows(from, random);
        // The source is bottom-up, as the positive height in its header says, so y means the same
        // row here and in the target.
        Surface source(kWidth, kHeight, from.bits, false, rows.data());
        describe(source, from, sourceInfo);

        for (const Format& to : kFormats) {
            DibInfo targetInfo = infoFor(to, random);
            void* targetBits = nullptr;
            HBITMAP target = CreateDIBSection(
                nullptr, reinterpret_cast<BITMAPINFO*>(&targetInfo), DIB_RGB_COLORS, &targetBits, nullptr, 0);
            ASSERT_NE(target, nullptr) << to.name;
            ASSERT_EQ(SetDIBits(nullptr, target, 0, kHeight, rows.data(),
                          reinterpret_cast<const BITMAPINFO*>(&sourceInfo), DIB_RGB_COLORS),
                kHeight)
                << from.name << " to " << to.name;

            const Surface& stored = *platform::gdi::surfaceOfBitmap(target);
            // Starting from zeros expects untouched padding in the section to be zero. There is no
            // whole-row case here: even between equal formats the random padding of the source
            // must not arrive.
            std::vector<uint8_t> expected(stored.byteSize(), 0);
            // Taking the row order from the stored surface makes the two buffers comparable byte
            // by byte.
            Surface reference(kWidth, kHeight, to.bits, stored.topDown(), expected.data());
            describe(reference, to, targetInfo);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    reference.setPixel(x, y, source.pixel(x, y));
            EXPECT_EQ(std::vector<uint8_t>(stored.bits(), stored.bits() + stored.byteSize()), expected)
                << from.name << " to " << to.name;
            // The stored surface belongs to the bitmap, so it is read before this call.
            DeleteObject(target);
        }
    }
}
