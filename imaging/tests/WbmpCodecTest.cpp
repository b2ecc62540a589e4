/*
 * Checks the WBMP decoder against files made by outside tools, the encoder against the decoder,
 * and both against input they must refuse with a set message. The outside tools give an
 * independent answer, while the round trips compare palette indices, not only colours. The tests
 * share no state.
 */
#include "imaging/PictureWBMP.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

TEST(WbmpCodec, NetpbmFileDecodesToItsSourcePixels)
{
    REQUIRE_TOOL("pbmtowbmp");
    CPicture source;
    fillWithColours(source, 10, 3, 2, 1);
    // WBMP holds only black and white, so each pixel is forced to one of them by its red value:
    // 127 becomes black, 128 white.
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 10; ++x)
            source.SetPixelColor(x, y,
                colorAt(source, x, y).rgbRed < 128 ? fixtures::Quad(0, 0, 0) : fixtures::Quad(255, 255, 255));
    const Bytes file = convert({"pbmtowbmp"}, toPbm(source));
    // The other four bytes are the type, the fixed header, and one byte each for width and height,
    // as both are below 128.
    ASSERT_EQ(file.size(), 4u + 3 * 2); // two bytes per row of 10 pixels
    CPictureWBMP decoded;
    ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
    EXPECT_EQ(decoded.GetBpp(), 1);
    EXPECT_EQ(decoded.GetType(), 8u);
    EXPECT_TRUE(samePixels(source, decoded));
}

TEST(WbmpCodec, EncodeThenDecodeKeepsIndices)
{
    CPicture source;
    // A width of 19 does not fill whole bytes: each row takes 3 bytes and leaves 5 bits over.
    fixtures::FillRandom(source, 19, 7, 1, false, 2);
    CPictureWBMP decoded;
    ASSERT_TRUE(decode(encode<CPictureWBMP>(source), decoded));
    EXPECT_TRUE(sameIndices(source, decoded));
}

TEST(WbmpCodec, RefusalsCarryTheirMessage)
{
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Sides are stored seven bits to a byte, with the high bit set while more bytes follow. So
    // 0x84 0x80 0x00 is 4 x 128 x 128 = 65536, one too many, and a final 0x83 promises a byte that
    // never comes. The four-byte width has the value 1, so it is its length that is refused.
    const Case cases[] = {
        {"short", Bytes{0, 0}, "Not a WBMP"},
        {"type 1", Bytes{1, 0, 2, 2, 0, 0}, "Unsupported WBMP type"},
        {"no width", Bytes{0, 0, 0, 2, 0, 0}, "Corrupted WBMP"},
        {"height cut short", Bytes{0, 0, 0x85, 0x00, 0x83}, "Not a WBMP"},
        {"width above 65535", Bytes{0, 0, 0x84, 0x80, 0x00, 0x01, 0xFF}, "Corrupted WBMP"},
        {"width of four bytes", Bytes{0, 0, 0x80, 0x80, 0x80, 0x01, 0x01, 0xFF}, "Corrupted WBMP"},
        // 640 x 480 needs 479 rows of 80 bytes before the last.
        {"rows cut short",
            [] {
                Bytes file{0, 0, 0x85, 0x00, 0x83, 0x60};
                // 478 rows are 38240 bytes, exactly one row under that limit.
                file.resize(file.size() + 478 * 80, 0xFF);
                return file;
            }(),
            "Corrupted WBMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureWBMP decoded;
        EXPECT_FALSE(decode(c.file, decoded));
        EXPECT_STREQ(decoded.GetLastError(), c.message);
    }
    // The first picture is refused for its width, the second, only 8 pixels wide, for its depth of
    // 8 bits.
    for (DWORD width : {256u, 8u}) {
        CPicture picture;
        picture.Create(width, 2, width == 8 ? 8 : 1);
        std::string message;
        EXPECT_TRUE(encode<CPictureWBMP>(picture, &message).empty());
        EXPECT_EQ(message, "Can't save this image as WBMP");
    }
}

TEST(WbmpCodec, SidesAboveOneByteAreReadAsMultiByteIntegers)
{
    REQUIRE_TOOL("convert");
    testsupport::TempDir dir;
    const auto made = dir / "large.wbmp";
    testsupport::runTool({"convert", "-size", "640x480", "gradient:", "-monochrome", made.string()});
    const Bytes file = testsupport::readBytes(made);
    ASSERT_EQ((Bytes{file.begin(), file.begin() + 6}), (Bytes{0, 0, 0x85, 0x00, 0x83, 0x60})); // 640, 480

    CPicture reference;
    // The tool reads its own file back, so the reference holds whatever pattern it made of the
    // gradient.
    const std::string magick = testsupport::runTool({"convert", made.string(), "ppm:-"});
    fromPpm(Bytes(magick.begin(), magick.end()), reference);
    CPictureWBMP decoded;
    ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
    EXPECT_TRUE(samePixels(reference, decoded));

    // Sides of 128 to 255 take two bytes when written, and come back the same.
    CPicture source;
    fixtures::FillRandom(source, 200, 131, 1, false, 3);
    const Bytes written = encode<CPictureWBMP>(source);
    // 0x81 0x48 is 128 + 72 = 200, and 0x81 0x03 is 128 + 3 = 131.
    ASSERT_EQ((Bytes{written.begin(), written.begin() + 6}), (Bytes{0, 0, 0x81, 0x48, 0x81, 0x03}));
    CPictureWBMP again;
    ASSERT_TRUE(decode(written, again)) << again.GetLastError();
    EXPECT_TRUE(sameIndices(source, again));
}
