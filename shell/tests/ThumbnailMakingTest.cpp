/*
 * Puts thumbnail making through ordinary, damaged, oddly coloured and enormous pictures and reads
 * the results back. The fixture gives each of its tests a folder on disk; helpers write raw bytes
 * or a two-coloured JPEG there, and the path goes to MakeThumbnail, which fills the whole box with
 * a white border, or to MakeFittedPicture, which gives the fitted picture alone. Input that cannot
 * be used must return false. Two tests also measure the call with allocationwatch, because there a
 * right answer is not enough: the peak memory must stay far below the size of the whole picture.
 */
#include "shell/ThumbnailMaking.h"

#include "imaging/PictureType.h"
#include "testsupport/AllocationWatch.h"
#include "testsupport/FlatTiff.h"
#include "testsupport/HostilePictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ThumbnailMakingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time in separate
        // folders.
        dir = fs::temp_directory_path() / ("kavel_thumbs_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // A JPEG of the size: a red left half and a blue right half.
    std::string writeJpeg(const std::string& name, DWORD width, DWORD height)
    {
        CPicture picture;
        // EXPECT rather than ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_NE(picture.Create(width, height, 24, FormatCode(CPictureType::Jpg)), nullptr);
        for (DWORD y = 0; y < height; ++y)
            for (DWORD x = 0; x < width; ++x)
                picture.SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y),
                    x < width / 2 ? RGB(200, 30, 30) : RGB(30, 30, 200));
        const std::string path = (dir / name).string();
        EXPECT_TRUE(picture.Save(path.c_str(), FormatCode(CPictureType::Jpg)));
        return path;
    }

    fs::path dir;
};

// Compares channel by channel and leaves the reserved byte out. The limit is inclusive, so 200
// against 212 passes at 12, and a tolerance of 0 demands the exact colour.
bool near(RGBQUAD a, RGBQUAD b, int tolerance)
{
    return std::abs(a.rgbRed - b.rgbRed) <= tolerance && std::abs(a.rgbGreen - b.rgbGreen) <= tolerance
        && std::abs(a.rgbBlue - b.rgbBlue) <= tolerance;
}

TEST(ThumbnailScaleTest, TheSmallestScaleThatStillCoversTheBox)
{
    // The scale is a divisor, and the side that limits the fit decides it: 1024 x 768 at 1/4 is
    // 256 x 192, which is accepted for a box of 256 although the height falls short of it. An
    // empty picture gets 1.
    struct Case {
        LONG width, height, box;
        BYTE scale;
    } cases[] = {
        {4000, 3000, 128, 8}, // 500 x 375 still covers 128
        {4000, 3000, 256, 8}, // 500 wide fills 256
        {1000, 750, 256, 2}, // 1/4 would give 250 < 256
        {1024, 768, 256, 4}, // exactly the box at 1/4
        {200, 150, 256, 1}, // smaller than the box: no shrink
        {12000, 9000, 128, 8},
        {100, 4000, 32, 8}, // tall: the height limits the fit
        {0, 0, 128, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseJpegScale(c.width, c.height, c.box, c.box), c.scale)
            << c.width << " x " << c.height << " into " << c.box;
}

TEST_F(ThumbnailMakingTest, JpegThumbnailMatchesTheFullDecodeAndHasAWhiteBorder)
{
    // Twice as wide as high, so the fitted picture is 128 x 64 and fills rows 32 to 95, with 32
    // white rows above and below.
    const std::string path = writeJpeg("wide.jpg", 1600, 800);
    CPicture thumbnail;
    ASSERT_TRUE(MakeThumbnail(thumbnail, path.c_str(), 128, 128));
    EXPECT_EQ(thumbnail.GetWidth(), 128u);
    EXPECT_EQ(thumbnail.GetHeight(), 128u);

    CPicture full;
    ASSERT_TRUE(full.Load(path.c_str(), 0));
    CPicture reference;
    // The reference is shrunk from the full decode. A thumbnail from a reduced decode need not
    // match it exactly, so the comparison below allows 12 steps a channel.
    ASSERT_TRUE(full.Thumbnail(128, 128, RGBQUAD{255, 255, 255, 0}, &reference));
    // Inside each half of the picture (the fitted band is 128 x 64 in the middle).
    for (const POINT p : {POINT{32, 64}, POINT{96, 64}, POINT{64, 50}, POINT{64, 78}})
        EXPECT_TRUE(near(thumbnail.GetPixelColor(p.x, p.y), reference.GetPixelColor(p.x, p.y), 12))
            << p.x << "," << p.y;
    // RGBQUAD lists blue first, so {30, 30, 200} is the red half and {200, 30, 30} the blue one;
    // either is accepted here.
    EXPECT_TRUE(near(thumbnail.GetPixelColor(32, 64), RGBQUAD{30, 30, 200, 0}, 20)
        || near(thumbnail.GetPixelColor(32, 64), RGBQUAD{200, 30, 30, 0}, 20));
    for (const POINT p : {POINT{0, 0}, POINT{127, 127}, POINT{64, 5}, POINT{64, 122}})
        EXPECT_TRUE(near(thumbnail.GetPixelColor(p.x, p.y), RGBQUAD{255, 255, 255, 0}, 0))
            << p.x << "," << p.y;
}

TEST_F(ThumbnailMakingTest, FilesThatCannotBeDecodedGiveNoThumbnail)
{
    const std::string good = writeJpeg("good.jpg", 64, 48);
    std::vector<unsigned char> truncated;
    {
        std::ifstream in(good, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(in), {});
    }
    truncated.resize(40); // the markers start, no frame follows
    const std::string paths[] = {
        writeBytes("damaged.jpg", truncated),
        writeBytes("empty.jpg", {}),
        writeBytes("text.tif", {'h', 'e', 'l', 'l', 'o'}),
        (dir / "missing.jpg").string(),
    };
    for (const std::string& path : paths) {
        CPicture thumbnail;
        EXPECT_FALSE(MakeThumbnail(thumbnail, path.c_str(), 128, 128)) << path;
        EXPECT_FALSE(thumbnail.IsValid()) << path;
    }
    // One object goes through both refusals and then a success. The last call shows that the file
    // is good, so it was the null path and the zero width that were refused.
    CPicture thumbnail;
    EXPECT_FALSE(MakeThumbnail(thumbnail, nullptr, 128, 128));
    EXPECT_FALSE(MakeThumbnail(thumbnail, good.c_str(), 0, 128));
    EXPECT_TRUE(MakeThumbnail(thumbnail, good.c_str(), 32, 32));
}

TEST_F(ThumbnailMakingTest, APaletteWithoutWhiteStillGetsAWhiteBorder)
{
    // Pictures of reds and browns, as a coloured map or a sepia scan saved with a palette;
    // both wider than the box (shrunk) and smaller than it (only framed).
    const RGBQUAD brown{40, 60, 140, 0};
    // Every palette entry but the first is pink, so the nearest the palette has to white is red
    // 230, green 170, blue 200. A border limited to palette colours would fail the exact check
    // below.
    const RGBQUAD pink{200, 170, 230, 0};
    for (const WORD bpp : {4, 8}) {
        // 400 x 200 shrinks to 128 x 64, rows 32 to 95; 60 x 30 keeps its size and, centred,
        // covers rows 49 to 78. In both cases the middle pixel is inside the picture and row 2 is
        // in the border.
        for (const DWORD width : {400u, 60u}) {
            SCOPED_TRACE(::testing::Message() << bpp << " bits, " << width << " wide");
            CPicture picture;
            ASSERT_NE(picture.Create(width, width / 2, bpp, FormatCode(CPictureType::Tif)), nullptr);
            const DWORD colours = 1u << bpp;
            std::vector<RGBQUAD> palette(colours, pink);
            palette[0] = brown;
            picture.SetPalette(palette.data(), colours);
            for (DWORD y = 0; y < picture.GetHeight(); ++y)
                for (DWORD x = 0; x < width; ++x)
                    picture.SetPixelIndex(static_cast<LONG>(x), static_cast<LONG>(y), 0);
            const std::string path = (dir / ("map" + std::to_string(bpp) + ".tif")).string();
            ASSERT_TRUE(picture.Save(path.c_str(), FormatCode(CPictureType::Tif))) << picture.GetLastError();

            CPicture thumbnail;
            ASSERT_TRUE(MakeThumbnail(thumbnail, path.c_str(), 128, 128));
            ASSERT_EQ(thumbnail.GetWidth(), 128u);
            ASSERT_EQ(thumbnail.GetHeight(), 128u);
            EXPECT_TRUE(near(thumbnail.GetPixelColor(64, 64), brown, 0));
            for (const POINT p : {POINT{0, 0}, POINT{127, 127}, POINT{64, 2}, POINT{64, 125}})
                EXPECT_TRUE(near(thumbnail.GetPixelColor(p.x, p.y), RGBQUAD{255, 255, 255, 0}, 0))
                    << p.x << "," << p.y;
        }
    }
}

// Headers of under 100 bytes that declare 65535 x 65535 pixels, under a JPEG or TIFF name.
TEST_F(ThumbnailMakingTest, HugeDeclaredSizesAreRefusedBeforeAnyPixelMemory)
{
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, ',',
        0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, ';'};
    // A header of 54 bytes and 16 bytes of pixels, against the 65535 x 65535 x 3 bytes, about 12.9
    // GB, that the header declares.
    std::vector<unsigned char> bmp(54 + 16, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[2] = static_cast<unsigned char>(bmp.size());
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = bmp[19] = 0xFF; // width 65535
    bmp[22] = bmp[23] = 0xFF; // height 65535
    bmp[26] = 1;
    bmp[28] = 24;
    std::vector<unsigned char> tga(18 + 16, 0);
    tga[2] = 2; // uncompressed true colour
    tga[12] = tga[13] = 0xFF;
    tga[14] = tga[15] = 0xFF;
    tga[16] = 24;
    std::vector<unsigned char> pcx(128 + 16, 0);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = pcx[9] = 0xFE; // right 65534: 65535 wide
    pcx[10] = pcx[11] = 0xFE; // bottom 65534
    pcx[65] = 3;
    pcx[66] = 0xFF;
    pcx[67] = 0xFF;
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } rows[] = {{"gif.jpg", gif}, {"bmp.tif", bmp}, {"tga.jpg", tga}, {"pcx.tif", pcx}};
    for (const auto& row : rows) {
        const std::string path = writeBytes(row.name, row.bytes);
        CPicture thumbnail;
        // Starts as true, so that the check below passes only if the call ran and returned false.
        bool made = true;
        const auto peak
            = allocationwatch::peakBytes([&] { made = MakeThumbnail(thumbnail, path.c_str(), 128, 128); });
        EXPECT_FALSE(made) << row.name;
        // The peak can be absent; then only the refusal is checked. The limit is 20 x 1048576
        // bytes.
        if (peak) {
            EXPECT_LT(*peak, 20u << 20) << row.name;
        }
    }
}

// Scans of 120 to 300 megapixels (maps and newspapers at 600 dpi) get their thumbnails from a
// reduced decode: a JPEG at an eighth, a TIFF page shrunk a band of rows at a time. Neither is
// ever held whole (300 megapixels at 24 bits would be 900 MB).
TEST_F(ThumbnailMakingTest, LargeScansGetThumbnailsFromAReducedDecode)
{
    const std::string jpeg120 = writeBytes("a1.jpg", hostilepictures::FlatBaselineJpeg(12000, 10000, 3));
    const std::string jpeg300 = writeBytes("map.jpg", hostilepictures::FlatBaselineJpeg(20000, 15000, 3));
    const std::string tiff300 = (dir / "paper.tif").string();
    ASSERT_TRUE(testsupport::WriteFlatLzwTiff(tiff300, 15000, 20000, {200, 100, 50}));
    const struct {
        const std::string& path;
        // 12000 x 10000 is limited by its width: 10000 x 256 / 12000 is 213.3, kept as 213. The
        // tall TIFF is limited by its height instead.
        LONG width, height; // of the picture in a 256 box
        COLORREF colour;
    } rows[] = {
        {jpeg120, 256, 213, RGB(128, 128, 128)},
        {jpeg300, 256, 192, RGB(128, 128, 128)},
        {tiff300, 192, 256, RGB(200, 100, 50)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        CPicture fitted;
        bool made = false;
        const auto peak = allocationwatch::peakBytes(
            [&] { made = MakeFittedPicture(fitted, row.path.c_str(), 256, 256); });
        ASSERT_TRUE(made) << fitted.GetLastError();
        EXPECT_EQ(fitted.GetWidth(), static_cast<DWORD>(row.width));
        EXPECT_EQ(fitted.GetHeight(), static_cast<DWORD>(row.height));
        const RGBQUAD middle = fitted.GetPixelColor(row.width / 2, row.height / 2);
        EXPECT_TRUE(
            near(middle, RGBQUAD{GetBValue(row.colour), GetGValue(row.colour), GetRValue(row.colour), 0}, 1));
        if (peak) {
            // An eighth of 20000 x 15000 is 2500 x 1875, about 14 MB at 24 bits, which fits under
            // this limit where the whole picture would not.
            EXPECT_LT(*peak, 40u << 20);
        }
        CPicture thumbnail;
        ASSERT_TRUE(MakeThumbnail(thumbnail, row.path.c_str(), 128, 128));
        EXPECT_EQ(thumbnail.GetWidth(), 128u);
        EXPECT_EQ(thumbnail.GetHeight(), 128u);
    }
}

} // namespace
