/*
 * Moves pictures to and from bitmaps, global memory blocks and icons, and checks that pixels,
 * palette, resolution and alpha survive. Blocks come either from the picture's own copy or from a
 * small writer that builds headers and rows byte by byte, which allows layouts and damaged sizes
 * the picture would not produce itself. Small owner types release the handles at the end of their
 * scope, so a bitmap selected into a context has to be deselected before its owner deletes it.
 */
#include "CodecTestSupport.h"
#include "PictureFixtures.h"

#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using codectest::Bytes;

namespace {

// A global block holding the given bytes, freed at the end of the scope.
class GlobalBlock {
public:
    // GHND asks for movable memory, so the handle must be locked to get an address to copy to. An
    // empty input skips the copy.
    explicit GlobalBlock(const Bytes& bytes)
        : m_handle(GlobalAlloc(GHND, bytes.size()))
    {
        if (m_handle != nullptr && !bytes.empty()) {
            std::memcpy(GlobalLock(m_handle), bytes.data(), bytes.size());
            GlobalUnlock(m_handle);
        }
    }
    // Takes ownership of a handle made elsewhere, such as the result of CopyToHandle; the caller
    // must not free it again.
    explicit GlobalBlock(HANDLE handle)
        : m_handle(handle)
    { }
    ~GlobalBlock() { GlobalFree(m_handle); }
    // A copy would free the same handle twice.
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A packed DIB written field by field, little-endian.
class DibWriter {
public:
    // Keeps the low eight bits only. The wider writers rely on this: u32(0x00FF00) comes out as 00
    // FF 00 00, which as a palette entry reads blue 0, green 255, red 0.
    DibWriter& u8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    DibWriter& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    DibWriter& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    DibWriter& bytes(const Bytes& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    // A 40-byte header.
    DibWriter& header(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, uint32_t colours = 0,
        int32_t pelsPerMeter = 0, uint32_t sizeImage = 0)
    {
        // The eleven fields add up to 40 bytes, the size stored in the first. Negative values keep
        // their two's complement bits, so a height of -2 is written as 0xFFFFFFFE. Both resolution
        // fields get the same value.
        return u32(40)
            .u32(static_cast<uint32_t>(width))
            .u32(static_cast<uint32_t>(height))
            .u16(1)
            .u16(bpp)
            .u32(compression)
            .u32(sizeImage)
            .u32(static_cast<uint32_t>(pelsPerMeter))
            .u32(static_cast<uint32_t>(pelsPerMeter))
            .u32(colours)
            .u32(0);
    }
    // Refers to the writer's own buffer. When the writer is a temporary, the bytes must be copied
    // or used before the full expression ends.
    const Bytes& result() const { return m_bytes; }

private:
    Bytes m_bytes;
};

RGBQUAD ColourAt(const CPicture& picture, LONG x, LONG y)
{
    return codectest::colorAt(picture, x, y);
}

// A bitmap deleted at the end of the scope.
struct Bitmap {
    HBITMAP handle = nullptr;
    explicit Bitmap(HBITMAP h)
        : handle(h)
    { }
    // The bitmap must not be selected into a context any more at this point, or GDI will not
    // delete it.
    ~Bitmap() { DeleteObject(handle); }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
};

// A memory context compatible with the screen.
struct MemoryDC {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC() { DeleteDC(dc); }
    MemoryDC() = default;
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
};

// The screen's context, released at the end of the scope.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { ReleaseDC(nullptr, dc); }
    ScreenDC() = default;
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
};

// The block is freed before this returns, so whatever the tests read from the picture afterwards
// must be the picture's own data.
bool FromBlock(CPicture& picture, const Bytes& bytes)
{
    const GlobalBlock block(bytes);
    return picture.CreateFromHANDLE(block.get());
}

TEST(MakeBitmap, WithoutADeviceGivesASectionOfThePicturesOwnDepthPaletteAndBytes)
{
    CPicture grey;
    fixtures::FillRandom(grey, 7, 5, 8, false, 11);
    grey.SetGrayPalette();
    const Bitmap bitmap(grey.MakeBitmap());
    ASSERT_NE(bitmap.handle, nullptr);

    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a section; for a device bitmap it returns the
    // smaller size of a BITMAP. The returned size therefore proves the kind of bitmap.
    ASSERT_EQ(GetObject(bitmap.handle, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(section.dsBm.bmWidth, 7);
    EXPECT_EQ(section.dsBm.bmHeight, 5);
    ASSERT_NE(section.dsBm.bmBits, nullptr);
    // Compares whole stored rows, padding included: seven 8-bit pixels take 8 bytes, so five rows
    // make 40.
    EXPECT_EQ(std::memcmp(section.dsBm.bmBits, grey.GetBits(), grey.GetEffWidth() * 5), 0);

    const MemoryDC memory;
    // The colour table can be read only through a context that has the section selected. The
    // former bitmap is put back afterwards so that the section can be deleted.
    const HGDIOBJ former = SelectObject(memory.dc, bitmap.handle);
    RGBQUAD table[256];
    ASSERT_EQ(GetDIBColorTable(memory.dc, 0, 256, table), 256u);
    EXPECT_EQ(std::memcmp(table, grey.GetPalette(), sizeof table), 0);
    SelectObject(memory.dc, former);
}

TEST(MakeBitmap, WithADeviceGivesTheDevicesFormatWithPaletteColoursMapped)
{
    CPicture indexed;
    fixtures::FillRandom(indexed, 6, 4, 4, false, 5);
    const ScreenDC screen;
    const Bitmap bitmap(indexed.MakeBitmap(screen.dc));
    ASSERT_NE(bitmap.handle, nullptr);
    BITMAP description{};
    ASSERT_NE(GetObject(bitmap.handle, sizeof description, &description), 0);
    EXPECT_EQ(description.bmBitsPixel, GetDeviceCaps(screen.dc, BITSPIXEL));

    const MemoryDC memory;

    const HGDIOBJ former = SelectObject(memory.dc, bitmap.handle);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 6; ++x) {
            // GetPixel counts rows from the top while the picture counts from the bottom, so row 0
            // of the context is row 3 of the picture.
            const RGBQUAD c = ColourAt(indexed, x, 3 - y);
            EXPECT_EQ(GetPixel(memory.dc, x, y), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
        }
    SelectObject(memory.dc, former);
}

TEST(MakeBitmap, EmptyPictureGivesNone)
{
    const CPicture empty;
    const MemoryDC memory;
    EXPECT_EQ(empty.MakeBitmap(), nullptr);
    // A valid context must not change the outcome for an empty picture.
    EXPECT_EQ(empty.MakeBitmap(memory.dc), nullptr);
}

TEST(MakeBitmap, WorkerThreadsMakeSectionsOfTheirOwn)
{
    std::vector<std::thread> workers;
    // Each worker writes only its own element and the vector is not resized, so no lock is needed.
    // The values are read after all the joins.
    std::vector<int> matches(4, 0);
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([t, &matches] {
            CPicture picture;
            // A different seed for each worker gives different pixels, so bits taken from another
            // thread's section would fail the comparison.
            fixtures::FillRandom(picture, 33, 21, 24, false, 100 + t);
            for (int round = 0; round < 20; ++round) {
                const Bitmap bitmap(picture.MakeBitmap());
                DIBSECTION section{};
                if (bitmap.handle != nullptr && GetObject(bitmap.handle, sizeof section, &section) != 0
                    && std::memcmp(section.dsBm.bmBits, picture.GetBits(), picture.GetEffWidth() * 21) == 0)
                    ++matches[t];
            }
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(matches, std::vector<int>(4, 20));
}

TEST(GlobalBlocks, CopyIsThePackedPicture)
{
    CPicture picture;
    fixtures::FillRandom(picture, 3, 2, 24, false, 2);
    const GlobalBlock block(picture.CopyToHandle());
    ASSERT_NE(block.get(), nullptr);
    // 40 bytes of header and two rows of 12: three pixels take 9 bytes, padded to a multiple of
    // four. A 24-bit picture adds no palette here.
    EXPECT_EQ(GlobalSize(block.get()), 64u);
    EXPECT_EQ(std::memcmp(GlobalLock(block.get()), picture.GetDIB(), 64), 0);
    GlobalUnlock(block.get());
    EXPECT_EQ(CPicture().CopyToHandle(), nullptr);
}

// The parameter is the depth in bits, which also serves as the random seed.
class GlobalBlockRoundTrip : public ::testing::TestWithParam<DWORD> { };

TEST_P(GlobalBlockRoundTrip, CopyReadsBackAsTheSamePicture)
{
    CPicture picture;
    fixtures::FillRandom(picture, 13, 6, GetParam(), false, GetParam());
    // Two different resolutions, so that exchanging the axes would be noticed. A DIB header stores
    // whole pixels per metre: 300 per inch is about 11811.02, and 11811 converts back to 299.9994,
    // which has to be reported as 300.
    picture.SetXDPI(300);
    picture.SetYDPI(150);
    const GlobalBlock block(picture.CopyToHandle());

    CPicture copy;
    ASSERT_TRUE(copy.CreateFromHANDLE(block.get())) << copy.GetLastError();
    EXPECT_EQ(copy.GetBpp(), picture.GetBpp());
    EXPECT_TRUE(codectest::samePixels(picture, copy));
    // True-colour pictures have no indices to compare.
    if (picture.IsIndexed()) {
        EXPECT_TRUE(codectest::sameIndices(picture, copy));
    }
    EXPECT_EQ(copy.GetXDPI(), 300);
    EXPECT_EQ(copy.GetYDPI(), 150);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, GlobalBlockRoundTrip, ::testing::Values(1u, 4u, 8u, 24u));

TEST(GlobalBlocks, RunLengthBlocksDecodeIntoRows)
{
    // 8 bits: a run of three 1s, three literal pixels padded to an even count, end of line;
    // then a run of four 3s and the end of the picture.
    const Bytes rle8 = DibWriter()
                           .header(6, 2, 8, 1, 4)
                           .u32(0)
                           .u32(0x0000FF)
                           .u32(0x00FF00)
                           .u32(0xFF0000)
                           .bytes({3, 1, 0, 3, 2, 3, 2, 0, 0, 0, 4, 3, 0, 1})
                           .result();
    CPicture eight;
    ASSERT_TRUE(FromBlock(eight, rle8)) << eight.GetLastError();
    // Row 0 is the first row in the data. The second row's run covers four pixels, and the two
    // that nothing wrote to must read as index 0.
    const BYTE expected8[2][6] = {{1, 1, 1, 2, 3, 2}, {3, 3, 3, 3, 0, 0}};
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 6; ++x)
            EXPECT_EQ(eight.GetPixelIndex(x, y), expected8[y][x]) << x << "," << y;
    // Pixel 0 uses entry 1, written as 0x0000FF, whose first byte in memory is blue.
    EXPECT_EQ(ColourAt(eight, 0, 0).rgbBlue, 255);

    // 4 bits: a run of five pixels alternating 1 and 2, then the end of the picture.
    const Bytes rle4
        = DibWriter().header(6, 1, 4, 2, 3).u32(0).u32(0xFF).u32(0xFF00).bytes({5, 0x12, 0, 1}).result();
    CPicture four;
    ASSERT_TRUE(FromBlock(four, rle4)) << four.GetLastError();
    // The high half of 0x12 comes first, so five pixels give 1, 2, 1, 2, 1. The sixth is not
    // covered and stays 0.
    const BYTE expected4[6] = {1, 2, 1, 2, 1, 0};
    for (LONG x = 0; x < 6; ++x)
        EXPECT_EQ(four.GetPixelIndex(x, 0), expected4[x]) << x;
}

TEST(GlobalBlocks, RunsBeyondTheRowsAreDropped)
{
    // The picture is one row of two pixels. The run of 200 fills both and the other 198 are
    // dropped; the move by 10 and 10, the end of line and the run of 50 then all lie outside. The
    // data also stops without an end-of-picture mark, and decoding must still succeed.
    const Bytes rle8 = DibWriter()
                           .header(2, 1, 8, 1, 2)
                           .u32(0)
                           .u32(0xFFFFFF)
                           .bytes({200, 1, 0, 2, 10, 10, 0, 0, 50, 1})
                           .result();
    CPicture picture;
    ASSERT_TRUE(FromBlock(picture, rle8));
    EXPECT_EQ(picture.GetPixelIndex(1, 0), 1);
}

TEST(GlobalBlocks, SixteenAndThirtyTwoBitBlocksBecomeTwentyFourBits)
{
    // 5-5-5 by default: pure red, green, blue and white, each field widened by shifting.
    const Bytes rgb555
        = DibWriter().header(4, 1, 16, 0).u16(0x7C00).u16(0x03E0).u16(0x001F).u16(0x7FFF).result();
    CPicture fifteen;
    ASSERT_TRUE(FromBlock(fifteen, rgb555)) << fifteen.GetLastError();
    EXPECT_EQ(fifteen.GetBpp(), 24);
    // A full five-bit field is 31, and 31 << 3 = 248, so pure red does not reach 255.
    EXPECT_TRUE(fixtures::SameColour(ColourAt(fifteen, 0, 0), fixtures::Quad(248, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(ColourAt(fifteen, 2, 0), fixtures::Quad(0, 0, 248)));
    EXPECT_TRUE(fixtures::SameColour(ColourAt(fifteen, 3, 0), fixtures::Quad(248, 248, 248)));

    // 5-6-5 named by masks after the header; rows padded to four bytes.
    const Bytes rgb565 = DibWriter()
                             .header(1, 2, 16, 3)
                             .u32(0xF800)
                             .u32(0x07E0)
                             .u32(0x001F)
                             .u16(0x07E0)
                             .u16(0)
                             .u16(0xF800)
                             .u16(0)
                             .result();
    CPicture sixteen;
    ASSERT_TRUE(FromBlock(sixteen, rgb565)) << sixteen.GetLastError();
    // Green has six bits in this layout: 63 << 2 = 252. The first stored row is row 0.
    EXPECT_TRUE(fixtures::SameColour(ColourAt(sixteen, 0, 0), fixtures::Quad(0, 252, 0)));
    EXPECT_TRUE(fixtures::SameColour(ColourAt(sixteen, 0, 1), fixtures::Quad(248, 0, 0)));

    // The same pixels are read once with the default layout and once with masks that spell it out,
    // and the results must agree.
    for (uint32_t compression : {0u, 3u}) {
        DibWriter writer;
        writer.header(2, 1, 32, compression);
        if (compression == 3)
            writer.u32(0xFF0000).u32(0xFF00).u32(0xFF);
        // Bytes run blue, green, red and one that is dropped, so 40, 50, 60, 99 becomes red 60,
        // green 50, blue 40.
        writer.bytes({10, 20, 30, 99, 40, 50, 60, 99});
        CPicture thirtyTwo;
        ASSERT_TRUE(FromBlock(thirtyTwo, writer.result())) << thirtyTwo.GetLastError();
        EXPECT_EQ(thirtyTwo.GetBpp(), 24);
        EXPECT_TRUE(fixtures::SameColour(ColourAt(thirtyTwo, 1, 0), fixtures::Quad(60, 50, 40)));
    }
}

TEST(GlobalBlocks, OldCoreHeaderWithThreeBytePaletteEntries)
{
    // The 12-byte header has 16-bit sizes: 2 by 1 pixels, one plane, one bit. The palette holds
    // red and then blue, each stored blue byte first. In 0x40 the top two bits are 0 and 1, so the
    // pixels are red and blue; three zero bytes pad the row to four.
    const Bytes core = DibWriter()
                           .u32(12)
                           .u16(2)
                           .u16(1)
                           .u16(1)
                           .u16(1)
                           .bytes({0, 0, 255, 255, 0, 0})
                           .u8(0x40)
                           .u8(0)
                           .u16(0)
                           .result();
    CPicture picture;
    ASSERT_TRUE(FromBlock(picture, core)) << picture.GetLastError();
    EXPECT_TRUE(fixtures::SameColour(ColourAt(picture, 0, 0), fixtures::Quad(255, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(ColourAt(picture, 1, 0), fixtures::Quad(0, 0, 255)));
    // This header has no resolution field, so the default applies.
    EXPECT_EQ(picture.GetXDPI(), 96);
}

TEST(GlobalBlocks, ResolutionComesFromPixelsPerMetre)
{
    CPicture picture;
    ASSERT_TRUE(FromBlock(picture, DibWriter().header(1, 1, 24, 0, 0, 3937).u32(0).result()));
    // 3937 per metre times 0.0254 is 99.9998, so cutting off the fraction would give 99. Zero,
    // tested next, means no resolution is given and yields the default of 96.
    EXPECT_EQ(picture.GetXDPI(), 100);
    ASSERT_TRUE(FromBlock(picture, DibWriter().header(1, 1, 24, 0, 0, 0).u32(0).result()));
    EXPECT_EQ(picture.GetYDPI(), 96);
}

TEST(GlobalBlocks, BlocksThatClaimMoreThanTheyHoldAreRefused)
{
    struct Case {
        const char* what;
        Bytes block;
    };
    // Each header asks for more than follows it or describes an impossible picture. For example, 8
    // by 8 at 24 bits needs 8 rows of 24 bytes, 192 in all, but only 10 follow. The 30000 by 30000
    // case needs 2,700,000,000 bytes, more than a signed 32-bit size can hold. An 8-bit header
    // with a colour count of zero means 256 entries, or 1024 bytes, where 30 are present.
    const std::vector<Case> cases{
        {"shorter than a header", Bytes(20, 0)},
        {"rows cut short", DibWriter().header(8, 8, 24, 0).bytes(Bytes(10, 7)).result()},
        {"a huge picture in a small block",
            DibWriter().header(30000, 30000, 24, 0).bytes(Bytes(10, 7)).result()},
        {"palette cut short", DibWriter().header(2, 2, 8, 0).bytes(Bytes(30, 7)).result()},
        {"too many colours", DibWriter().header(2, 2, 8, 0, 100000).bytes(Bytes(64, 7)).result()},
        {"masks cut short", DibWriter().header(2, 2, 16, 3).u32(0xF800).result()},
        {"header larger than the block", DibWriter().u32(4000).bytes(Bytes(60, 0)).result()},
        {"16-bit rows cut short", DibWriter().header(9, 9, 16, 0).bytes(Bytes(20, 1)).result()},
        {"32-bit rows cut short", DibWriter().header(9, 9, 32, 0).bytes(Bytes(20, 1)).result()},
        {"no depth", DibWriter().header(2, 2, 0, 0).bytes(Bytes(64, 1)).result()},
        {"zero width", DibWriter().header(0, 2, 24, 0).bytes(Bytes(64, 1)).result()},
        {"negative height", DibWriter().header(2, -2, 24, 0).bytes(Bytes(64, 1)).result()},
    };
    for (const Case& c : cases) {
        CPicture picture;
        // Starts from a filled picture to show that a refused block also discards the old contents
        // instead of leaving them in place.
        fixtures::FillRandom(picture, 2, 2, 24, false, 1);
        EXPECT_FALSE(FromBlock(picture, c.block)) << c.what;
        EXPECT_FALSE(picture.IsValid()) << c.what;
        EXPECT_STRNE(picture.GetLastError(), "") << c.what;
    }
    CPicture picture;
    EXPECT_FALSE(picture.CreateFromHANDLE(nullptr));
}

TEST(GlobalBlocks, CompressionsThatDoNotFitTheDepthAreNamed)
{
    CPicture picture;
    // The eight bytes after the header are enough for one padded pixel row, and for the single
    // palette entry in the 8-bit case, so the refusal comes from the compression and not from the
    // size. Depths of 8 and 24 bits give one message, 16 and 32 bits the other.
    EXPECT_FALSE(FromBlock(picture, DibWriter().header(1, 1, 24, 1).bytes(Bytes(8, 0)).result()));
    EXPECT_STREQ(picture.GetLastError(), "compression type not supported");
    EXPECT_FALSE(FromBlock(picture, DibWriter().header(1, 1, 8, 5, 1).bytes(Bytes(8, 0)).result()));
    EXPECT_STREQ(picture.GetLastError(), "compression type not supported");
    EXPECT_FALSE(FromBlock(picture, DibWriter().header(1, 1, 32, 2).bytes(Bytes(8, 0)).result()));
    EXPECT_STREQ(picture.GetLastError(), "unknown compression");
    // Masks wider than a 16-bit pixel cannot describe one.
    EXPECT_FALSE(FromBlock(
        picture, DibWriter().header(1, 1, 16, 3).u32(0xF80000).u32(0x07E0).u32(0x1F).u32(0).result()));
    EXPECT_STREQ(picture.GetLastError(), "unknown compression");
}

TEST(DeviceBitmaps, BitmapReadsBackAsThePicture)
{
    for (DWORD bpp : {1u, 4u, 8u, 24u}) {
        CPicture picture;
        fixtures::FillRandom(picture, 9, 4, bpp, false, 40 + bpp);
        // Nine pixels leave the last byte of a row partly used at 1 and 4 bits, so the row padding
        // is exercised too.
        const Bitmap section(picture.MakeBitmap());
        CPicture copy;
        ASSERT_TRUE(copy.CreateFromHBITMAP(section.handle)) << copy.GetLastError();
        EXPECT_EQ(copy.GetBpp(), bpp);
        EXPECT_TRUE(codectest::samePixels(picture, copy)) << bpp;

        // A device bitmap of the screen's depth comes back as 24 bits.
        const ScreenDC screen;
        const Bitmap device(picture.MakeBitmap(screen.dc));
        // The copy is reused, so this also checks that a new bitmap replaces the earlier depth and
        // pixels.
        ASSERT_TRUE(copy.CreateFromHBITMAP(device.handle)) << copy.GetLastError();
        EXPECT_EQ(copy.GetBpp(), 24);
        EXPECT_TRUE(codectest::samePixels(picture, copy)) << bpp;
    }
    CPicture picture;
    fixtures::FillRandom(picture, 2, 2, 24, false, 1);
    EXPECT_FALSE(picture.CreateFromHBITMAP(nullptr));
    // The failed call must leave the picture empty although it was filled before.
    EXPECT_FALSE(picture.IsValid());
}

TEST(DeviceBitmaps, IconMaskBecomesTheAlphaChannel)
{
    CPicture colour;
    fixtures::FillRandom(colour, 4, 2, 24, false, 9);
    const Bitmap colourBitmap(colour.MakeBitmap());
    // Monochrome mask rows, top first, padded to two bytes: white (1) is transparent.
    const BYTE maskRows[] = {0xA0, 0, 0x50, 0};
    // 0xA0 is 1010 in its upper four bits and 0x50 is 0101, so the top row is transparent at x 0
    // and 2, the bottom row at 1 and 3.
    const Bitmap mask(CreateBitmap(4, 2, 1, 1, maskRows));
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmColor = colourBitmap.handle;
    parts.hbmMask = mask.handle;
    // Windows copies both bitmaps into the icon, so their owners here still delete the originals.
    const HICON icon = CreateIconIndirect(&parts);
    ASSERT_NE(icon, nullptr);

    CPicture picture;
    ASSERT_TRUE(picture.CreateFromHICON(icon)) << picture.GetLastError();
    // Destroyed before the checks, so the picture must hold its own pixels and alpha.
    DestroyIcon(icon);
    EXPECT_TRUE(codectest::samePixels(colour, picture));
    ASSERT_TRUE(picture.AlphaIsValid());
    // Stored rows count from the bottom: row 1 is the mask's top row.
    const BYTE top[4] = {0, 255, 0, 255};
    const BYTE bottom[4] = {255, 0, 255, 0};
    for (LONG x = 0; x < 4; ++x) {
        EXPECT_EQ(picture.AlphaGet(x, 1), top[x]) << x;
        EXPECT_EQ(picture.AlphaGet(x, 0), bottom[x]) << x;
    }
    EXPECT_FALSE(picture.CreateFromHICON(nullptr));
}

} // namespace
