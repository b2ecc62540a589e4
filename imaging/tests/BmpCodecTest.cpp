#include "imaging/PictureBMP.h"

#include "CodecTestSupport.h"
#include "testsupport/AllocationWatch.h"
#include "testsupport/LittleEndianBytes.h"
#include "testsupport/ResidentPages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using namespace codectest;
using littleendian::Put16;
using littleendian::Put32;

namespace {

// A bitmap file built field by field.
struct BmpFile {
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t pixelsPerMetre = 0;
    uint32_t colorsUsed = 0;
    Bytes extra; // masks or palette, after the header
    Bytes pixels;

    Bytes bytes(bool withFileHeader = true) const
    {
        Bytes b;
        const uint32_t offset = 14 + 40 + static_cast<uint32_t>(extra.size());
        if (withFileHeader) {
            b.push_back('B');
            b.push_back('M');
            Put32(b, offset + static_cast<uint32_t>(pixels.size()));
            Put32(b, 0);
            Put32(b, offset);
        }
        Put32(b, 40);
        Put32(b, static_cast<uint32_t>(width));
        Put32(b, static_cast<uint32_t>(height));
        Put16(b, 1);
        Put16(b, bits);
        Put32(b, compression);
        Put32(b, imageSize);
        Put32(b, static_cast<uint32_t>(pixelsPerMetre));
        Put32(b, static_cast<uint32_t>(pixelsPerMetre));
        Put32(b, colorsUsed);
        Put32(b, 0);
        b.insert(b.end(), extra.begin(), extra.end());
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};

Bytes greyPalette(int entries)
{
    Bytes p;
    for (int i = 0; i < entries; ++i) {
        const uint8_t v = static_cast<uint8_t>(i * 255 / (entries - 1));
        p.insert(p.end(), {v, v, v, 0});
    }
    return p;
}

} // namespace

TEST(BmpCodec, NetpbmBitmapsDecodeToTheirSourcePixels)
{
    REQUIRE_TOOL("ppmtobmp");
    struct Case {
        int bits;
        int colours;
    };
    for (const Case c : {Case{1, 2}, Case{4, 16}, Case{8, 200}, Case{24, 5000}}) {
        SCOPED_TRACE(c.bits);
        CPicture source;
        fillWithColours(source, 13, 7, c.colours, static_cast<uint32_t>(c.bits));
        const Bytes file = convert({"ppmtobmp", "-bpp", std::to_string(c.bits)}, toPpm(source));
        CPictureBMP decoded;
        ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
        EXPECT_EQ(decoded.GetBpp(), c.bits);
        EXPECT_EQ(decoded.GetType(), 1u);
        EXPECT_TRUE(samePixels(source, decoded));
    }
}

TEST(BmpCodec, EncodeThenDecodeKeepsPixelsPaletteAndResolution)
{
    for (DWORD bits : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bits);
        CPicture source;
        fixtures::FillRandom(source, 11, 5, bits, false, bits);
        source.SetXDPI(300);
        source.SetYDPI(72);
        CPictureBMP decoded;
        ASSERT_TRUE(decode(encode<CPictureBMP>(source), decoded)) << decoded.GetLastError();
        EXPECT_TRUE(samePixels(source, decoded));
        if (bits <= 8) {
            EXPECT_TRUE(sameIndices(source, decoded));
        }
        EXPECT_EQ(decoded.GetXDPI(), 300);
        EXPECT_EQ(decoded.GetYDPI(), 72);
    }
}

TEST(BmpCodec, EncoderWritesFileSizeAndPixelOffset)
{
    CPicture source;
    fixtures::FillRandom(source, 10, 10, 8, false, 1);
    const Bytes file = encode<CPictureBMP>(source);
    ASSERT_EQ(file.size(), 14u + 40 + 1024 + 120);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16, 14 + 40 + 1024 + 120);
    EXPECT_EQ(file[10] | file[11] << 8, 1078);
}

TEST(BmpCodec, TopDownAndBareBitmapsDecodeLikeTheirBottomUpTwin)
{
    CPicture source;
    fixtures::FillRandom(source, 5, 3, 24, false, 7);
    const Bytes bottomUp = encode<CPictureBMP>(source);

    // Negative height: the same rows in the opposite order.
    Bytes topDown(bottomUp.begin(), bottomUp.begin() + 54);
    const int32_t negative = -3;
    std::memcpy(&topDown[22], &negative, 4);
    const size_t row = source.GetEffWidth();
    for (int y = 2; y >= 0; --y)
        topDown.insert(topDown.end(), bottomUp.begin() + 54 + y * row, bottomUp.begin() + 54 + (y + 1) * row);
    CPictureBMP flipped;
    ASSERT_TRUE(decode(topDown, flipped)) << flipped.GetLastError();
    EXPECT_TRUE(samePixels(source, flipped));

    // Without the file header the pixels follow the palette directly.
    CPicture indexed;
    fixtures::FillRandom(indexed, 6, 4, 4, false, 3);
    const Bytes withHeader = encode<CPictureBMP>(indexed);
    CPictureBMP bare;
    ASSERT_TRUE(decode(Bytes(withHeader.begin() + 14, withHeader.end()), bare)) << bare.GetLastError();
    EXPECT_TRUE(samePixels(indexed, bare));
}

TEST(BmpCodec, CoreHeaderPaletteIsWidenedWithClearReservedBytes)
{
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(file, 12);
    Put16(file, 2); // width
    Put16(file, 1); // height
    Put16(file, 1);
    Put16(file, 8);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    file.insert(file.end(), {3, 200, 0, 0});
    CPictureBMP decoded;
    ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
    ASSERT_EQ(decoded.GetNumColors(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(decoded.GetPaletteColor(static_cast<BYTE>(i)).rgbReserved, 0);
    const RGBQUAD c = colorAt(decoded, 1, 0);
    EXPECT_EQ(c.rgbBlue, 200);
    EXPECT_EQ(c.rgbGreen, 55);
    EXPECT_EQ(c.rgbRed, 7);
}

TEST(BmpCodec, SixteenAndThirtyTwoBitPixelsWidenThroughTheirMasks)
{
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        Bytes masks;
        Bytes pixel;
        RGBQUAD expected;
    };
    Bytes masks565;
    Put32(masks565, 0xF800);
    Put32(masks565, 0x07E0);
    Put32(masks565, 0x001F);
    const Case cases[] = {
        // 0x7FFF in 5-5-5 is white as far as five bits go; 0x001F pure blue.
        {"555 white", 16, 0, {}, {0xFF, 0x7F, 0, 0}, fixtures::Quad(248, 248, 248)},
        {"555 blue", 16, 0, {}, {0x1F, 0x00, 0, 0}, fixtures::Quad(0, 0, 248)},
        {"565 green", 16, 3, masks565, {0xE0, 0x07, 0, 0}, fixtures::Quad(0, 252, 0)},
        {"565 red", 16, 3, masks565, {0x00, 0xF8, 0, 0}, fixtures::Quad(248, 0, 0)},
        {"32 bits", 32, 0, {}, {10, 20, 30, 99}, fixtures::Quad(30, 20, 10)},
        {"32 bit fields", 32, 3, masks565, {10, 20, 30, 99}, fixtures::Quad(30, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFile bmp;
        bmp.width = 1;
        bmp.height = 1;
        bmp.bits = c.bits;
        bmp.compression = c.compression;
        bmp.extra = c.masks;
        bmp.pixels = c.pixel;
        CPictureBMP decoded;
        ASSERT_TRUE(decode(bmp.bytes(), decoded)) << decoded.GetLastError();
        EXPECT_EQ(decoded.GetBpp(), 24);
        const RGBQUAD got = colorAt(decoded, 0, 0);
        EXPECT_TRUE(fixtures::SameColour(got, c.expected))
            << int(got.rgbRed) << "," << int(got.rgbGreen) << "," << int(got.rgbBlue);
    }
}

// A file cut in its last row is read up to the middle of that row, and the pixels it does not
// hold are black; one cut before its last row is refused, as a header of a few bytes may name
// a picture of gigabytes. Rows run from the bottom of the picture.
TEST(BmpCodec, ThirtyTwoBitFilesCutShortAreBlackWhereTheDataEndsOrRefused)
{
    constexpr size_t kRowsBeforeTheLast = 24;
    for (const size_t kept : {size_t{0}, size_t{12}, size_t{20}, size_t{24}, size_t{28}, size_t{36}}) {
        SCOPED_TRACE(kept);
        BmpFile bmp;
        bmp.width = 3;
        bmp.height = 3;
        bmp.bits = 32;
        for (int i = 0; i < 9; ++i)
            bmp.pixels.insert(bmp.pixels.end(), {10, 20, static_cast<uint8_t>(30 + i), 0});
        bmp.pixels.resize(kept);
        CPictureBMP decoded;
        if (kept < kRowsBeforeTheLast) {
            EXPECT_FALSE(decode(bmp.bytes(), decoded));
            EXPECT_STREQ(decoded.GetLastError(), "BMP file holds less data than its picture needs");
            EXPECT_FALSE(decoded.IsValid());
            continue;
        }
        ASSERT_TRUE(decode(bmp.bytes(), decoded)) << decoded.GetLastError();
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 3; ++x) {
                const size_t at = static_cast<size_t>(y * 3 + x) * 4;
                const RGBQUAD expected = at < kept ? fixtures::Quad(static_cast<BYTE>(30 + y * 3 + x), 20, 10)
                                                   : fixtures::Quad(0, 0, 0);
                EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, x, y), expected)) << x << "," << y;
            }
    }
}

TEST(BmpCodec, SixteenBitAndTopDownFilesCutShortAreBlackWhereTheDataEndsOrRefused)
{
    // 3 x 3 pictures whose pixel i (in file order) has red 8 * (i + 1) and nothing else, cut
    // after `kept` bytes of rows: in the last row, whole pixels read keep their colour and the
    // rest are black; before it, the file is refused.
    struct Case {
        uint16_t bits;
        bool topDown;
        size_t stride; // bytes of a padded row in the file
    };
    const Case cases[] = {{16, false, 8}, {16, true, 8}, {24, true, 12}, {32, true, 12}};
    for (const Case& c : cases) {
        const size_t pixelBytes = c.bits / 8;
        for (const size_t kept : {size_t{0}, 2 * pixelBytes, c.stride + pixelBytes, 2 * c.stride,
                 2 * c.stride + pixelBytes, 3 * c.stride}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, top down " << c.topDown << ", " << kept);
            BmpFile bmp;
            bmp.width = 3;
            bmp.height = c.topDown ? -3 : 3;
            bmp.bits = c.bits;
            for (int row = 0; row < 3; ++row) {
                for (int x = 0; x < 3; ++x) {
                    const auto red = static_cast<uint8_t>(row * 3 + x + 1);
                    if (c.bits == 16)
                        Put16(bmp.pixels, static_cast<uint16_t>(red << 10)); // 5-5-5
                    else
                        bmp.pixels.insert(bmp.pixels.end(), {0, 0, static_cast<uint8_t>(red * 8)});
                    if (c.bits == 32)
                        bmp.pixels.push_back(0);
                }
                bmp.pixels.resize((row + 1) * c.stride);
            }
            bmp.pixels.resize(kept);
            CPictureBMP decoded;
            if (kept < 2 * c.stride) {
                EXPECT_FALSE(decode(bmp.bytes(), decoded));
                EXPECT_STREQ(decoded.GetLastError(), "BMP file holds less data than its picture needs");
                continue;
            }
            ASSERT_TRUE(decode(bmp.bytes(), decoded)) << decoded.GetLastError();
            for (int row = 0; row < 3; ++row)
                for (int x = 0; x < 3; ++x) {
                    const bool read = row * c.stride + (x + 1) * pixelBytes <= kept;
                    const RGBQUAD expected
                        = fixtures::Quad(read ? static_cast<BYTE>((row * 3 + x + 1) * 8) : 0, 0, 0);
                    // Bottom-up files hold the lowest row first.
                    const LONG y = c.topDown ? 2 - row : row;
                    EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, x, y), expected)) << x << "," << y;
                }
        }
    }
}

TEST(BmpCodec, HugePicturesCutShortAreRefusedOrWriteOnlyTheRowsTheFileHolds)
{
    // A header naming 8192 x 4096 pixels and one row of data. Uncompressed rows that the data
    // cannot hold are refused before memory is taken for the picture. Run-length data may
    // rightly stop early: the rows it never reached are left as the fresh, zeroed picture has
    // them, and its untouched pages stay out of memory, whatever the row order.
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        bool topDown;
    };
    const Case cases[] = {
        {"16 bits", 16, 0, false},
        {"16 bits top down", 16, 0, true},
        {"16 bit fields top down", 16, 3, true},
        {"24 bits top down", 24, 0, true},
        {"32 bits top down", 32, 0, true},
        {"8 bits top down", 8, 0, true},
        {"8-bit runs top down", 8, 1, true},
    };
    constexpr int32_t kWidth = 8192;
    constexpr int32_t kHeight = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFile bmp;
        bmp.width = kWidth;
        bmp.height = c.topDown ? -kHeight : kHeight;
        bmp.bits = c.bits;
        bmp.compression = c.compression;
        if (c.bits == 8)
            bmp.extra = greyPalette(256);
        if (c.compression == 3) {
            Put32(bmp.extra, 0x7C00);
            Put32(bmp.extra, 0x03E0);
            Put32(bmp.extra, 0x001F);
        }
        if (c.compression == 1)
            bmp.pixels = {255, 200, 255, 200, 0, 0, 255, 200, 0, 1}; // two rows, then the end
        else
            bmp.pixels.assign(static_cast<size_t>(kWidth) * c.bits / 8, 0xFF);
        CPictureBMP decoded;
        if (c.compression != 1) {
            bool accepted = true;
            const auto peak = allocationwatch::peakBytes([&] { accepted = decode(bmp.bytes(), decoded); });
            EXPECT_FALSE(accepted);
            EXPECT_STREQ(decoded.GetLastError(), "BMP file holds less data than its picture needs");
            if (peak) {
                EXPECT_LT(*peak, 1u << 20);
            }
            continue;
        }
        ASSERT_TRUE(decode(bmp.bytes(), decoded)) << decoded.GetLastError();
        // Counted before any pixel is read: reading maps pages too.
        const auto share = residentpages::residentShare(
            decoded.GetBits(0), static_cast<size_t>(decoded.GetEffWidth()) * decoded.GetHeight());
        ASSERT_TRUE(share.has_value());
        EXPECT_LT(*share, 0.1);
        const LONG firstFileRow = c.topDown ? kHeight - 1 : 0;
        EXPECT_NE(colorAt(decoded, 0, firstFileRow).rgbRed, 0);
        EXPECT_EQ(colorAt(decoded, 0, kHeight / 2).rgbRed, 0);
        EXPECT_EQ(colorAt(decoded, 0, kHeight - 1 - firstFileRow).rgbRed, 0);
    }
}

TEST(BmpCodec, RunLengthDataWithDeltasAndRunsPastTheRowEnd)
{
    // RLE8, 4 x 3: a run that overflows row 0, a delta, an absolute run, end of bitmap.
    BmpFile rle8;
    rle8.width = 4;
    rle8.height = 3;
    rle8.bits = 8;
    rle8.compression = 1;
    rle8.extra = greyPalette(256);
    rle8.pixels = {6, 9, // six 9s: four fit, two are dropped
        0, 0, // end of line
        0, 2, 1, 1, // delta: one right, one up -> row 2, position 1
        0, 3, 1, 2, 3, 0, // absolute run of three (padded)
        0, 1}; // end of bitmap
    CPictureBMP a;
    ASSERT_TRUE(decode(rle8.bytes(), a)) << a.GetLastError();
    const BYTE expected8[3][4] = {{9, 9, 9, 9}, {0, 0, 0, 0}, {0, 1, 2, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(a.GetPixelIndex(x, y), expected8[y][x]) << x << "," << y;

    // RLE4, 6 x 2: pixels alternate the nibbles of the run byte; a delta moves two pixels.
    BmpFile rle4;
    rle4.width = 6;
    rle4.height = 2;
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.extra = greyPalette(16);
    rle4.pixels = {3, 0x12, // 1 2 1
        0, 0, // end of line
        0, 2, 2, 0, // delta: two pixels right
        0, 3, 0x45, 0x60, // absolute run 4 5 6
        20, 0x77, // a run far past the row end
        0, 1};
    CPictureBMP b;
    ASSERT_TRUE(decode(rle4.bytes(), b)) << b.GetLastError();
    const BYTE expected4[2][6] = {{1, 2, 1, 0, 0, 0}, {0, 0, 4, 5, 6, 7}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.GetPixelIndex(x, y), expected4[y][x]) << x << "," << y;
}

TEST(BmpCodec, ResolutionComesFromPixelsPerMetre)
{
    for (const auto& [ppm, dpi] : {std::pair{2835, 72}, std::pair{0, 0}, std::pair{11811, 300}}) {
        BmpFile bmp;
        bmp.pixelsPerMetre = ppm;
        bmp.pixels.assign(16, 0);
        CPictureBMP decoded;
        ASSERT_TRUE(decode(bmp.bytes(), decoded));
        EXPECT_EQ(decoded.GetXDPI(), dpi);
        EXPECT_EQ(decoded.GetYDPI(), dpi);
    }
}

TEST(BmpCodec, HeaderOnlyModeGivesTheSizeWithoutPixels)
{
    BmpFile bmp;
    bmp.width = 640;
    bmp.height = -480;
    CPictureBMP decoded;
    decoded.SetEscape(-1);
    EXPECT_TRUE(decode(bmp.bytes(), decoded));
    EXPECT_FALSE(decoded.IsValid());
    EXPECT_EQ(decoded.GetWidth(), 640u);
    EXPECT_EQ(decoded.GetHeight(), 480u);
    EXPECT_STREQ(decoded.GetLastError(), "output dimensions returned");

    // Header-only mode does not turn a foreign file into a bitmap.
    CPictureBMP foreign;
    foreign.SetEscape(-1);
    EXPECT_FALSE(decode(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1}, foreign));
}

TEST(BmpCodec, DamagedAndUnsupportedFilesAreRefusedWithTheirMessage)
{
    struct Case {
        const char* name;
        BmpFile bmp;
        const char* message;
    };
    BmpFile rle24;
    rle24.compression = 1;
    BmpFile bitfields8;
    bitfields8.bits = 8;
    bitfields8.compression = 3;
    bitfields8.extra = greyPalette(256);
    BmpFile negativeWidth;
    negativeWidth.width = -5;
    BmpFile smallestHeight;
    smallestHeight.width = 1;
    smallestHeight.height = INT_MIN;
    BmpFile oddBits;
    oddBits.bits = 7;
    const Case cases[] = {
        {"24 bits run-length", rle24, "unknown compression"},
        {"8 bits bit fields", bitfields8, "compression type not supported"},
        {"negative width", negativeWidth, "Error reading BMP info"},
        {"smallest height", smallestHeight, "Error reading BMP info"},
        {"7 bits", oddBits, "compression type not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureBMP decoded;
        EXPECT_FALSE(decode(c.bmp.bytes(), decoded));
        EXPECT_STREQ(decoded.GetLastError(), c.message);
        EXPECT_FALSE(decoded.IsValid());
    }
    CPictureBMP truncated;
    EXPECT_FALSE(decode(Bytes{'B', 'M', 1, 2}, truncated));
    EXPECT_STREQ(truncated.GetLastError(), "Not a BMP");
    CPictureBMP text;
    EXPECT_FALSE(decode(Bytes(40, 'a'), text));
    EXPECT_STREQ(text.GetLastError(), "Error reading BMP info");
}

TEST(BmpCodec, ImageSizeLargerThanThePictureReadsOnlyThePictureRows)
{
    // A 1 x 1 bitmap claiming a megabyte of pixels, with the data actually present.
    BmpFile bmp;
    bmp.width = 1;
    bmp.height = 1;
    bmp.imageSize = 1 << 20;
    bmp.pixels.assign(1 << 20, 0xAB);
    bmp.pixels[0] = 1;
    bmp.pixels[1] = 2;
    bmp.pixels[2] = 3;
    CPictureBMP decoded;
    ASSERT_TRUE(decode(bmp.bytes(), decoded)) << decoded.GetLastError();
    EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, 0, 0), fixtures::Quad(3, 2, 1)));
}

TEST(BmpCodec, ThirtyTwoBitFilesWithMasksInTheLongerHeadersDecodeLikeImageMagick)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    const auto made = dir / "alpha.bmp";
    // A picture with alpha: ImageMagick writes it with a 124-byte header and bit fields.
    testsupport::runTool(
        {"convert", "-size", "37x21", "gradient:red-blue", "(", "-size", "37x21", "gradient:white-gray30",
            ")", "-alpha", "off", "-compose", "CopyOpacity", "-composite", made.string()});
    const Bytes v5 = testsupport::readBytes(made);
    ASSERT_GT(v5.size(), 14u + 124);
    ASSERT_EQ(v5[14], 124);
    ASSERT_EQ(v5[30], 3); // bit fields

    // The same file with the 108-byte header: the last 16 bytes of the header dropped, the
    // file size and pixel offset moved back by as much.
    Bytes v4(v5.begin(), v5.begin() + 14 + 108);
    v4.insert(v4.end(), v5.begin() + 14 + 124, v5.end());
    v4[14] = 108;
    auto put32At = [&v4](size_t at, uint32_t value) {
        Bytes field;
        Put32(field, value);
        std::copy(field.begin(), field.end(), v4.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put32At(2, static_cast<uint32_t>(v4.size()));
    put32At(10, 14 + 108);
    ASSERT_EQ(v5[10], 14 + 124);

    // ImageMagick's own decode of the colours, which netpbm's agrees with.
    CPicture reference;
    const std::string magick = testsupport::runTool({"convert", made.string(), "-alpha", "off", "ppm:-"});
    fromPpm(Bytes(magick.begin(), magick.end()), reference);
    CPicture netpbm;
    decodeWithTool("bmptopnm", v5, netpbm);
    ASSERT_TRUE(samePixels(reference, netpbm));

    for (const Bytes* file : {&v5, static_cast<const Bytes*>(&v4)}) {
        SCOPED_TRACE(file == &v5 ? "124-byte header" : "108-byte header");
        CPictureBMP decoded;
        ASSERT_TRUE(decode(*file, decoded)) << decoded.GetLastError();
        EXPECT_TRUE(samePixels(reference, decoded));
    }
}
