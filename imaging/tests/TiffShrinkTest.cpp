#include "CodecFixtures.h"
#include "testsupport/AllocationWatch.h"

#include "imaging/FitInBox.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"
#include "imaging/PictureTIF.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <tiffio.h>
#include <tuple>

using namespace codectest;

namespace {

// A memory stream over a file's bytes that raises a stop flag once `after` bytes were read, and
// counts what is read from then on.
class StoppingStream : public CMemoryStream {
public:
    StoppingStream(std::vector<uint8_t>& bytes, std::atomic<bool>& stop, size_t after)
        : CMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()))
        , m_stop(stop)
        , m_after(after)
    { }
    size_t Read(void* buffer, size_t size, size_t count) override
    {
        const size_t got = CMemoryStream::Read(buffer, size, count);
        (m_read >= m_after ? m_readAfterStop : m_read) += got * size;
        if (m_read >= m_after)
            m_stop = true;
        return got;
    }
    size_t readAfterStop() const { return m_readAfterStop; }

private:
    std::atomic<bool>& m_stop;
    size_t m_after;
    size_t m_read = 0;
    size_t m_readAfterStop = 0;
};

class TiffShrink : public ::testing::Test {
protected:
    // Reads the file shrunk to fit the box.
    bool shrink(const std::filesystem::path& path, LONG box, CPictureTIF& picture)
    {
        std::vector<uint8_t> bytes = testsupport::readBytes(path);
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return picture.DecodeShrunk(&stream, box, box);
    }

    // The picture a whole decode gives, shrunk to the same size by the picture's own resample.
    bool reference(const std::filesystem::path& path, LONG box, CPicture& shrunk)
    {
        std::vector<uint8_t> bytes = testsupport::readBytes(path);
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureTIF full;
        if (!full.Decode(&stream))
            return false;
        const SIZE fit = FitInBox(LONG(full.GetWidth()), LONG(full.GetHeight()), box, box);
        return full.Resample(fit.cx, fit.cy, 0, &shrunk);
    }

    static int largestDifference(const Raster& a, const Raster& b)
    {
        int largest = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        return largest;
    }

    testsupport::TempDir dir;
};

// Every layout the codec reads, shrunk a band at a time, against a whole decode shrunk after:
// colour pages give the very same pixels. A grey page is averaged as well, where the whole
// picture's resample of a palette picture samples between four pixels: by nature a different
// filter, so only near (the source's noise is +-4 levels). A turned page is shrunk before it
// is turned, which moves the cell boundaries by a fraction of a pixel.
TEST_F(TiffShrink, EveryLayoutGivesTheWholeDecodesShrink)
{
    REQUIRE_TOOL("ppm2tiff");
    REQUIRE_TOOL("tiffcp");
    REQUIRE_TOOL("tiffset");
    writePnm(dir / "colour.ppm", makeTestRaster(600, 400, 3));
    writePnm(dir / "grey.pgm", makeTestRaster(600, 400, 1));
    runTool({"ppm2tiff", (dir / "colour.ppm").string(), (dir / "colour.tif").string()});
    runTool({"ppm2tiff", (dir / "grey.pgm").string(), (dir / "grey.tif").string()});

    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> options;
        const char* orientation; // or none
        int tolerance;
    };
    const Case cases[] = {
        {"uncompressed strips", "colour.tif", {"-c", "none", "-r", "16"}, nullptr, 0},
        {"one strip", "colour.tif", {"-c", "none", "-r", "400"}, nullptr, 0},
        {"LZW strips", "colour.tif", {"-c", "lzw:2", "-r", "7"}, nullptr, 0},
        {"JPEG strips", "colour.tif", {"-c", "jpeg", "-r", "16"}, nullptr, 0},
        {"LZW tiles", "colour.tif", {"-c", "lzw", "-t", "-w", "64", "-l", "48"}, nullptr, 0},
        {"planar strips", "colour.tif", {"-c", "none", "-p", "separate", "-r", "16"}, nullptr, 0},
        {"planar tiles", "colour.tif", {"-c", "zip", "-p", "separate", "-t", "-w", "128", "-l", "128"},
            nullptr, 0},
        {"bottom-up", "colour.tif", {"-c", "none", "-r", "16"}, "4", 6},
        {"turned", "colour.tif", {"-c", "lzw", "-r", "16"}, "6", 6},
        {"grey strips", "grey.tif", {"-c", "lzw", "-r", "16"}, nullptr, 12},
        {"grey tiles", "grey.tif", {"-c", "none", "-t", "-w", "64", "-l", "64"}, nullptr, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {"tiffcp"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), {(dir / c.source).string(), (dir / "case.tif").string()});
        std::filesystem::remove(dir / "case.tif");
        runTool(argv);
        if (c.orientation)
            runTool({"tiffset", "-s", "274", c.orientation, (dir / "case.tif").string()});
        for (const LONG box : {128, 256}) {
            SCOPED_TRACE(box);
            CPictureTIF shrunk;
            ASSERT_TRUE(shrink(dir / "case.tif", box, shrunk)) << shrunk.GetLastError();
            CPicture expected;
            ASSERT_TRUE(reference(dir / "case.tif", box, expected));
            ASSERT_EQ(shrunk.GetWidth(), expected.GetWidth());
            ASSERT_EQ(shrunk.GetHeight(), expected.GetHeight());
            EXPECT_LE(largestDifference(rasterOf(shrunk), rasterOf(expected)), c.tolerance);
        }
    }
}

TEST_F(TiffShrink, AReducedCopyOfTheBoxsSizeIsReadInsteadOfThePage)
{
    // Page 600 x 400 in red, then a reduced copy 200 x 133 in blue, as scanners store a preview.
    TIFF* tif = TIFFOpen((dir / "scan.tif").c_str(), "w");
    ASSERT_NE(tif, nullptr);
    for (const auto& [width, height, red, reduced] :
        {std::tuple{600u, 400u, true, false}, {200u, 133u, false, true}}) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, reduced ? FILETYPE_REDUCEDIMAGE : 0);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<uint8_t> row(width * 3);
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = red ? 220 : 10;
            row[3 * x + 2] = red ? 10 : 220;
        }
        for (uint32_t y = 0; y < height; ++y)
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
        ASSERT_TRUE(TIFFWriteDirectory(tif));
    }
    TIFFClose(tif);

    struct Case {
        LONG box;
        LONG width;
        BYTE red;
    } cases[] = {{128, 128, 10}, {200, 200, 10}, {256, 256, 220}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        CPictureTIF picture;
        ASSERT_TRUE(shrink(dir / "scan.tif", c.box, picture)) << picture.GetLastError();
        EXPECT_EQ(LONG(picture.GetWidth()), c.width);
        EXPECT_EQ(picture.GetPixelColor(c.width / 2, 20).rgbRed, c.red);
    }
}

// Neither the page nor sums for the whole small picture are ever held: beside the small
// picture itself, a band of strips and two of its rows' sums.
TEST_F(TiffShrink, AScanNeverTakesThePagesMemory)
{
    // 2000 x 1001 colour in strips of 16 rows: the whole page would be 6 MB.
    REQUIRE_TOOL("ppm2tiff");
    writePnm(dir / "scan.ppm", makeTestRaster(2000, 1001, 3));
    runTool({"ppm2tiff", "-r", "16", (dir / "scan.ppm").string(), (dir / "scan.tif").string()});
    std::vector<uint8_t> bytes = testsupport::readBytes(dir / "scan.tif");
    // At 1500 x 750 the sums of every small pixel's three channels would take 27 MB.
    for (const LONG box : {256, 1500}) {
        SCOPED_TRACE(box);
        CPictureTIF picture;
        bool ok = false;
        const auto peak = allocationwatch::peakBytes([&] {
            CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
            ok = picture.DecodeShrunk(&stream, box, box);
        });
        ASSERT_TRUE(ok) << picture.GetLastError();
        EXPECT_EQ(LONG(picture.GetWidth()), box);
        if (peak) {
            EXPECT_LT(*peak, picture.GetSize() + (2u << 20));
        }
    }
}

// A stop flag raised while the file is read ends the decode before much more of it is read:
// within one band of a TIFF scan, within a row of a JPEG.
TEST_F(TiffShrink, ARaisedStopFlagEndsTheDecodeWithinABand)
{
    REQUIRE_TOOL("ppm2tiff");
    writePnm(dir / "scan.ppm", makeTestRaster(1500, 1000, 3));
    runTool({"ppm2tiff", "-r", "16", (dir / "scan.ppm").string(), (dir / "scan.tif").string()});
    CPicture source;
    fillPicture(source, makeTestRaster(1500, 1000, 3), CPictureJPG::kFormat);
    ASSERT_TRUE(source.Save((dir / "photo.jpg").c_str(), CPictureJPG::kFormat));

    const struct {
        const char* name;
        bool tiff;
    } cases[] = {{"scan.tif", true}, {"photo.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = testsupport::readBytes(dir / c.name);
        std::atomic<bool> stop = false;
        StoppingStream stream(bytes, stop, bytes.size() / 4);
        bool ok = true;
        if (c.tiff) {
            CPictureTIF picture;
            picture.SetStopFlag(&stop);
            ok = picture.DecodeShrunk(&stream, 128, 128);
        } else {
            CPictureJPG picture;
            picture.SetStopFlag(&stop);
            ok = picture.Decode(&stream);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stop);
        // A band of 16 rows is 72 KB, a JPEG's row of blocks less: far below a tenth of the file,
        // which the decode would go on to read in full if it missed the flag.
        EXPECT_LT(stream.readAfterStop(), bytes.size() / 10);
    }
}

} // namespace
