#include "imaging/PictureWBMP.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

TEST(WbmpCodec, NetpbmFileDecodesToItsSourcePixels)
{
    REQUIRE_TOOL("pbmtowbmp");
    CPicture source;
    fillWithColours(source, 10, 3, 2, 1);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 10; ++x)
            source.SetPixelColor(x, y,
                colorAt(source, x, y).rgbRed < 128 ? fixtures::Quad(0, 0, 0) : fixtures::Quad(255, 255, 255));
    const Bytes file = convert({"pbmtowbmp"}, toPbm(source));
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
    const Case cases[] = {
        {"short", Bytes{0, 0}, "Not a WBMP"},
        {"type 1", Bytes{1, 0, 2, 2, 0, 0}, "Unsupported WBMP type"},
        {"no width", Bytes{0, 0, 0, 2, 0, 0}, "Corrupted WBMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureWBMP decoded;
        EXPECT_FALSE(decode(c.file, decoded));
        EXPECT_STREQ(decoded.GetLastError(), c.message);
    }
    for (DWORD width : {256u, 8u}) {
        CPicture picture;
        picture.Create(width, 2, width == 8 ? 8 : 1);
        std::string message;
        EXPECT_TRUE(encode<CPictureWBMP>(picture, &message).empty());
        EXPECT_EQ(message, "Can't save this image as WBMP");
    }
}
