// Small damaged files that once made the decoders take gigabytes or compute undefined values:
// each now gives a clear refusal, or its size alone from a header-only pass, and takes little
// memory.
#include "CodecTestSupport.h"
#include "testsupport/AllocationWatch.h"
#include "testsupport/HostilePictures.h"

#include "imaging/ExifInfo.h"
#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"
#include "imaging/PictureJPG.h"
#include "imaging/PictureLoading.h"
#include "imaging/PictureTIF.h"
#include "imaging/PictureType.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using codectest::Bytes;

namespace {

const std::filesystem::path kHostile = std::filesystem::path(KAVEL_TEST_DATA_DIR) / "hostile";

constexpr uint64_t kMegabyte = 1u << 20;
constexpr uint64_t kDecodeBudget = 256 * kMegabyte;
constexpr uint64_t kHeaderBudget = 1 * kMegabyte;

Bytes fixture(const std::string& name)
{
    return testsupport::readBytes(kHostile / name);
}

// Fails the test when the action held more than `budget` bytes at once.
void expectPeakUnder(uint64_t budget, const std::function<void()>& action)
{
    const auto peak = allocationwatch::peakBytes(action);
    if (peak) {
        EXPECT_LT(*peak, budget);
    }
}

} // namespace

TEST(HostileFile, ThumbnailOffsetOrLengthThatIsNotANumberCountsAsAbsent)
{
    // Blocks as they follow an APP1 marker, walked both as a marker stream and as a bare block.
    for (const char* name : {"exif/thumbnail_nan_1.exif", "exif/thumbnail_nan_2.exif",
             "exif/thumbnail_nan_3.exif", "exif/thumbnail_nan_4.exif"}) {
        SCOPED_TRACE(name);
        Bytes bytes = fixture(name);
        {
            CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
            tag_ExifInfo record;
            CExifInfo reader(&record);
            reader.DecodeExif(&stream, CExifInfo::kReadInfo | CExifInfo::kReadImageData);
            EXPECT_EQ(record.thumbnail, nullptr);
            EXPECT_EQ(record.thumbnailSize, 0u);
        }
        if (bytes.size() + 2 <= 0xFFFF) {
            tag_ExifInfo record;
            CExifInfo reader(&record);
            reader.process_EXIF(bytes.data(), static_cast<uint32_t>(bytes.size() + 2));
            EXPECT_EQ(record.thumbnail, nullptr);
            EXPECT_EQ(record.thumbnailSize, 0u);
        }
    }

    // The same tag in a whole JPEG file, through the loader's format detection.
    const std::string path = (kHostile / "exif/thumbnail_nan.jpg").string();
    Bytes bytes = fixture("exif/thumbnail_nan.jpg");
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureJPG jpeg;
    ASSERT_TRUE(jpeg.Decode(&stream)) << jpeg.GetLastError();
    EXPECT_EQ(jpeg.GetExifInfo().thumbnailSize, 0u);
    CPicture detected;
    EXPECT_TRUE(detected.Load(path.c_str(), FormatCode(CPictureType::Any))) << detected.GetLastError();
}

TEST(HostileFile, TiffAskingForHugeStripOrTileBuffersIsRefusedBeforeMakingThem)
{
    struct Case {
        const char* name;
        const char* message; // of a whole decode; the header-only pass checks the samples only
        bool headerRefused;
    };
    const Case cases[] = {
        {"tiff/strips_64769_samples.tif", "Too many samples per pixel in TIFF file", true},
        {"tiff/strips_12801_samples.tif", "Too many samples per pixel in TIFF file", true},
        {"tiff/tiles_12289_samples.tif", "Too many samples per pixel in TIFF file", true},
        // One sample, but a 16 x 63248 tile: a megabyte from 28 bytes of deflated data.
        {"tiff/tile_larger_than_file.tif", "Corrupted TIFF file!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fixture(c.name);
        for (const LONG escape : {0, -1}) {
            SCOPED_TRACE(escape);
            CPictureTIF picture;
            picture.SetEscape(escape);
            bool decoded = true;
            expectPeakUnder(kDecodeBudget, [&] { decoded = codectest::decode(bytes, picture); });
            if (escape == -1 && !c.headerRefused) {
                EXPECT_TRUE(decoded) << picture.GetLastError();
                continue;
            }
            EXPECT_FALSE(decoded);
            EXPECT_STREQ(picture.GetLastError(), c.message);
        }
    }
}

TEST(HostileFile, RunLengthBitmapsDeclaringGigabytesReportTheirSizeWithoutMemory)
{
    struct Case {
        const char* name;
        DWORD width;
        DWORD height;
        WORD bpp;
    };
    const Case files[] = {
        {"bmp/rle4_huge.bmp", 6, 788'529'153, 4},
        {"bmp/rle8_huge.bmp", 14, 134'217'730, 8},
    };
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        const std::string path = (kHostile / c.name).string();
        CPicture picture;
        picture.SetEscape(-1);
        bool loaded = false;
        expectPeakUnder(
            kHeaderBudget, [&] { loaded = picture.Load(path.c_str(), FormatCode(CPictureType::Any)); });
        ASSERT_TRUE(loaded) << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);
        EXPECT_EQ(picture.GetBpp(), c.bpp);
        EXPECT_FALSE(picture.IsValid());
    }

    const Case blocks[] = {
        {"dib/rle8_14x134217730.dib", 14, 134'217'730, 8},
        {"dib/rle4_6x788529153.dib", 6, 788'529'153, 4},
        {"dib/rle4_6x687865857.dib", 6, 687'865'857, 4},
        {"dib/rle4_134x50331681.dib", 134, 50'331'681, 4},
    };
    for (const Case& c : blocks) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fixture(c.name);
        HGLOBAL block = GlobalAlloc(GHND, bytes.size());
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        CPicture picture;
        picture.SetEscape(-1);
        bool read = false;
        expectPeakUnder(kHeaderBudget, [&] { read = picture.CreateFromHANDLE(block); });
        GlobalFree(block);
        ASSERT_TRUE(read) << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);
        EXPECT_EQ(picture.GetBpp(), c.bpp);
        EXPECT_FALSE(picture.IsValid());
    }
}

TEST(HostileFile, ProgressiveJpegWhoseCoefficientsTakeGigabytesIsRefusedAtAnyScale)
{
    // 548 bytes declaring 30000 x 20000 with three full-size components: libjpeg keeps every
    // coefficient of a progressive picture, 3.6 GB, even for an eighth of its size.
    const Bytes bytes = fixture("jpeg/progressive_30000x20000.jpg");
    for (const BYTE scale : {1, 8}) {
        SCOPED_TRACE(int(scale));
        CPictureJPG picture;
        picture.SetJpegScale(scale);
        bool decoded = true;
        expectPeakUnder(kDecodeBudget, [&] { decoded = codectest::decode(bytes, picture); });
        EXPECT_FALSE(decoded);
        EXPECT_STREQ(picture.GetLastError(), "JPEG file needs more memory than allowed");
        EXPECT_FALSE(picture.IsValid());

        // Its size alone still comes from the header.
        CPictureJPG header;
        header.SetJpegScale(scale);
        header.SetEscape(-1);
        ASSERT_TRUE(codectest::decode(bytes, header)) << header.GetLastError();
        EXPECT_EQ(header.GetWidth(), 30000u / scale);
        EXPECT_EQ(header.GetHeight(), 20000u / scale);
    }
}

// Each scan of a progressive file is a pass over the blocks of its components: a few dozen bytes
// a scan can hold seconds of work. The blocks of all scans together are bounded, far above what
// a camera's or scanner's file needs.
TEST(HostileFile, ProgressiveJpegWhoseScansPassOverTooManyBlocksIsRefused)
{
    struct Case {
        const char* name;
        uint16_t size;
        int components;
        int acScans;
        const char* message; // null: decodes
    };
    const Case cases[] = {
        {"ten scans", 2100, 1, 9, nullptr},
        {"ten scans of three components", 2100, 3, 9, nullptr},
        {"999 scans over 4.4 megapixels", 2100, 1, 998, "Too many scans for the size of this JPEG file"},
        {"400 scans over 16 megapixels of three components", 4000, 3, 400,
            "Too many scans for the size of this JPEG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = hostilepictures::ManyScanJpeg(c.size, c.size, c.components, c.acScans);
        for (const BYTE scale : {1, 8}) {
            SCOPED_TRACE(int(scale));
            CPictureJPG picture;
            picture.SetJpegScale(scale);
            bool decoded = false;
            // A refusal comes from the markers, before memory is taken for the coefficients.
            expectPeakUnder(c.message != nullptr ? 8 * kMegabyte : kDecodeBudget,
                [&] { decoded = codectest::decode(bytes, picture); });
            if (c.message == nullptr) {
                EXPECT_TRUE(decoded) << picture.GetLastError();
                EXPECT_EQ(picture.GetWidth(), (c.size + scale - 1u) / scale);
                continue;
            }
            EXPECT_FALSE(decoded);
            EXPECT_STREQ(picture.GetLastError(), c.message);
            EXPECT_FALSE(picture.IsValid());
        }
    }
}

// A view that asks for more than the cap allows gets the scale of the largest picture it does,
// counted as libjpeg rounds its sides up; a picture the cap refuses even at an eighth stays at
// an eighth, and the loading refuses it.
TEST(HostileFile, AScaleOverTheCapIsRaisedToTheLargestPictureWithinIt)
{
    struct Case {
        DWORD width, height;
        BYTE asked, given;
    };
    const Case cases[] = {
        {20000, 15000, 1, 2}, // 300 megapixels: 75 at a half
        {12000, 10000, 1, 2},
        {10000, 10000, 1, 1}, // exactly the cap
        {10001, 10000, 1, 2},
        {20001, 20000, 2, 4}, // a rounded-up side takes it over
        {40000, 40000, 1, 4},
        {40001, 40000, 1, 8},
        {100000, 100000, 1, 8}, // none is within: the loading refuses it
        {400, 300, 4, 4},
        {400, 300, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleWithinCap(c.width, c.height, c.asked), c.given) << c.width << " x " << c.height;
}

// The program's loading bounds the picture a decode makes, at the scale it decodes: a large
// scan read at an eighth is shown, the same file in full is refused before any memory is taken
// for it. A JPEG whose data ends early ends its decode there: 2 KB declaring 65000 x 65000 gives
// a uniform picture of the declared size at the scale asked for.
TEST(HostileFile, ThePixelCapCountsThePictureAtTheScaleItIsDecodedAt)
{
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t height;
        BYTE scale;
        bool loads;
    };
    const Case cases[] = {
        {"65000 x 65000 in 2 KB at an eighth", 65000, 65000, 8, true},
        {"65000 x 65000 in 2 KB in full", 65000, 65000, 1, false},
        {"65000 x 65000 in 2 KB at a half", 65000, 65000, 2, false},
        {"12000 x 9000 in full, 108 megapixels", 12000, 9000, 1, false},
        {"12000 x 9000 at a half", 12000, 9000, 2, true},
        {"9000 x 9000 in full, 81 megapixels", 9000, 9000, 1, true},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "declared.jpg";
        testsupport::writeBytes(path, hostilepictures::ShortBaselineJpeg(c.width, c.height, 2000));
        const uint64_t pixels
            = uint64_t{(c.width + c.scale - 1u) / c.scale} * ((c.height + c.scale - 1u) / c.scale);
        CPicture picture;
        bool loaded = !c.loads;
        expectPeakUnder(c.loads ? pixels + 16 * kMegabyte : kHeaderBudget,
            [&] { loaded = LoadPictureFile(picture, path.string().c_str(), 0, c.scale); });
        ASSERT_EQ(loaded, c.loads);
        EXPECT_EQ(picture.IsValid(), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(picture.GetWidth(), (c.width + c.scale - 1u) / c.scale);
        EXPECT_EQ(picture.GetHeight(), (c.height + c.scale - 1u) / c.scale);
        // Empty blocks: mid grey wherever the data did not reach.
        const LONG w = static_cast<LONG>(picture.GetWidth());
        const LONG h = static_cast<LONG>(picture.GetHeight());
        for (const POINT p : {POINT{w - 1, 0}, POINT{w / 2, h / 2}, POINT{0, 0}})
            EXPECT_EQ(picture.GetPixelGray(p.x, p.y), 128) << p.x << "," << p.y;
    }
}
