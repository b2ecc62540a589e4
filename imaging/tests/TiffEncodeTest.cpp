/*
 * Takes pictures through the TIFF codec in memory and back: a source picture is built, encoded to
 * a byte vector, then decoded from those bytes and compared with its source. Where the layout of
 * the file matters as well, the same bytes go to disk for tiffinfo, whose printed text is searched
 * for the expected tags. Plain byte vectors link the steps, so writing and reading share no stream
 * or codec object. The last test covers refused calls and failing streams by their error messages.
 */
#include "CodecFixtures.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureTIF.h"

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace codectest;

namespace {

// The codec with its ghost in reach, as the library's saving entry point lays it.
class GhostTIF : public CPictureTIF {
public:
    // The codec gets the address of the caller's picture, so that picture has to outlive the
    // codec.
    explicit GhostTIF(const CPicture& body) { Ghost(&body); }
};

// Returns whatever the stream holds even when the save failed, so callers look at ok before they
// use the bytes.
std::vector<uint8_t> encode(CPicture& picture, bool* ok, std::string* error = nullptr)
{
    CMemoryStream stream;
    stream.Open();
    GhostTIF codec(picture);
    *ok = codec.Encode(&stream);
    if (error)
        *error = codec.GetLastError();
    return contentOf(stream);
}

// A failed decode is recorded without ending the test and the picture is still returned, so the
// result is never null but may hold no image. Frames count from 0.
std::unique_ptr<CPictureTIF> decode(const std::vector<uint8_t>& bytes, LONG frame = 0)
{
    // The stream wants a writable pointer and bytes is const. The copy is declared before the
    // stream, so it is destroyed after it.
    std::vector<uint8_t> copy = bytes;
    CMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    auto picture = std::make_unique<CPictureTIF>();
    // The frame has to be chosen before Decode, which reads just that page.
    picture->SetFrame(frame);
    EXPECT_TRUE(picture->Decode(&stream)) << picture->GetLastError();
    return picture;
}

// Each call overwrites the same out.tif, so one directory serves a whole loop of cases.
std::string tiffinfo(const testsupport::TempDir& dir, const std::vector<uint8_t>& bytes)
{
    testsupport::writeBytes(dir / "out.tif", bytes);
    const testsupport::CommandResult result = testsupport::run({"tiffinfo", (dir / "out.tif").string()});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.output;
}

void patterned(CPicture& picture, DWORD width, DWORD height, DWORD bpp)
{
    ASSERT_TRUE(picture.Create(width, height, bpp, 0));
    // The modulus keeps each index within the palette. At x = 40, y = 3 the sum is 289, which
    // gives 33 at 8 bits, 1 at 4 bits, and 1 at 1 bit, where the pattern is a checkerboard.
    for (LONG y = 0; y < LONG(height); ++y)
        for (LONG x = 0; x < LONG(width); ++x)
            picture.SetPixelIndex(x, y, static_cast<BYTE>((x * 7 + y * 3) % (1 << std::min<DWORD>(bpp, 8))));
}

} // namespace

// Each kind of picture is written with its own depth, colour kind and compression, the file
// reads back as the same picture, and the caller's picture is left exactly as it was.
TEST(TiffEncode, PictureKindsAndTheirFiles)
{
    REQUIRE_TOOL("tiffinfo");
    testsupport::TempDir dir;
    // Every string in tags must occur in tiffinfo's output; lossless chooses between an exact
    // comparison and a PSNR limit.
    struct Case {
        const char* name;
        std::function<void(CPicture&)> make;
        std::vector<std::string> tags;
        bool lossless;
    };
    const std::vector<Case> cases = {
        {"bilevel, black as 0",
            [](CPicture& p) {
                // 45 pixels do not fill whole bytes at 1 or 4 bits, so the partly used byte at the
                // end of a row is tested too.
                patterned(p, 45, 20, 1);
                p.SetPaletteColor(0, 0, 0, 0);
                p.SetPaletteColor(1, 255, 255, 255);
            },
            {"CCITT Group 4", "min-is-white", "Bits/Sample: 1"}, true},
        {"bilevel, white as 0",
            [](CPicture& p) {
                // The same indexes under the opposite palette. Both cases expect min-is-white, so
                // a writer that ignored the palette would turn one of them into a negative.
                patterned(p, 45, 20, 1);
                p.SetPaletteColor(0, 255, 255, 255);
                p.SetPaletteColor(1, 0, 0, 0);
            },
            {"CCITT Group 4", "min-is-white"}, true},
        {"8-bit palette",
            [](CPicture& p) {
                patterned(p, 45, 20, 8);
                p.SetStdPalette();
            },
            {"LZW", "palette color", "Color Map: (present)", "horizontal differencing"}, true},
        {"8-bit grey",
            [](CPicture& p) {
                patterned(p, 45, 20, 8);
                p.SetGrayPalette();
            },
            {"LZW", "min-is-black", "Bits/Sample: 8"}, true},
        {"4-bit grey ramp",
            [](CPicture& p) {
                patterned(p, 45, 20, 4);
                p.SetGrayPalette();
            },
            {"LZW", "min-is-black", "Bits/Sample: 4"}, true},
        {"4-bit dark palette",
            [](CPicture& p) {
                // All greys, but only levels 0 to 15. Written as min-is-black, index 15 would read
                // back as white, so the palette has to be stored.
                patterned(p, 45, 20, 4);
                for (int i = 0; i < 16; ++i)
                    p.SetPaletteColor(BYTE(i), BYTE(i), BYTE(i), BYTE(i));
            },
            {"palette color", "Bits/Sample: 4"}, true},
        {"8-bit grey with alpha",
            [](CPicture& p) {
                patterned(p, 45, 20, 8);
                p.SetGrayPalette();
                p.AlphaCreate();
                // Row 3 gets alpha 0 to 220, which fits a byte; the other rows keep the value
                // AlphaCreate gave them, checked as 255 below.
                for (LONG x = 0; x < 45; ++x)
                    p.AlphaSet(x, 3, BYTE(x * 5));
            },
            {"Samples/Pixel: 2", "Extra Samples: 1<unassoc-alpha>"}, true},
        {"colour", [](CPicture& p) { fillPicture(p, makeTestRaster(45, 20), 0); },
            {"JPEG", "RGB color", "Samples/Pixel: 3"}, false},
        {"colour with alpha",
            [](CPicture& p) {
                fillPicture(p, makeTestRaster(45, 20), 0);
                p.SetCodecOption(5, 5); // LZW, so that alpha values come back exactly
                p.AlphaCreate();
                for (LONG x = 0; x < 45; ++x)
                    p.AlphaSet(x, 3, BYTE(x * 5 + 20)); // colours under alpha 0 are lost
            },
            {"Samples/Pixel: 4", "Extra Samples: 1<unassoc-alpha>", "LZW"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPicture picture;
        c.make(picture);
        // Taken before the save, so that any change the encoder makes in the caller's pixels or
        // palette shows up afterwards.
        const uint64_t before = pictureHash(picture);
        bool ok = false;
        const std::vector<uint8_t> bytes = encode(picture, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(pictureHash(picture), before);

        const std::string info = tiffinfo(dir, bytes);
        for (const std::string& tag : c.tags)
            EXPECT_NE(info.find(tag), std::string::npos) << tag << " not in\n" << info;

        const auto decoded = decode(bytes);
        const Raster expected = rasterOf(picture);
        const Raster got = rasterOf(*decoded);
        // 35 dB allows a root mean square error of about 4.5 levels out of 255.
        if (c.lossless)
            EXPECT_EQ(differingBytes(got, expected), 0u);
        else
            EXPECT_GT(psnr(got, expected), 35.0);
        EXPECT_EQ(decoded->AlphaIsValid(), picture.AlphaIsValid());
        // Pixel (40, 3) carries 200 in the grey case and 220 in the colour case; (40, 4) lies in
        // an untouched row.
        if (picture.AlphaIsValid()) {
            EXPECT_EQ(decoded->AlphaGet(40, 3), picture.AlphaGet(40, 3));
            EXPECT_EQ(decoded->AlphaGet(40, 4), 255);
        }
    }
}

TEST(TiffEncode, AppendedPagesMakeOneFile)
{
    REQUIRE_TOOL("tiffinfo");
    testsupport::TempDir dir;
    CPicture pages[3];
    for (int i = 0; i < 3; ++i) {
        // Widths 30, 31 and 32 tell the pages apart, as do the first pixels 1, 2 and 3, which the
        // pattern alone would leave at 0 on each page.
        patterned(pages[i], 30 + i, 10, 8);
        pages[i].SetGrayPalette();
        pages[i].SetPixelIndex(0, 0, BYTE(i + 1));
    }
    CMemoryStream stream;
    stream.Open();
    // One codec object, appending twice and then closing the file.
    struct Writer : CPictureTIF {
        bool write(CByteStream* s, const CPicture& p, bool append)
        {
            // Points the same codec at the next page; what it keeps of the open file between calls
            // is what joins the pages.
            Ghost(&p);
            return Encode(s, append);
        }
    } writer;
    EXPECT_TRUE(writer.write(&stream, pages[0], true));
    EXPECT_TRUE(writer.write(&stream, pages[1], true));
    EXPECT_TRUE(writer.write(&stream, pages[2], false));
    const std::vector<uint8_t> bytes = contentOf(stream);
    const std::string info = tiffinfo(dir, bytes);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_NE(info.find("PageName: Page " + std::to_string(n)), std::string::npos) << info;
        // The second number is the count of pages so far, not the final 3: page 2 says 2-2.
        EXPECT_NE(
            info.find("Page Number: " + std::to_string(n) + "-" + std::to_string(n)), std::string::npos);
    }
    for (LONG frame = 0; frame < 3; ++frame) {
        const auto page = decode(bytes, frame);
        EXPECT_EQ(page->GetNumFrames(), 3);
        EXPECT_EQ(page->GetWidth(), DWORD(30 + frame));
        EXPECT_EQ(page->GetPixelIndex(0, 0), frame + 1);
    }

    // The same through the several-pages form.
    CPicture* list[] = {&pages[0], &pages[1], &pages[2]};
    CMemoryStream several;
    several.Open();
    CPictureTIF codec;
    ASSERT_TRUE(codec.Encode(&several, list, 3));
    // Frame 2 with width 32 can only be found if the third page was written.
    EXPECT_EQ(decode(contentOf(several), 2)->GetWidth(), 32u);
}

TEST(TiffEncode, DecodedCompressionIsKeptForTheNextSave)
{
    CPicture picture;
    patterned(picture, 20, 6, 8);
    picture.SetGrayPalette();
    // The value comes first, then the slot it is kept in, which GetCodecOption(5) reads back.
    picture.SetCodecOption(32773, 5); // PackBits
    bool ok = false;
    const std::vector<uint8_t> packbits = encode(picture, &ok);
    ASSERT_TRUE(ok);
    const auto decoded = decode(packbits);
    EXPECT_EQ(decoded->GetCodecOption(5), 32773u);
    // No option is set here: the compression reaches the second save only through the decoded
    // picture.
    std::vector<uint8_t> again = encode(*decoded, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(decode(again)->GetCodecOption(5), 32773u);
}

TEST(TiffEncode, RefusalsAndWriteErrors)
{
    CPictureTIF empty;
    CMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(empty.Encode(&stream));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");

    CPicture picture;
    fillPicture(picture, makeTestRaster(300, 200), 0);
    GhostTIF codec(picture);
    // The cast selects the stream overload, since a bare nullptr has no type to choose by.
    EXPECT_FALSE(codec.Encode(static_cast<CByteStream*>(nullptr)));
    EXPECT_STREQ(codec.GetLastError(), "null file handler");

    // With no room at all the save fails while the TIFF is being set up; 3000 bytes get it past
    // that point, and it fails while writing the picture.
    const std::pair<size_t, const char*> limits[]
        = {{0, "initialization fail"}, {3000, "Error saving TIFF file"}};
    for (const auto& [limit, message] : limits) {
        SCOPED_TRACE(limit);
        FullStream full(limit);
        GhostTIF writer(picture);
        EXPECT_FALSE(writer.Encode(&full));
        EXPECT_STREQ(writer.GetLastError(), message);
    }

    CPictureTIF several;
    // The null entry stays in place for all three calls, so the first two messages also show that
    // the stream and the count are checked before the pictures.
    CPicture* none[] = {nullptr};
    EXPECT_FALSE(several.Encode(static_cast<CByteStream*>(nullptr), none, 1));
    EXPECT_STREQ(several.GetLastError(), "invalid file pointer");
    EXPECT_FALSE(several.Encode(&stream, none, 0));
    EXPECT_STREQ(several.GetLastError(), "multipage TIFF, no images!");
    EXPECT_FALSE(several.Encode(&stream, none, 1));
    EXPECT_STREQ(several.GetLastError(), "Bad image pointer");
}
