/*
 * Encodes pictures with CPictureJPG and reads the result back with the same class, with djpeg or
 * by walking the marker segments. The helpers send an encode into a growing memory stream and
 * return its bytes, which then serve as input to a fresh decode. Because JPEG is lossy, results
 * are compared with the source by signal-to-noise ratio or a small tolerance, while two decoders
 * of the same file must agree byte for byte. Hashes taken before and after show that encoding
 * leaves the picture as it was.
 */
#include "CodecFixtures.h"
#include "ExifBuilder.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace codectest;

namespace {

// Returns whatever reached the stream even when the encode failed, so a refusal shows as an empty
// vector and a false flag. The stream has to be opened first, since without a block it takes no
// writes.
std::vector<uint8_t> encode(CPictureJPG& picture, bool* ok = nullptr)
{
    CMemoryStream stream;
    stream.Open();
    const bool result = picture.Encode(&stream);
    if (ok)
        *ok = result;
    return contentOf(stream);
}

bool decode(const std::vector<uint8_t>& bytes, CPictureJPG& picture)
{
    std::vector<uint8_t> copy = bytes;
    CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    return picture.Decode(&stream);
}

// The marker codes of a stream up to its start of scan.
std::vector<uint8_t> markersOf(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> markers;
    size_t pos = 2;
    // Position 2 skips the start-of-image marker. Four bytes are needed for a marker and its
    // length, so a short stream ends the walk.
    while (pos + 4 <= bytes.size() && bytes[pos] == 0xFF) {
        markers.push_back(bytes[pos + 1]);
        if (bytes[pos + 1] == 0xDA)
            break;
        // The length counts its own two bytes but not the marker: a length of 16 moves on by 18.
        pos += 2 + size_t(bytes[pos + 2] << 8 | bytes[pos + 3]);
    }
    return markers;
}

bool contains(const std::vector<uint8_t>& markers, uint8_t marker)
{
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

} // namespace

TEST(JpegEncode, ColourAndGreyRoundTrip)
{
    for (const uint32_t channels : {3u, 1u}) {
        SCOPED_TRACE(channels);
        const Raster raster = makeTestRaster(120, 80, channels);
        CPictureJPG picture;
        fillPicture(picture, raster, 3);
        const uint64_t before = pictureHash(picture);
        bool ok = false;
        const std::vector<uint8_t> bytes = encode(picture, &ok);
        ASSERT_TRUE(ok) << picture.GetLastError();
        EXPECT_EQ(pictureHash(picture), before);

        CPictureJPG decoded;
        ASSERT_TRUE(decode(bytes, decoded));
        EXPECT_EQ(decoded.GetBpp(), channels == 1 ? 8 : 24);
        EXPECT_GT(psnr(rasterOf(decoded, channels), raster), 35.0);
        EXPECT_EQ(decoded.GetXDPI(), 96); // the picture's resolution travels in the JFIF segment
    }
}

TEST(JpegEncode, OptionBitsGiveFilesTheReferenceDecoderReads)
{
    REQUIRE_TOOL("djpeg");
    struct Case {
        const char* name;
        DWORD options;
        uint8_t frameMarker;
        int components;
    };
    // Table optimization and smoothing keep the baseline frame marker 0xC0; progressive and
    // arithmetic coding change it to 0xC2 and 0xC9.
    const Case cases[] = {
        {"baseline tables", CPictureJPG::JPEG_BASELINE, 0xC0, 3},
        {"optimized tables", CPictureJPG::JPEG_OPTIMIZE, 0xC0, 3},
        {"progressive", CPictureJPG::JPEG_PROGRESSIVE, 0xC2, 3},
        {"arithmetic coding", CPictureJPG::JPEG_ARITHMETIC, 0xC9, 3},
        {"grey file", CPictureJPG::JPEG_ENCODE_GRAY, 0xC0, 1},
        {"smoothing", CPictureJPG::JPEG_SMOOTHING, 0xC0, 3},
    };
    testsupport::TempDir dir;
    const Raster raster = makeTestRaster(64, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureJPG picture;
        fillPicture(picture, raster, 3);
        picture.SetCodecOption(c.options, 3);
        bool ok = false;
        const std::vector<uint8_t> bytes = encode(picture, &ok);
        ASSERT_TRUE(ok) << picture.GetLastError();
        EXPECT_TRUE(contains(markersOf(bytes), c.frameMarker));

        testsupport::writeBytes(dir / "out.jpg", bytes);
        runTool({"djpeg", "-pnm", "-outfile", (dir / "out.pnm").string(), (dir / "out.jpg").string()});
        const Raster reference = readPnm(dir / "out.pnm");
        EXPECT_EQ(int(reference.channels), c.components);
        CPictureJPG decoded;
        ASSERT_TRUE(decode(bytes, decoded));
        EXPECT_EQ(differingBytes(rasterOf(decoded, reference.channels), reference), 0u);
    }
}

TEST(JpegEncode, IndexedPicturesAreGreyOrRefused)
{
    // A colour palette cannot be written.
    CPictureJPG colour;
    colour.Create(8, 8, 4, 3);
    colour.SetStdPalette();
    // Starts as true so that the false below must come from the encoder.
    bool ok = true;
    EXPECT_TRUE(encode(colour, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_STREQ(colour.GetLastError(), "JPEG can save only RGB or GreyScale images");

    // Grey pictures at 1 and 4 bits keep their levels (their palette entry i is grey i).
    for (const DWORD bpp : {1u, 4u}) {
        SCOPED_TRACE(bpp);
        const DWORD levels = 1u << bpp;
        CPictureJPG picture;
        picture.Create(64, 16, bpp, 3);
        for (DWORD i = 0; i < levels; ++i)
            picture.SetPaletteColor(
                static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i));
        ASSERT_TRUE(picture.IsGrayScale());
        // Stripes are eight pixels wide, one per JPEG block, so each block is flat. With 4 bits
        // the eight stripes hold levels 0 to 7; with 1 bit they alternate between 0 and 1.
        for (LONG y = 0; y < 16; ++y)
            for (LONG x = 0; x < 64; ++x)
                picture.SetPixelIndex(x, y, static_cast<BYTE>((x / 8) % levels));
        const uint64_t before = pictureHash(picture);
        const std::vector<uint8_t> bytes = encode(picture, &ok);
        ASSERT_TRUE(ok) << picture.GetLastError();
        EXPECT_EQ(pictureHash(picture), before);
        CPictureJPG decoded;
        ASSERT_TRUE(decode(bytes, decoded));
        ASSERT_EQ(decoded.GetBpp(), 8);
        // Samples the middle of each stripe: x = 44 lies in stripe 5, and at 4 bits a decoded
        // level from 4 to 6 passes.
        for (LONG x = 4; x < 64; x += 8)
            EXPECT_NEAR(decoded.GetPixelIndex(x, 8), (x / 8) % levels, 1) << x;
    }
}

// The decode stores the EXIF and comment segments in the picture, and the encode of that same
// object writes them back. With EXIF present the JFIF segment is left out.
TEST(JpegEncode, ExifOfAnEarlierDecodeFollowsTheStartOfImage)
{
    ExifBuilder b(true);
    b.addDirectory(8, {b.textEntry(0x010F, "Scanner"), b.shortEntry(0x0112, 1)});
    const std::vector<uint8_t> app1 = b.app1();
    CPictureJPG picture;
    ASSERT_TRUE(decode(jpegWithSegments({app1, segment(0xFE, {'n', 'o', 't', 'e'})}), picture));
    ASSERT_TRUE(picture.GetExifInfo().isExif);

    bool ok = false;
    const std::vector<uint8_t> bytes = encode(picture, &ok);
    ASSERT_TRUE(ok) << picture.GetLastError();
    // Guards the comparison below, which reads app1.size() bytes from offset 2.
    ASSERT_GT(bytes.size(), 2 + app1.size());
    EXPECT_TRUE(std::equal(app1.begin(), app1.end(), bytes.begin() + 2));
    const std::vector<uint8_t> markers = markersOf(bytes);
    EXPECT_EQ(markers.front(), 0xE1);
    EXPECT_EQ(markers[1], 0xFE);
    EXPECT_FALSE(contains(markers, 0xE0));

    CPictureJPG again;
    ASSERT_TRUE(decode(bytes, again));
    EXPECT_STREQ(again.GetExifInfo().cameraMake, "Scanner");
    EXPECT_STREQ(again.GetExifInfo().comment, "note");
}

TEST(JpegEncode, RefusalsAndWriteErrors)
{
    CPictureJPG empty;
    CMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(empty.Encode(&stream));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");

    CPictureJPG picture;
    fillPicture(picture, makeTestRaster(200, 200), 3);
    EXPECT_FALSE(picture.Encode(static_cast<CByteStream*>(nullptr)));
    EXPECT_STREQ(picture.GetLastError(), "null file handler");

    // The same picture is used again after the refusal above, so the write error has to replace
    // the earlier text.
    for (const size_t limit : {size_t(0), size_t(5000)}) {
        SCOPED_TRACE(limit);
        FullStream full(limit);
        EXPECT_FALSE(picture.Encode(&full));
        EXPECT_STREQ(picture.GetLastError(), "Output file write error --- out of disk space?");
    }
}
