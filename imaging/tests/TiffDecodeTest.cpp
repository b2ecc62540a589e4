/*
 * Decodes TIFF pages and compares them pixel by pixel with what was put into the file. Pages are
 * written directly with libtiff, or converted by its command line tools for the compression, tile
 * and multi-page cases, then read back into memory and decoded from a stream. Expected values come
 * from the source samples or from a separate model of the orientation tag. Decoded pictures number
 * their rows from the bottom while pages are written top row first, hence the flips of y in the
 * checks. Refused pages are checked by their messages.
 */
#include "CodecFixtures.h"
#include "testsupport/AllocationWatch.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureTIF.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tiffio.h>

using namespace codectest;

// Pages are written as brace lists that leave their further tags out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A TIFF page written with libtiff itself: rows top first, packed as the tags say.
struct TiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint32_t rowsPerStrip = 0; // 0: one strip
    // Must hold exactly height rows, each rounded up to whole bytes; the writer checks the total.
    std::vector<uint8_t> rows;
    // Runs after the common tags and before the first row, so it can add to them or replace them.
    std::function<void(TIFF*)> tags; // further tags
};

// Writes one page with its samples interleaved and no compression unless the further tags ask for
// it. The file is complete once it is closed at the end, so decoding has to wait until this
// returns.
void writeTiff(const std::filesystem::path& path, const TiffPage& page)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Without a strip height the page becomes one strip as high as the page.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.rowsPerStrip ? page.rowsPerStrip : page.height);
    // The tags must be in place before any row is written, because libtiff fixes the page's layout
    // with the first write.
    if (page.tags)
        page.tags(tif);
    // Rounds each row up to a whole byte: 5 pixels of 2 bits are 10 bits and take 2 bytes.
    const size_t rowBytes = (size_t(page.width) * page.samples * page.bits + 7) / 8;
    ASSERT_EQ(page.rows.size(), rowBytes * page.height);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < page.height; ++y) {
        // libtiff takes a buffer it may change while encoding, so each row is copied and the
        // page's own data stays as it was.
        std::memcpy(row.data(), &page.rows[y * rowBytes], rowBytes);
        ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
    }
    TIFFClose(tif);
}

std::vector<uint8_t> sixteenBit(const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size()); // libtiff takes the machine's order
    return bytes;
}

struct Decoded {
    bool ok = false;
    // Held by pointer so that the result can be returned and reassigned by moving the pointer, not
    // the picture.
    std::unique_ptr<CPictureTIF> picture = std::make_unique<CPictureTIF>();
};

// Reads the file into memory and decodes it, with an optional setup for the picture. A failed
// decode still returns the picture, so that its message and page count can be read. The block and
// the stream end with this function, so the returned picture may not depend on them.
Decoded decodeFile(const std::filesystem::path& path, std::function<void(CPictureTIF&)> setup = {})
{
    const std::vector<uint8_t> bytes = testsupport::readBytes(path);
    // The block is exactly as long as the file, so a memory checker can notice a read past the end
    // of the data.
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    CMemoryStream stream(block.get(), static_cast<uint32_t>(bytes.size()));
    Decoded d;
    // Settings such as the frame number steer the decode and have to be made before it.
    if (setup)
        setup(*d.picture);
    d.ok = d.picture->Decode(&stream);
    return d;
}

// Where the stored pixel (column, row from the top) appears, by the meaning of the
// orientation tag: the side its first row and its first column belong to.
Raster oriented(const Raster& stored, int orientation)
{
    const uint32_t w = stored.width;
    const uint32_t h = stored.height;
    // Orientations 5 to 8 exchange rows and columns, so a stored 7 x 4 page is seen as 4 x 7.
    const bool turned = orientation >= 5;
    Raster visual{turned ? h : w, turned ? w : h, stored.channels, {}};
    visual.pixels.resize(stored.pixels.size());
    // Goes over the upright picture and looks up the stored pixel for each place, so no place is
    // left unfilled. Here y counts from the top, unlike in the decoded pictures.
    for (uint32_t y = 0; y < visual.height; ++y) {
        for (uint32_t x = 0; x < visual.width; ++x) {
            uint32_t c = x;
            uint32_t r = y;
            switch (orientation) {
            case 2:
                c = w - 1 - x;
                break;
            case 3:
                c = w - 1 - x;
                r = h - 1 - y;
                break;
            case 4:
                r = h - 1 - y;
                break;
            case 5:
                c = y;
                r = x;
                break;
            // The first stored row lies along the right side. For a 7 x 4 page the upright picture
            // is 4 wide, and its top right pixel (3, 0) gives c = 0 and r = 4 - 1 - 3 = 0, the
            // first stored pixel.
            case 6:
                c = y;
                r = h - 1 - x;
                break;
            case 7:
                c = w - 1 - y;
                r = h - 1 - x;
                break;
            // The first stored row lies along the left side, read upwards. For a 7 x 4 page the
            // bottom left pixel (0, 6) gives c = 7 - 1 - 6 = 0 and r = 0.
            case 8:
                c = w - 1 - y;
                r = x;
                break;
            default:
                break;
            }
            for (uint32_t k = 0; k < stored.channels; ++k)
                visual.pixels[(size_t(y) * visual.width + x) * stored.channels + k] = stored.at(c, r, k);
        }
    }
    return visual;
}

// GoogleTest builds a new fixture for each test, so each starts in its own directory; within one
// test a file name used again is overwritten.
class TiffFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

} // namespace

TEST_F(TiffFiles, OnePictureInEveryCompressionStripsAndTiles)
{
    REQUIRE_TOOL("ppm2tiff");
    REQUIRE_TOOL("tiffcp");
    const Raster colour = makeTestRaster(150, 100, 3);
    const Raster grey = makeTestRaster(150, 100, 1);
    Raster bilevel{150, 100, 1, {}};
    // Splits the grey raster at 128 into pure black and pure white, so a one-bit file can hold it
    // without loss.
    for (uint8_t v : grey.pixels)
        bilevel.pixels.push_back(v < 128 ? 0 : 255);
    writePnm(dir / "colour.ppm", colour);
    writePnm(dir / "grey.pgm", grey);
    // A PBM for the bilevel page (1 is black).
    {
        // The header reads P4, then 150 100. Packed rows follow, each starting on a new byte: 150
        // pixels take 19 bytes, and the last byte holds 6 pixels and two unused zero bits.
        std::vector<uint8_t> pbm = {'P', '4', '\n', '1', '5', '0', ' ', '1', '0', '0', '\n'};
        for (uint32_t y = 0; y < 100; ++y)
            for (uint32_t x = 0; x < 150; x += 8) {
                uint8_t byte = 0;
                // The second condition stops at the right edge, where the last byte starts at x =
                // 144 and only 6 pixels remain.
                for (uint32_t b = 0; b < 8 && x + b < 150; ++b)
                    if (bilevel.at(x + b, y, 0) == 0)
                        byte |= uint8_t(0x80 >> b);
                pbm.push_back(byte);
            }
        testsupport::writeBytes(dir / "bilevel.pbm", pbm);
    }

    struct Case {
        const char* source;
        const Raster* expected;
        const char* compression;
        bool lossless;
    };
    // The suffix :2 asks for horizontal differencing before compression. Group 4 is a bilevel code
    // and is paired with the bilevel source only, and JPEG is the one method here that does not
    // keep the exact pixels.
    const Case cases[] = {
        {"colour.ppm", &colour, "none", true},
        {"colour.ppm", &colour, "lzw:2", true},
        {"colour.ppm", &colour, "zip", true},
        {"colour.ppm", &colour, "packbits", true},
        {"colour.ppm", &colour, "jpeg", false},
        {"grey.pgm", &grey, "none", true},
        {"grey.pgm", &grey, "lzw", true},
        {"grey.pgm", &grey, "zip:2", true},
        {"grey.pgm", &grey, "packbits", true},
        {"grey.pgm", &grey, "jpeg", false},
        {"bilevel.pbm", &bilevel, "g4", true},
        {"bilevel.pbm", &bilevel, "none", true},
    };
    for (const Case& c : cases) {
        // One plain TIFF is made per case, and tiffcp rewrites it below in the compression and
        // layout under test.
        runTool({"ppm2tiff", (dir / c.source).string(), (dir / "base.tif").string()});
        // Neither layout divides the 150 x 100 page evenly. Strips of 16 rows leave a last one of
        // 4; tiles of 64 x 32 make 3 across and 4 down, with 22 columns and 4 rows of the page in
        // the last ones.
        for (const bool tiles : {false, true}) {
            SCOPED_TRACE(std::string(c.source) + " " + c.compression + (tiles ? " tiles" : " strips"));
            std::vector<std::string> argv = {"tiffcp", "-c", c.compression};
            if (tiles)
                argv.insert(argv.end(), {"-t", "-w", "64", "-l", "32"});
            else
                argv.insert(argv.end(), {"-r", "16"});
            argv.insert(argv.end(), {(dir / "base.tif").string(), (dir / "case.tif").string()});
            runTool(argv);
            const Decoded d = decodeFile(dir / "case.tif");
            ASSERT_TRUE(d.ok) << d.picture->GetLastError();
            const Raster got = rasterOf(*d.picture, c.expected->channels);
            // Exact layouts must match byte for byte, while JPEG is held to a signal to noise
            // ratio above 30 dB.
            if (c.lossless)
                EXPECT_EQ(differingBytes(got, *c.expected), 0u);
            else
                EXPECT_GT(psnr(got, *c.expected), 30.0);
        }
    }
}

TEST_F(TiffFiles, PagesHeaderOnlyAndResolution)
{
    REQUIRE_TOOL("tiffcp");
    // The pages are filled with 0, 100 and 200, so a single pixel tells which page was decoded.
    for (int i = 0; i < 3; ++i) {
        TiffPage page{
            640, 480, 1, 8, PHOTOMETRIC_MINISBLACK, 0, std::vector<uint8_t>(640 * 480, uint8_t(i * 100))};
        writeTiff(dir / ("page" + std::to_string(i) + ".tif"), page);
    }
    runTool({"tiffcp", (dir / "page0.tif").string(), (dir / "page1.tif").string(),
        (dir / "page2.tif").string(), (dir / "three.tif").string()});
    for (LONG frame = 0; frame < 3; ++frame) {
        const Decoded d = decodeFile(dir / "three.tif", [frame](CPictureTIF& p) { p.SetFrame(frame); });
        ASSERT_TRUE(d.ok);
        // The count covers the whole file, whichever page was asked for.
        EXPECT_EQ(d.picture->GetNumFrames(), 3);
        EXPECT_EQ(d.picture->GetPixelIndex(5, 5), frame * 100);
    }
    // Frames count from 0, so 3 is one past the last page. The decode fails, yet the number of
    // pages is still reported.
    const Decoded missing = decodeFile(dir / "three.tif", [](CPictureTIF& p) { p.SetFrame(3); });
    EXPECT_FALSE(missing.ok);
    EXPECT_STREQ(missing.picture->GetLastError(), "Error: page not present in TIFF file");
    EXPECT_EQ(missing.picture->GetNumFrames(), 3);

    // An escape value of -1 asks for the dimensions only. The decode succeeds without making a
    // DIB, and the text in GetLastError is then a notice and not an error.
    const Decoded header = decodeFile(dir / "page0.tif", [](CPictureTIF& p) { p.SetEscape(-1); });
    EXPECT_TRUE(header.ok);
    EXPECT_EQ(header.picture->GetWidth(), 640u);
    EXPECT_EQ(header.picture->GetHeight(), 480u);
    EXPECT_EQ(header.picture->GetDIB(), nullptr);
    EXPECT_STREQ(header.picture->GetLastError(), "output dimensions returned");

    struct Resolution {
        float value;
        uint16_t unit;
        bool present;
        LONG dpi;
    };
    // 118 dots per centimetre are 118 * 2.54 = 299.72 per inch, which must be rounded to 300 and
    // not cut to 299. A page without resolution tags gets 96.
    for (const Resolution r : {Resolution{118, RESUNIT_CENTIMETER, true, 300},
             Resolution{300, RESUNIT_INCH, true, 300}, Resolution{0, RESUNIT_INCH, false, 96}}) {
        SCOPED_TRACE(r.dpi);
        TiffPage page{4, 4, 1, 8, PHOTOMETRIC_MINISBLACK, 0, std::vector<uint8_t>(16, 7), [r](TIFF* tif) {
                          TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, r.unit);
                          if (r.present) {
                              TIFFSetField(tif, TIFFTAG_XRESOLUTION, r.value);
                              TIFFSetField(tif, TIFFTAG_YRESOLUTION, r.value);
                          }
                      }};
        writeTiff(dir / "dpi.tif", page);
        const Decoded d = decodeFile(dir / "dpi.tif");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.picture->GetXDPI(), r.dpi);
        EXPECT_EQ(d.picture->GetYDPI(), r.dpi);
    }
}

TEST_F(TiffFiles, GreyAndPalettePages)
{
    // Bilevel with white as 0.
    writeTiff(dir / "white.tif", {16, 2, 1, 1, PHOTOMETRIC_MINISWHITE, 0, {0x0F, 0xFF, 0x00, 0xF0}});
    // The stored bits are kept as indices and the meaning goes into the palette: entry 0 is white
    // and entry 1 black.
    Decoded d = decodeFile(dir / "white.tif");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.picture->GetBpp(), 1);
    EXPECT_EQ(d.picture->GetPaletteColor(0).rgbRed, 255);
    EXPECT_EQ(d.picture->GetPaletteColor(1).rgbRed, 0);
    // Row 1 is the top one. Its bytes 0x0F, 0xFF start with four zero bits, white, and end in
    // ones, black.
    EXPECT_EQ(d.picture->GetPixelColor(0, 1).rgbRed, 255); // top row, first pixel: 0 is white
    EXPECT_EQ(d.picture->GetPixelColor(15, 1).rgbRed, 0);

    // 4-bit and 2-bit grey spread over the whole range.
    writeTiff(dir / "four.tif",
        {16, 1, 1, 4, PHOTOMETRIC_MINISBLACK, 0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}});
    d = decodeFile(dir / "four.tif");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.picture->GetBpp(), 4);
    // Sixteen levels spread over 0 to 255 in steps of 255 / 15 = 17, and the row holds the values
    // 0 to 15 in order.
    for (LONG x = 0; x < 16; ++x)
        EXPECT_EQ(d.picture->GetPixelColor(x, 0).rgbGreen, x * 17);
    writeTiff(dir / "two.tif", {5, 1, 1, 2, PHOTOMETRIC_MINISBLACK, 0, {0x1B, 0xC0}});
    d = decodeFile(dir / "two.tif");
    ASSERT_TRUE(d.ok);
    // 0x1B is 00 01 10 11 in binary and 0xC0 starts with 11, so the levels are 0, 1, 2, 3, 3, each
    // times 255 / 3 = 85. The fifth pixel shows that the second byte is read.
    const BYTE twoBit[] = {0, 85, 170, 255, 255};
    for (LONG x = 0; x < 5; ++x)
        EXPECT_EQ(d.picture->GetPixelColor(x, 0).rgbBlue, twoBit[x]) << x;

    // Colour maps of 16-bit values are scaled; maps below 256 are taken as bytes.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide);
        std::vector<uint16_t> red(256), green(256), blue(256);
        for (int i = 0; i < 256; ++i) {
            // Multiplying by 257 takes 0 to 255 exactly onto 0 to 65535, so scaling back gives i
            // again.
            red[i] = static_cast<uint16_t>(wide ? i * 257 : i);
            green[i] = static_cast<uint16_t>(wide ? (255 - i) * 257 : 255 - i);
            blue[i] = static_cast<uint16_t>(wide ? 0x8000 : 128);
        }
        TiffPage page{4, 1, 1, 8, PHOTOMETRIC_PALETTE, 0, {0, 10, 200, 255},
            [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()); }};
        writeTiff(dir / "palette.tif", page);
        d = decodeFile(dir / "palette.tif");
        ASSERT_TRUE(d.ok);
        // The third pixel has index 200, where the map holds red 200 and green 255 - 200 = 55.
        const RGBQUAD c = d.picture->GetPixelColor(2, 0);
        EXPECT_EQ(c.rgbRed, 200);
        EXPECT_EQ(c.rgbGreen, 55);
        // 0x8000 * 255 / 65535 is 127 in integer division, one less than the byte map's 128, so
        // the two ways of reading a map can be told apart.
        EXPECT_EQ(c.rgbBlue, wide ? 0x8000 * 255 / 65535 : 128);
    }

    // A 1-bit palette keeps its two colours.
    std::vector<uint16_t> red = {0xFFFF, 0}, green = {0, 0}, blue = {0, 0xFFFF};
    // The row 0x0F has index 0 in its left four pixels, red in the map, and index 1 in the right
    // four, blue.
    TiffPage page{8, 1, 1, 1, PHOTOMETRIC_PALETTE, 0, {0x0F},
        [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()); }};
    writeTiff(dir / "onebit.tif", page);
    d = decodeFile(dir / "onebit.tif");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.picture->GetPixelColor(0, 0).rgbRed, 255);
    EXPECT_EQ(d.picture->GetPixelColor(7, 0).rgbBlue, 255);
}

// Pages whose samples are not one byte each: every pixel of every row comes from the file
// (the buffers are sized for the samples), or the page is refused with a message.
TEST_F(TiffFiles, DeepAndShallowSamplesAcrossTheWholeRow)
{
    // Odd sizes, so that a row or strip length wrongly rounded to an even number would show up in
    // the last pixels.
    const uint32_t w = 37;
    const uint32_t h = 23;
    {
        std::vector<uint16_t> values(w * h);
        // Neighbours differ by 2111, about 8 in the high byte, so a shifted or repeated pixel is
        // noticed. The cast wraps the larger products to 16 bits.
        for (uint32_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint16_t>(i * 2111);
        writeTiff(dir / "grey16.tif", {w, h, 1, 16, PHOTOMETRIC_MINISBLACK, 0, sixteenBit(values)});
        const Decoded d = decodeFile(dir / "grey16.tif");
        ASSERT_TRUE(d.ok) << d.picture->GetLastError();
        EXPECT_EQ(d.picture->GetBpp(), 8);
        // Counts the mismatches and checks once, so a failure prints one number instead of a
        // message per pixel. The expected byte is the high half of the 16-bit sample: 2111 is
        // 0x083F and gives 8.
        size_t wrong = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                wrong += d.picture->GetPixelColor(LONG(x), LONG(h - 1 - y)).rgbRed != values[y * w + x] >> 8;
        EXPECT_EQ(wrong, 0u);
    }
    {
        std::vector<uint16_t> values(w * h * 2);
        // Each pixel is a grey sample followed by its alpha. The two run in different directions,
        // so swapping them would not go unnoticed.
        for (uint32_t i = 0; i < w * h; ++i) {
            values[2 * i] = static_cast<uint16_t>(i * 1777);
            values[2 * i + 1] = static_cast<uint16_t>(65535 - i * 300);
        }
        // Tells the reader that the second sample is alpha which has not been multiplied into the
        // grey.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        // Strips of 5 rows leave a last strip of 3 for the 23 rows.
        writeTiff(dir / "greyalpha16.tif",
            {w, h, 2, 16, PHOTOMETRIC_MINISBLACK, 5, sixteenBit(values),
                [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra); }});
        const Decoded d = decodeFile(dir / "greyalpha16.tif");
        ASSERT_TRUE(d.ok) << d.picture->GetLastError();
        ASSERT_TRUE(d.picture->AlphaIsValid());
        size_t wrong = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t i = y * w + x;
                wrong += d.picture->GetPixelIndex(LONG(x), LONG(h - 1 - y)) != values[2 * i] >> 8;
                wrong += d.picture->AlphaGet(LONG(x), LONG(h - 1 - y)) != values[2 * i + 1] >> 8;
            }
        EXPECT_EQ(wrong, 0u);
    }
    {
        // 16-bit CIELab: white on the left half, black on the right, to the last pixel.
        std::vector<uint16_t> values(w * h * 3, 0);
        // Only lightness is set; the two colour samples stay 0, which is neutral. With w / 2 = 18,
        // columns 0 to 17 are white and 18 to 36 black.
        for (uint32_t i = 0; i < w * h; ++i)
            values[3 * i] = (i % w) < w / 2 ? 0xFFFF : 0;
        writeTiff(dir / "lab16.tif", {w, h, 3, 16, PHOTOMETRIC_CIELAB, 0, sixteenBit(values)});
        const Decoded d = decodeFile(dir / "lab16.tif");
        ASSERT_TRUE(d.ok) << d.picture->GetLastError();
        EXPECT_EQ(d.picture->GetBpp(), 24);
        for (LONG y = 0; y < LONG(h); ++y) {
            // The conversion from Lab to RGB rounds, so white may be off by one and black may come
            // out slightly above 0.
            EXPECT_NEAR(d.picture->GetPixelColor(0, y).rgbGreen, 255, 1);
            EXPECT_LE(d.picture->GetPixelColor(LONG(w - 1), y).rgbGreen, 10);
        }
    }
    {
        // 4-bit RGB, two pixels in three bytes.
        std::vector<uint8_t> rows;
        // Each row is 4 * 3 * 4 bits = 6 bytes. The digits F 8 0 are the first pixel and 0 0 F the
        // second; the third is 8 0 0 and the fourth black.
        for (uint32_t y = 0; y < 3; ++y)
            rows.insert(rows.end(), {0xF8, 0x00, 0x0F, 0x80, 0x00, 0x00});
        writeTiff(dir / "rgb4.tif", {4, 3, 3, 4, PHOTOMETRIC_RGB, 0, rows});
        const Decoded d = decodeFile(dir / "rgb4.tif");
        ASSERT_TRUE(d.ok) << d.picture->GetLastError();
        const RGBQUAD first = d.picture->GetPixelColor(0, 2);
        const RGBQUAD second = d.picture->GetPixelColor(1, 2);
        const RGBQUAD last = d.picture->GetPixelColor(3, 0);
        EXPECT_EQ(first.rgbRed, 255);
        // The stored digit 8 becomes 8 * 17 = 136.
        EXPECT_EQ(first.rgbGreen, 136);
        EXPECT_EQ(first.rgbBlue, 0);
        EXPECT_EQ(second.rgbBlue, 255);
        EXPECT_EQ(last.rgbRed, 0);
    }
    struct Refused {
        const char* name;
        TiffPage page;
        const char* message;
    };
    // The sample data is zeros of exactly the size the writer expects, such as 4 * 12 bits = 6
    // bytes for each of two rows, so these pages are well formed and are refused for their format
    // alone.
    const Refused refused[] = {
        {"12-bit grey", {4, 2, 1, 12, PHOTOMETRIC_MINISBLACK, 0, std::vector<uint8_t>(12)},
            "Unsupported TIFF sample depth"},
        {"4-bit grey with alpha", {4, 2, 2, 4, PHOTOMETRIC_MINISBLACK, 0, std::vector<uint8_t>(8)},
            "Unsupported TIFF sample depth"},
        {"mask", {8, 2, 1, 1, PHOTOMETRIC_MASK, 0, std::vector<uint8_t>(2)},
            "Unsupported TIFF photometric interpretation"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        writeTiff(dir / "refused.tif", r.page);
        const Decoded d = decodeFile(dir / "refused.tif");
        EXPECT_FALSE(d.ok);
        EXPECT_STREQ(d.picture->GetLastError(), r.message);
    }
}

TEST_F(TiffFiles, CmykGetsAnOpaqueAlphaPlane)
{
    // Three pixels of cyan, magenta, yellow and black, where 255 is full ink: no ink, full cyan,
    // full black.
    const std::vector<uint8_t> rows = {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255};
    writeTiff(dir / "cmyk.tif", {3, 1, 4, 8, PHOTOMETRIC_SEPARATED, 0, rows, [](TIFF* tif) {
                                     TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
                                 }});
    const Decoded d = decodeFile(dir / "cmyk.tif");
    ASSERT_TRUE(d.ok) << d.picture->GetLastError();
    EXPECT_EQ(d.picture->GetBpp(), 24);
    ASSERT_TRUE(d.picture->AlphaIsValid());
    const RGBQUAD white = d.picture->GetPixelColor(0, 0, false);
    const RGBQUAD cyan = d.picture->GetPixelColor(1, 0, false);
    const RGBQUAD black = d.picture->GetPixelColor(2, 0, false);
    // A sum of 3 * 255 can be reached only with each channel at 255; in the same way, the sum of 0
    // for black needs three zeros.
    EXPECT_EQ(white.rgbRed + white.rgbGreen + white.rgbBlue, 3 * 255);
    EXPECT_EQ(cyan.rgbRed, 0);
    EXPECT_EQ(cyan.rgbBlue, 255);
    EXPECT_EQ(black.rgbRed + black.rgbGreen + black.rgbBlue, 0);
    // The fourth sample is ink and must not turn up as transparency, so the alpha is 255 even for
    // the pixels with no black ink.
    for (LONG x = 0; x < 3; ++x)
        EXPECT_EQ(d.picture->AlphaGet(x, 0), 255);
}

TEST_F(TiffFiles, OrientationTurnsThePictureUpright)
{
    // Width and height differ, so a page that was not turned for orientations 5 to 8 has the wrong
    // width.
    const Raster grey = makeTestRaster(7, 4, 1);
    const Raster colour = makeTestRaster(7, 4, 3);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const Raster* stored : {&grey, &colour}) {
            SCOPED_TRACE(
                "orientation " + std::to_string(orientation) + (stored == &grey ? " grey" : " colour"));
            writeTiff(dir / "turned.tif",
                {7, 4, uint16_t(stored->channels), 8,
                    uint16_t(stored->channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB), 0,
                    stored->pixels,
                    [orientation](TIFF* tif) { TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation); }});
            const Decoded d = decodeFile(dir / "turned.tif");
            ASSERT_TRUE(d.ok) << d.picture->GetLastError();
            // The expected picture comes from the lookup model above and not from libtiff, so the
            // two are compared independently.
            const Raster expected = oriented(*stored, orientation);
            const Raster got = rasterOf(*d.picture, stored->channels);
            ASSERT_EQ(got.width, expected.width);
            EXPECT_EQ(differingBytes(got, expected), 0u);
        }
    }
}

TEST_F(TiffFiles, AnUprightColourPageNeedsNoRasterOfTheWholePage)
{
    // 2000 x 1001 in strips of 16 rows, the last one short, and the same in tiles of 256 x 64
    // with short tiles at the right and the bottom: read through libtiff's colour reader a
    // band at a time, it takes the picture's 6 MB and little more, not a further 8 MB raster,
    // and every row lands where it belongs.
    REQUIRE_TOOL("tiffcp");
    // The 1001 rows make 62 strips of 16 and one of 9. In tiles, the right column holds 208 of 256
    // columns and the bottom row 41 of 64 rows.
    TiffPage page{2000, 1001, 3, 8, PHOTOMETRIC_RGB, 16};
    page.rows.resize(size_t(page.width) * page.height * 3);
    // The same formula writes the page and checks it. A step of one column changes a sample by 7
    // and of one row by 3, so a band placed a few rows off is noticed.
    auto sample = [](uint32_t x, uint32_t y, uint32_t k) { return uint8_t((x * 7 + y * 3 + k * 50) & 0xFF); };
    for (uint32_t y = 0; y < page.height; ++y)
        for (uint32_t x = 0; x < page.width; ++x)
            for (uint32_t k = 0; k < 3; ++k)
                page.rows[(size_t(y) * page.width + x) * 3 + k] = sample(x, y, k);
    writeTiff(dir / "strips.tif", page);
    runTool({"tiffcp", "-t", "-w", "256", "-l", "64", (dir / "strips.tif").string(),
        (dir / "tiles.tif").string()});

    for (const char* name : {"strips.tif", "tiles.tif"}) {
        SCOPED_TRACE(name);
        // The file is read before the measurement starts, so its own bytes do not count towards
        // the decode's peak.
        const std::vector<uint8_t> bytes = testsupport::readBytes(dir / name);
        CPictureTIF picture;
        bool ok = false;
        const auto peak = allocationwatch::peakBytes([&] {
            CMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
            ok = picture.Decode(&stream);
        });
        ASSERT_TRUE(ok) << picture.GetLastError();
        if (peak) {
            // The limit is 6,006,000 bytes of pixels plus 2 MiB, about 8.1 million. A raster of
            // four bytes per pixel would add 8,008,000 to the picture and pass it.
            EXPECT_LT(*peak, uint64_t(page.width) * page.height * 3 + (2u << 20));
        }
        ASSERT_EQ(picture.GetWidth(), page.width);
        ASSERT_EQ(picture.GetHeight(), page.height);
        size_t differing = 0;
        for (uint32_t y = 0; y < page.height; ++y)
            for (uint32_t x = 0; x < page.width; ++x) {
                // The page's row y from the top is row height - 1 - y of the picture.
                const RGBQUAD c = picture.GetPixelColor(LONG(x), LONG(page.height - 1 - y));
                differing += c.rgbRed != sample(x, y, 0) || c.rgbGreen != sample(x, y, 1)
                    || c.rgbBlue != sample(x, y, 2);
            }
        EXPECT_EQ(differing, 0u);
    }
}

// Text in place of a TIFF fails at opening, with a message and without a DIB; a null stream is
// refused as well.
TEST(TiffDecode, DamagedStreamsAreRefused)
{
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'};
    std::vector<uint8_t> copy = text;
    CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    CPictureTIF picture;
    EXPECT_FALSE(picture.Decode(&stream));
    EXPECT_STREQ(picture.GetLastError(), "Error encountered while opening TIFF file");
    EXPECT_EQ(picture.GetDIB(), nullptr);
    CPictureTIF none;
    EXPECT_FALSE(none.Decode(static_cast<CByteStream*>(nullptr)));
}
