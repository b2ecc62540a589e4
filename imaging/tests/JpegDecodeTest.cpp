/*
 * Decodes JPEG streams with CPictureJPG and checks the pixels, sizes, messages and resolution
 * against a reference. That reference comes from djpeg, from direct libjpeg calls on the same
 * bytes, or from values worked out by hand. Test rasters become JPEG files through cjpeg in a
 * temporary directory, are read back as bytes, in places cut or overwritten, and reach the codec
 * through a memory stream. Scale and escape settings must be in place before the decode starts, so
 * the helpers take a setup callback. Pixel comparisons expect zero differing bytes, so being one
 * level off fails.
 */
#include "CodecFixtures.h"
#include "ExifBuilder.h"

#include "imaging/FileStream.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <string>

using namespace codectest;

namespace {

// Decodes bytes held in a block of exactly their size.
struct DecodeResult {
    bool ok = false;
    std::unique_ptr<CPictureJPG> picture = std::make_unique<CPictureJPG>();
};

// The callback runs on the fresh picture before the decode; as a plain function pointer it accepts
// lambdas without captures. Bytes and stream are gone on return, so tests see what the picture
// kept.
DecodeResult decodeBytes(const std::vector<uint8_t>& bytes, void (*setup)(CPictureJPG&) = nullptr)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() + 1]);
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(block.get(), bytes.data(), bytes.size());
    CMemoryStream stream(block.get(), static_cast<uint32_t>(bytes.size()));
    DecodeResult result;
    if (setup)
        setup(*result.picture);
    result.ok = result.picture->Decode(&stream);
    return result;
}

DecodeResult decodeFile(const std::filesystem::path& path, void (*setup)(CPictureJPG&) = nullptr)
{
    return decodeBytes(testsupport::readBytes(path), setup);
}

// A JPEG written by libjpeg itself with four components (inverted CMYK with the Adobe marker),
// made of flat 8 x 8 blocks at full quality so that every sample survives exactly.
std::vector<uint8_t> cmykJpeg(const std::vector<std::array<uint8_t, 4>>& blocks)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size zero makes libjpeg allocate the output with malloc and
    // enlarge it as needed; both variables hold their final values only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(8 * blocks.size());
    cinfo.image_height = 8;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    // Quality 100 sets each quantizer step to 1. A flat block has just a DC coefficient of 8 * (v
    // - 128), for example 8 * (200 - 128) = 576, a whole number that loses nothing.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row serves all eight scanlines because the blocks are flat; block 2 begins at byte 2 * 8
    // * 4 = 64.
    std::vector<uint8_t> row(cinfo.image_width * 4);
    for (size_t b = 0; b < blocks.size(); ++b)
        for (size_t x = 0; x < 8; ++x)
            std::memcpy(&row[(b * 8 + x) * 4], blocks[b].data(), 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own directory and
// file names can repeat between tests.
class JpegFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("cjpeg");
        REQUIRE_TOOL("djpeg");
        // Neither side is a multiple of 8 or 16 (97 = 6 * 16 + 1, 61 = 3 * 16 + 13), so edge
        // blocks are partly padding.
        writePnm(dir / "colour.ppm", makeTestRaster(97, 61));
    }
    std::filesystem::path cjpeg(
        const std::string& name, std::vector<std::string> options, const std::string& input = "colour.ppm")
    {
        std::vector<std::string> argv = {"cjpeg"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-outfile", (dir / name).string(), (dir / input).string()});
        runTool(argv);
        return dir / name;
    }
    // With -pnm the tool writes a grey or a colour file to suit the JPEG, so the raster's channel
    // count follows it. Calls overwrite reference.pnm, and earlier results survive because the
    // pixels are already in memory.
    Raster djpeg(const std::filesystem::path& jpeg, std::vector<std::string> options = {})
    {
        std::vector<std::string> argv = {"djpeg", "-pnm"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-outfile", (dir / "reference.pnm").string(), jpeg.string()});
        runTool(argv);
        return readPnm(dir / "reference.pnm");
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(JpegFiles, DecodesLikeTheReferenceDecoderByteForByte)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        WORD bpp;
    };
    const Case cases[] = {
        {"baseline 4:4:4", {"-sample", "1x1"}, 24},
        {"baseline 4:2:0", {"-sample", "2x2"}, 24},
        {"baseline 4:2:2", {"-sample", "2x1"}, 24},
        {"progressive", {"-progressive"}, 24},
        {"restart markers", {"-restart", "1"}, 24},
        {"optimized tables", {"-optimize"}, 24},
        {"arithmetic coding", {"-arithmetic"}, 24},
        {"greyscale", {"-grayscale"}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto jpeg = cjpeg("case.jpg", c.options);
        const Raster reference = djpeg(jpeg);
        const DecodeResult decoded = decodeFile(jpeg);
        ASSERT_TRUE(decoded.ok) << decoded.picture->GetLastError();
        EXPECT_EQ(decoded.picture->GetBpp(), c.bpp);
        EXPECT_EQ(decoded.picture->GetType(), 3u);
        EXPECT_EQ(differingBytes(rasterOf(*decoded.picture, reference.channels), reference), 0u);
    }
    // Grey pictures carry the 256-level grey palette.
    const DecodeResult grey = decodeFile(cjpeg("grey.jpg", {"-grayscale"}));
    EXPECT_TRUE(grey.picture->IsGrayScale());
}

// A scale byte rounds down to a power of two and stops at 8: 3 acts as 2, 7 as 4, 9 and 255 as 8,
// and 0 as 1. The loop looks at sizes alone; the pixels are compared once, at one half.
TEST_F(JpegFiles, ScaledDecodingAndHeaderOnlyMode)
{
    writePnm(dir / "large.ppm", makeTestRaster(1000, 600));
    const auto jpeg = cjpeg("large.jpg", {}, "large.ppm");
    const std::vector<uint8_t> bytes = testsupport::readBytes(jpeg);
    // The scale byte asks for 1/1, 1/2, 1/4 or 1/8.
    const std::pair<BYTE, DWORD> scales[]
        = {{0, 1000}, {1, 1000}, {2, 500}, {3, 500}, {4, 250}, {7, 250}, {8, 125}, {9, 125}, {255, 125}};
    for (const auto& [scale, width] : scales) {
        SCOPED_TRACE(int(scale));
        std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
        std::memcpy(block.get(), bytes.data(), bytes.size());
        CMemoryStream stream(block.get(), static_cast<uint32_t>(bytes.size()));
        CPictureJPG picture;
        picture.SetJpegScale(scale);
        // With the escape value -1 the decode succeeds, reports the scaled size and makes no
        // bitmap, hence the null GetDIB below.
        picture.SetEscape(-1);
        EXPECT_TRUE(picture.Decode(&stream));
        EXPECT_EQ(picture.GetWidth(), width);
        EXPECT_EQ(picture.GetHeight(), width * 600 / 1000);
        EXPECT_EQ(picture.GetDIB(), nullptr);
    }
    const DecodeResult half = decodeFile(jpeg, [](CPictureJPG& p) { p.SetJpegScale(2); });
    ASSERT_TRUE(half.ok);
    EXPECT_EQ(differingBytes(rasterOf(*half.picture), djpeg(jpeg, {"-scale", "1/2"})), 0u);
}

// A file many times the size of the decoder's input buffer, with comment segments that the
// reader skips across a refill: the pixels at full and at 1/8 size are djpeg's, and a copy cut
// off far into the data still decodes.
TEST_F(JpegFiles, ALargeFileDecodesAcrossBufferRefills)
{
    Raster noise{640, 480, 3, {}};
    noise.pixels.resize(size_t(noise.width) * noise.height * 3);
    uint32_t state = 99;
    for (uint8_t& byte : noise.pixels) {
        // The fixed seed repeats the same noise on each run. The top byte is taken because the low
        // bits of such a generator have short periods. Noise hardly compresses, which keeps the
        // file large.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    writePnm(dir / "noise.ppm", noise);
    const auto plain = cjpeg("plain.jpg", {"-quality", "95"}, "noise.ppm");
    // A segment's two-byte length counts itself and ends at 65,535, so one comment holds at most
    // 65,533 bytes; 65,000 fits in one segment.
    testsupport::writeText(dir / "comment.txt", std::string(65000, 'k'));
    const auto jpeg = dir / "commented.jpg";
    // Two comments of 65,000 bytes: the second one's end lies past the first buffer.
    const auto once = dir / "once.jpg";
    testsupport::writeText(
        once, testsupport::runTool({"wrjpgcom", "-cfile", (dir / "comment.txt").string(), plain.string()}));
    testsupport::writeText(
        jpeg, testsupport::runTool({"wrjpgcom", "-cfile", (dir / "comment.txt").string(), once.string()}));
    const std::vector<uint8_t> bytes = testsupport::readBytes(jpeg);
    // Guards the premise that the data is large; it also puts the 7/10 cut below at 280,000 bytes
    // or later, past the roughly 130,000 bytes of comments.
    ASSERT_GT(bytes.size(), 400'000u);

    const DecodeResult full = decodeBytes(bytes);
    ASSERT_TRUE(full.ok) << full.picture->GetLastError();
    EXPECT_EQ(differingBytes(rasterOf(*full.picture), djpeg(jpeg)), 0u);
    const DecodeResult eighth = decodeBytes(bytes, [](CPictureJPG& p) { p.SetJpegScale(8); });
    ASSERT_TRUE(eighth.ok) << eighth.picture->GetLastError();
    EXPECT_EQ(differingBytes(rasterOf(*eighth.picture), djpeg(jpeg, {"-scale", "1/8"})), 0u);

    const std::vector<uint8_t> cut(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 7 / 10));
    const DecodeResult truncated = decodeBytes(cut);
    EXPECT_TRUE(truncated.ok) << truncated.picture->GetLastError();
    EXPECT_EQ(truncated.picture->GetWidth(), 640u);
}

namespace {

// libjpeg's own decode at 1/denominator of the size, rows top first in red, green, blue (or
// grey), every row read from libjpeg.
Raster libjpegScaled(const std::vector<uint8_t>& bytes, unsigned denominator)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    // Drops the warnings that damaged input causes. It must follow jpeg_std_error, which fills in
    // the default handlers; fatal errors still end the process.
    error.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&cinfo);
    // Reads the caller's bytes in place. When they run out, libjpeg's memory source supplies an
    // end-of-image marker, so cut streams still give full-height output.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The scale goes between the two calls around it: jpeg_read_header resets it to 1/1, and
    // jpeg_start_decompress computes the output size from it, rounding up. At 1/8, 203 x 117
    // becomes 26 x 15.
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    jpeg_start_decompress(&cinfo);
    Raster raster{
        cinfo.output_width, cinfo.output_height, static_cast<uint32_t>(cinfo.output_components), {}};
    raster.pixels.resize(size_t(raster.width) * raster.height * raster.channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = raster.pixels.data() + size_t(cinfo.output_scanline) * raster.width * raster.channels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return raster;
}

Raster libjpegEighth(const std::vector<uint8_t>& bytes)
{
    return libjpegScaled(bytes, 8);
}

} // namespace

// A thumbnail's decode: at an eighth, every layout gives libjpeg's pixels, those the codec's own
// entropy decoder takes (baseline grey, 4:4:4 and 4:2:0, with or without restart markers) and
// those left to libjpeg alike; so does damaged data, which the fast decoder hands back.
TEST_F(JpegFiles, AnEighthIsLibjpegsEighthForEveryLayoutAndDamage)
{
    writePnm(dir / "odd.ppm", makeTestRaster(203, 117));
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"4:2:0", {"-sample", "2x2"}},
        {"4:4:4", {"-sample", "1x1"}},
        {"4:2:2", {"-sample", "2x1"}},
        {"greyscale", {"-grayscale"}},
        {"restart every MCU", {"-restart", "1B"}},
        {"restart every row", {"-restart", "1"}},
        {"optimized tables, low quality", {"-optimize", "-quality", "20"}},
        {"full quality", {"-quality", "100"}},
        {"progressive", {"-progressive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = testsupport::readBytes(cjpeg("case.jpg", c.options, "odd.ppm"));
        const Raster reference = libjpegEighth(bytes);
        const DecodeResult decoded = decodeBytes(bytes, [](CPictureJPG& p) { p.SetJpegScale(8); });
        ASSERT_TRUE(decoded.ok) << decoded.picture->GetLastError();
        EXPECT_EQ(differingBytes(rasterOf(*decoded.picture, reference.channels), reference), 0u);

        // Damage: the data cut short, a run of bytes overwritten (bad codes, lost restart
        // markers), a stray marker in the data.
        std::vector<std::vector<uint8_t>> damaged(3, bytes);
        damaged[0].resize(bytes.size() * 2 / 3);
        std::fill_n(damaged[1].begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), 40, uint8_t{0x5A});
        // 0xFF 0xD3 is restart marker 3, which most of these layouts do not expect here.
        damaged[2][bytes.size() * 3 / 4] = 0xFF;
        damaged[2][bytes.size() * 3 / 4 + 1] = 0xD3;
        for (const std::vector<uint8_t>& broken : damaged) {
            const DecodeResult shown = decodeBytes(broken, [](CPictureJPG& p) { p.SetJpegScale(8); });
            ASSERT_TRUE(shown.ok) << shown.picture->GetLastError();
            // The reference decodes the same damaged bytes, so the codec must match libjpeg's
            // recovery and not the undamaged picture.
            const Raster expected = libjpegEighth(broken);
            EXPECT_EQ(differingBytes(rasterOf(*shown.picture, expected.channels), expected), 0u);
        }
    }
}

// Where a single scan's data ends (the stream runs out, or an end-of-image marker stands in the
// data), the decode ends and repeats the first row made of empty blocks alone: every row below
// is libjpeg's, at every scale and layout.
TEST_F(JpegFiles, DataEndingEarlyGivesLibjpegsRowsAtEveryScale)
{
    static constexpr std::array<uint8_t, 2> kSos{0xFF, 0xDA};
    writePnm(dir / "tall.ppm", makeTestRaster(83, 517));
    struct Case {
        const char* name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"4:2:0", {"-sample", "2x2"}},
        {"4:4:4", {"-sample", "1x1"}},
        {"4:2:2", {"-sample", "2x1"}},
        {"1x2 sampling", {"-sample", "1x2"}},
        {"greyscale", {"-grayscale"}},
        {"restart every row", {"-restart", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = testsupport::readBytes(cjpeg("case.jpg", c.options, "tall.ppm"));
        // Cut within the entropy-coded data of the first scan.
        const auto sos = std::search(bytes.begin(), bytes.end(), kSos.begin(), kSos.end());
        ASSERT_NE(sos, bytes.end());
        // Scan data begins after the two marker bytes and the segment, whose big-endian length
        // includes its own two bytes. With three components the length is 12, so the data starts
        // 14 bytes after the 0xFF.
        const size_t dataStart
            = static_cast<size_t>(sos - bytes.begin()) + 2 + ((size_t{sos[2]} << 8) | sos[3]);
        const size_t dataBytes = bytes.size() - dataStart;
        std::vector<std::vector<uint8_t>> ended;
        // Each position yields two streams: one that stops there, and one of full length with an
        // end-of-image marker written over two bytes. Even indexes in the trace are therefore cuts
        // and odd ones markers; index 5 is the marker at 70 percent.
        for (const size_t fraction : {3u, 35u, 70u, 97u}) {
            const size_t at = dataStart + dataBytes * fraction / 100;
            ended.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            std::vector<uint8_t> marked = bytes;
            marked[at] = 0xFF;
            marked[at + 1] = 0xD9;
            ended.push_back(std::move(marked));
        }
        for (const unsigned scale : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(scale);
            for (size_t i = 0; i < ended.size(); ++i) {
                SCOPED_TRACE(i);
                const std::vector<uint8_t>& cut = ended[i];
                // The constructor wants non-const bytes, hence the cast. The vector keeps
                // ownership of its memory; GetBuffer(false) on this stream would hand that memory
                // over to be freed.
                CMemoryStream stream(const_cast<uint8_t*>(cut.data()), static_cast<uint32_t>(cut.size()));
                CPictureJPG picture;
                picture.SetJpegScale(static_cast<BYTE>(scale));
                ASSERT_TRUE(picture.Decode(&stream)) << picture.GetLastError();
                const Raster expected = libjpegScaled(cut, scale);
                EXPECT_EQ(differingBytes(rasterOf(picture, expected.channels), expected), 0u);
            }
        }
    }
}

TEST_F(JpegFiles, TruncatedStreamStillDecodes)
{
    std::vector<uint8_t> bytes = testsupport::readBytes(cjpeg("cut.jpg", {}));
    bytes.resize(bytes.size() * 6 / 10);
    const DecodeResult decoded = decodeBytes(bytes);
    EXPECT_TRUE(decoded.ok) << decoded.picture->GetLastError();
    EXPECT_EQ(decoded.picture->GetWidth(), 97u);
    EXPECT_EQ(decoded.picture->GetHeight(), 61u);
}

// A cut or corrupt stream decodes with libjpeg's warnings, which a user's terminal never sees;
// KAVEL_DEBUG lets them through.
TEST_F(JpegFiles, WarningsReachTheStandardErrorOnlyWhenDebugging)
{
    std::vector<uint8_t> cut = testsupport::readBytes(cjpeg("warn.jpg", {}));
    cut.resize(cut.size() * 6 / 10);
    // The variable changes inside one running process, so the codec has to act on its current
    // value; one remembered from the first pass would fail the second.
    for (const char* debug : {"", "1"}) {
        ::setenv("KAVEL_DEBUG", debug, 1);
        ::testing::internal::CaptureStderr();
        const DecodeResult decoded = decodeBytes(cut);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(decoded.ok) << decoded.picture->GetLastError();
        EXPECT_EQ(told.empty(), *debug == '\0') << "KAVEL_DEBUG=\"" << debug << "\": " << told;
    }
    ::unsetenv("KAVEL_DEBUG");
}

TEST(JpegDecode, FailuresLeaveTheirMessage)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> headerOnly = jpegWithSegments({});
    headerOnly.resize(20); // the JFIF segment and nothing after it
    const Case cases[] = {
        {"empty stream", {}, "Empty input file"},
        {"text file", {'h', 'e', 'l', 'l', 'o', '\n'}, "Not a JPEG file: starts with 0x68 0x65"},
        {"no frame", headerOnly, "JPEG datastream contains no image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult decoded = decodeBytes(c.bytes);
        EXPECT_FALSE(decoded.ok);
        EXPECT_STREQ(decoded.picture->GetLastError(), c.message);
        EXPECT_EQ(decoded.picture->GetDIB(), nullptr);
    }
    // A cancel stops the rows and leaves the text as it was.
    const DecodeResult cancelled = decodeBytes(jpegWithSegments({}), [](CPictureJPG& p) { p.SetEscape(1); });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_STREQ(cancelled.picture->GetLastError(), "");
    CPictureJPG nothing;
    // Decode is overloaded for streams and FILE handles, so a bare nullptr would be ambiguous; the
    // cast picks the stream version.
    EXPECT_FALSE(nothing.Decode(static_cast<CByteStream*>(nullptr)));
}

// The first sample feeds red, the second green and the third blue, each multiplied by the fourth
// and divided by 255, rounded down. For {200, 100, 50, 128} blue is 50 * 128 / 255 = 25, green 100
// * 128 / 255 = 50 and red 200 * 128 / 255 = 100.
TEST(JpegDecode, InvertedCmykBecomesBlueGreenRed)
{
    const std::vector<std::array<uint8_t, 4>> blocks = {
        {255, 255, 255, 255}, // no ink: white
        {10, 20, 30, 0}, // full black
        {200, 100, 50, 128},
    };
    const DecodeResult decoded = decodeBytes(cmykJpeg(blocks));
    ASSERT_TRUE(decoded.ok) << decoded.picture->GetLastError();
    ASSERT_EQ(decoded.picture->GetBpp(), 24);
    const BYTE* top = decoded.picture->GetBits(7);
    const BYTE expected[3][3]
        = {{255, 255, 255}, {0, 0, 0}, {50 * 128 / 255, 100 * 128 / 255, 200 * 128 / 255}};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        // Eight pixels of three bytes make 24 bytes a block, and pixel 4 lies inside it: block 2
        // is read from 2 * 24 + 12 = 60.
        EXPECT_EQ(top[b * 24 + 4 * 3 + 0], expected[b][0]);
        EXPECT_EQ(top[b * 24 + 4 * 3 + 1], expected[b][1]);
        EXPECT_EQ(top[b * 24 + 4 * 3 + 2], expected[b][2]);
    }
}

// The sources round differently: 118 per cm is 299.72 dpi, which JFIF turns into 300 and EXIF into
// 299. An EXIF block without resolution gives 96 and not the 50 of the JFIF segment, so the
// presence of EXIF alone sets JFIF aside. A JFIF density with unit 0 is taken as dpi.
TEST(JpegDecode, ResolutionFromExifElseJfif)
{
    // Patches the JFIF segment behind the two start bytes: byte 13 is the unit, 14 and 15 the
    // horizontal density, 16 and 17 the vertical, high byte first. 300 is stored as 1 and 44.
    auto withJfif = [](uint8_t unit, uint16_t density) {
        std::vector<uint8_t> bytes = jpegWithSegments({});
        bytes[13] = unit;
        bytes[14] = bytes[16] = uint8_t(density >> 8);
        bytes[15] = bytes[17] = uint8_t(density);
        return bytes;
    };
    auto withExif = [](float resolution, uint16_t unit, bool withResolution) {
        ExifBuilder b(false);
        std::vector<ExifBuilder::Entry> entries = {b.shortEntry(0x0128, unit)};
        if (withResolution) {
            entries.push_back(b.rationalEntry(0x011A, uint32_t(resolution * 10), 10));
            entries.push_back(b.rationalEntry(0x011B, uint32_t(resolution * 10), 10));
        }
        b.addDirectory(8, entries);
        std::vector<uint8_t> bytes = jpegWithSegments({b.app1()});
        // The EXIF segment stands between the start bytes and the JFIF segment, so offsets count
        // from the JFIF marker: the unit is at 11 here, at 13 in withJfif.
        const size_t jfif = 2 + b.app1().size();
        bytes[jfif + 11] = 1; // the JFIF density says 50 dpi, which EXIF overrides
        bytes[jfif + 13] = bytes[jfif + 15] = 50;
        bytes[jfif + 12] = bytes[jfif + 14] = 0;
        return bytes;
    };
    std::vector<uint8_t> noJfif = jpegWithSegments({});
    // Removes bytes 2 to 19, the whole 18-byte JFIF segment, and keeps the start bytes in front.
    noJfif.erase(noJfif.begin() + 2, noJfif.begin() + 20);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        LONG dpi;
    };
    const Case cases[] = {
        {"JFIF 118 dots per cm", withJfif(2, 118), 300},
        {"JFIF unit 0 with 72", withJfif(0, 72), 72},
        {"JFIF 300 dots per inch", withJfif(1, 300), 300},
        {"neither EXIF nor JFIF", noJfif, 1},
        {"EXIF 72 per inch", withExif(72, 2, true), 72},
        {"EXIF 118 per cm", withExif(118, 3, true), 299},
        {"EXIF without resolution", withExif(0, 2, false), 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult decoded = decodeBytes(c.bytes);
        ASSERT_TRUE(decoded.ok) << decoded.picture->GetLastError();
        EXPECT_EQ(decoded.picture->GetXDPI(), c.dpi);
        EXPECT_EQ(decoded.picture->GetYDPI(), c.dpi);
    }
}

TEST(JpegDecode, FileHandleIsLentNotClosed)
{
    testsupport::TempDir dir;
    testsupport::writeBytes(dir / "small.jpg", jpegWithSegments({}));
    FILE* file = std::fopen((dir / "small.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    CPictureJPG picture;
    // The handle stays the caller's: had the decode closed it, the fseek and fclose below would
    // act on a dead handle.
    EXPECT_TRUE(picture.Decode(file));
    EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0); // still open
    std::fclose(file);
}
