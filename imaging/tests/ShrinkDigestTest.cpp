/*
 * Compares hashes of shrunk pictures with stored values, so a difference in a single result byte
 * fails the test. One fixed pixel pattern feeds two routes: it is written to a TIFF file that is
 * shrunk while decoding, or copied straight into a picture that is then resampled. Both results go
 * through the same digest, which takes in size and depth as well as pixels. A change to the
 * pattern, the digest or the case tables therefore invalidates the stored values.
 */
#include "imaging/FitInBox.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureTIF.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// FNV-1a over a picture's size and its rows' bytes.
uint64_t digestOf(const CPicture& picture)
{
    uint64_t value = 14695981039346656037ull;
    const auto add = [&value](uint8_t byte) {
        value ^= byte;
        value *= 1099511628211ull;
    };
    // Each of the three numbers goes in as four bytes, lowest first, so the digest does not depend
    // on the machine's byte order, and equal pixel bytes under another width or depth hash
    // differently.
    for (const DWORD side : {picture.GetWidth(), picture.GetHeight(), DWORD(picture.GetBpp())})
        for (int i = 0; i < 4; ++i)
            add(static_cast<uint8_t>(side >> (8 * i)));
    // Counts the pixel bytes alone, so whatever pads the end of a stored row stays out of the
    // digest. At 24 bits, 97 pixels give 291 bytes.
    const size_t rowBytes = size_t{picture.GetWidth()} * picture.GetBpp() / 8;
    for (DWORD y = 0; y < picture.GetHeight(); ++y) {
        const BYTE* row = picture.GetBits(y);
        for (size_t i = 0; i < rowBytes; ++i)
            add(row[i]);
    }
    return value;
}

// Noise over gradients, integers only, so that the bytes are the same on every build.
std::vector<uint8_t> testPixels(uint32_t width, uint32_t height, uint16_t samples)
{
    std::vector<uint8_t> pixels(size_t{width} * height * samples);
    uint32_t seed = 2024;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t s = 0; s < samples; ++s) {
                // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same
                // everywhere. The seed advances once per sample, which makes the order of the
                // three loops part of the pattern.
                seed = seed * 1103515245u + 12345u;
                // The first two samples are ramps of 0 to 250 and leave room for noise of 0 to 4.
                // The third can pass 255, as 255 + 4 = 259, and wraps to 3 in the cast below.
                const uint32_t base = s == 0 ? x * 251 / width : s == 1 ? y * 251 / height : (x ^ y) & 0xFF;
                pixels[(size_t{y} * width + x) * samples + s] = static_cast<uint8_t>(base + (seed >> 16) % 5);
            }
    return pixels;
}

// The layout of one test page. A nonzero rowsPerStrip selects strips and leaves the tile sizes
// unread; zero selects tiles, and both tile sizes must then be nonzero or the tile loops would not
// advance.
struct TiffShape {
    uint32_t width, height;
    uint16_t samples; // 1 grey, 3 colour
    uint32_t rowsPerStrip; // or 0 for tiles
    uint32_t tileWidth, tileLength;
    uint16_t orientation;
    uint16_t compression;
};

void writeTiff(const std::filesystem::path& path, const TiffShape& shape)
{
    struct Closer {
        void operator()(TIFF* tif) const { TIFFClose(tif); }
    };
    // The owner closes the file on each way out, including the early return of a failed assertion.
    // Closing also completes the file, so it can be read back only after this function has
    // returned.
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(path.c_str(), "w"));
    ASSERT_TRUE(tif);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, shape.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, shape.height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, shape.samples);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, shape.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, shape.compression);
    TIFFSetField(t, TIFFTAG_ORIENTATION, shape.orientation);
    const std::vector<uint8_t> pixels = testPixels(shape.width, shape.height, shape.samples);
    const size_t rowBytes = size_t{shape.width} * shape.samples;
    if (shape.rowsPerStrip != 0) {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, shape.rowsPerStrip);
        // Rows go in from top to bottom, since libtiff cannot write the rows of a compressed strip
        // in arbitrary order.
        for (uint32_t y = 0; y < shape.height; ++y)
            ASSERT_GE(TIFFWriteScanline(t, const_cast<uint8_t*>(pixels.data() + y * rowBytes), y, 0), 0);
        return;
    }
    TIFFSetField(t, TIFFTAG_TILEWIDTH, shape.tileWidth);
    TIFFSetField(t, TIFFTAG_TILELENGTH, shape.tileLength);
    // TIFF tiles are stored at full size even where they reach past the page. For 257 x 129 in
    // tiles of 64 x 48 there are 5 across and 3 down; the last column holds one pixel column and
    // the last row 33 pixel rows.
    std::vector<uint8_t> tile(size_t{shape.tileWidth} * shape.tileLength * shape.samples);
    for (uint32_t ty = 0; ty < shape.height; ty += shape.tileLength)
        for (uint32_t tx = 0; tx < shape.width; tx += shape.tileWidth) {
            // Clears the pixels of the previous tile, which would otherwise remain in the part of
            // an edge tile that lies outside the page.
            std::fill(tile.begin(), tile.end(), uint8_t{0});
            for (uint32_t y = ty; y < std::min(shape.height, ty + shape.tileLength); ++y)
                for (uint32_t x = tx; x < std::min(shape.width, tx + shape.tileWidth); ++x)
                    for (uint16_t s = 0; s < shape.samples; ++s)
                        tile[((y - ty) * shape.tileWidth + (x - tx)) * shape.samples + s]
                            = pixels[y * rowBytes + x * shape.samples + s];
            ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, 0), 0);
        }
}

} // namespace

// A TIFF page shrunk as it is read, and a picture shrunk by its own resample, both average the
// source area under each result pixel. The bytes they give are pinned here for pages of odd
// sizes and layouts, strips and tiles, grey and colour, upright and turned (read through
// libtiff's colour reader), with shrinks by a hair, by whole factors and by hundreds: a change to
// how the sums are kept or added must give the same pixels.
TEST(ShrinkDigest, AreaShrinksGiveThePinnedPixels)
{
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        TiffShape shape;
        LONG box;
        uint64_t digest;
    };
    // The box limits both width and height. Changing a shape, a compression or a box means a new
    // digest, because the result's size is hashed too.
    const Case cases[] = {
        {"colour LZW strips", {601, 403, 3, 7, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_LZW}, 97,
            0xa3dc21b55c43e9d8},
        {"colour one strip", {1000, 7, 3, 7, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_NONE}, 333,
            0x96af2d81b66bc341},
        {"tall narrow", {37, 1201, 3, 16, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_NONE}, 50,
            0x679d2e2919970e87},
        {"colour tiles", {257, 129, 3, 0, 64, 48, ORIENTATION_TOPLEFT, COMPRESSION_ADOBE_DEFLATE}, 200,
            0x70c1119b2abb5d68},
        {"grey by a hair", {333, 331, 1, 5, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_LZW}, 332,
            0xfc87253002ec8657},
        {"grey to a few pixels", {1999, 1003, 1, 64, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_NONE}, 3,
            0x30234a682ae60de2},
        {"turned colour", {300, 211, 3, 9, 0, 0, ORIENTATION_RIGHTTOP, COMPRESSION_LZW}, 101,
            0x039ae2dc6b61d449},
        {"colour by a whole factor", {600, 400, 3, 16, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_LZW}, 150,
            0x7082a7103a302d16},
        {"grey by a whole factor", {640, 480, 1, 16, 0, 0, ORIENTATION_TOPLEFT, COMPRESSION_NONE}, 320,
            0x8c33964531a675c9},
        {"bottom-up colour", {299, 200, 3, 13, 0, 0, ORIENTATION_BOTLEFT, COMPRESSION_NONE}, 150,
            0xfd9572488983e91d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / "case.tif";
        writeTiff(path, c.shape);
        std::vector<uint8_t> bytes = testsupport::readBytes(path);
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureTIF shrunk;
        ASSERT_TRUE(shrunk.DecodeShrunk(&stream, c.box, c.box)) << shrunk.GetLastError();
        EXPECT_EQ(digestOf(shrunk), c.digest);
    }

    struct Resample {
        LONG width, height, newWidth, newHeight;
        uint64_t digest;
    };
    const Resample resamples[] = {
        {601, 403, 97, 65, 0x20d536bf7b0be7d2},
        {640, 480, 639, 479, 0x1712a81fb048e889},
        {1001, 31, 10, 3, 0xd9704f69e437feaa},
        {800, 600, 200, 150, 0x02a4bf7c7a8ae8a6},
    };
    for (const Resample& r : resamples) {
        SCOPED_TRACE(r.width);
        CPicture picture(DWORD(r.width), DWORD(r.height), 24);
        ASSERT_TRUE(picture.IsValid());
        const std::vector<uint8_t> pixels = testPixels(DWORD(r.width), DWORD(r.height), 3);
        // Copies row by row because stored rows can be longer than their pixels: 601 pixels take
        // 1803 bytes, which a DIB pads to 1804. Row 0 of the pattern becomes stored row 0, with no
        // flip.
        for (LONG y = 0; y < r.height; ++y)
            std::copy_n(pixels.data() + size_t(y) * size_t(r.width) * 3, size_t(r.width) * 3,
                picture.GetBits(DWORD(y)));
        CPicture shrunk;
        // Mode 0 is the area average. The result goes to the separate picture.
        ASSERT_TRUE(picture.Resample(r.newWidth, r.newHeight, 0, &shrunk));
        EXPECT_EQ(digestOf(shrunk), r.digest);
    }
}
