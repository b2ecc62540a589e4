/*
 * Checks the icon codec in both directions: icons from the Netpbm tools, pictures encoded and
 * decoded again, and small files assembled by IconFile. A test sets the fields of an IconFile,
 * calls bytes() and decodes the result, which gives it control over the mask, the palette and the
 * directory. The cases cover how the mask turns into transparency and which files and pictures are
 * refused.
 */
#include "imaging/PictureICO.h"

#include "CodecTestSupport.h"
#include "testsupport/LittleEndianBytes.h"

#include <gtest/gtest.h>

using namespace codectest;
using littleendian::Put16;
using littleendian::Put32;

namespace {

// An icon file of one image built field by field; rows are given bottom row first and
// already padded.
struct IconFile {
    uint16_t reserved = 0;
    uint16_t type = 1;
    uint16_t entries = 1;
    uint8_t width = 2;
    uint8_t height = 2;
    uint16_t bits = 24;
    Bytes palette;
    Bytes pixels;
    Bytes mask;

    // Writes the directory, then a 40-byte bitmap header, palette, pixels and mask. The sizes come
    // from the vectors as they stand, so a test may leave them empty or inconsistent.
    Bytes bytes() const
    {
        Bytes b;
        Put16(b, reserved);
        Put16(b, type);
        Put16(b, entries);
        for (int i = 0; i < entries; ++i) {
            b.insert(b.end(), {width, height, 0, 0});
            Put16(b, 1);
            Put16(b, bits);
            Put32(b, static_cast<uint32_t>(40 + palette.size() + pixels.size() + mask.size()));
            // Each entry points to the same image, just behind the directory: offset 22 for one
            // entry, 38 for two.
            Put32(b, 6 + 16u * entries);
        }
        Put32(b, 40);
        Put32(b, width);
        // The height in an icon's bitmap header counts the colour rows and the mask rows together,
        // hence twice the picture's height.
        Put32(b, height * 2u);
        Put16(b, 1);
        Put16(b, bits);
        // The remaining six fields of the header, 24 bytes, stay zero and bring it to the 40 bytes
        // declared.
        for (int i = 0; i < 6; ++i)
            Put32(b, 0);
        b.insert(b.end(), palette.begin(), palette.end());
        b.insert(b.end(), pixels.begin(), pixels.end());
        b.insert(b.end(), mask.begin(), mask.end());
        return b;
    }
};

// Mask rows of a 2-pixel-wide icon: bit 7 is the left pixel.
Bytes maskRows(std::initializer_list<uint8_t> rows)
{
    Bytes b;
    // Bitmap rows are padded to four bytes, so one byte of mask bits is followed by three of
    // padding.
    for (uint8_t r : rows)
        b.insert(b.end(), {r, 0, 0, 0});
    return b;
}

} // namespace

TEST(IcoCodec, NetpbmIconsDecodeToTheirSourcePixels)
{
    REQUIRE_TOOL("ppmtowinicon");
    REQUIRE_TOOL("pamtowinicon");
    struct Case {
        const char* tool;
        int colours;
    };
    for (const Case c : {Case{"ppmtowinicon", 16}, Case{"pamtowinicon", 3000}}) {
        SCOPED_TRACE(c.tool);
        CPicture source;
        fillWithColours(source, 13, 7, c.colours, 3);
        CPictureICO decoded;
        ASSERT_TRUE(decode(convert({c.tool}, toPpm(source)), decoded)) << decoded.GetLastError();
        EXPECT_EQ(decoded.GetType(), 4u);
        EXPECT_EQ(decoded.GetNumFrames(), 1);
        EXPECT_TRUE(samePixels(source, decoded));
    }
}

TEST(IcoCodec, EncodeThenDecodeKeepsPixelsAndTransparency)
{
    for (DWORD bits : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bits);
        CPicture source;
        fixtures::FillRandom(source, 9, 5, bits, false, bits);
        CPictureICO decoded;
        ASSERT_TRUE(decode(encode<CPictureICO>(source), decoded)) << decoded.GetLastError();
        EXPECT_TRUE(samePixels(source, decoded));
        EXPECT_FALSE(decoded.AlphaIsValid());
    }

    // A true-colour picture with alpha becomes a 32-bit icon; alpha 0 also sets the mask.
    CPicture alpha;
    fixtures::FillRandom(alpha, 9, 5, 24, true, 4);
    alpha.AlphaSet(3, 2, 0);
    const Bytes file = encode<CPictureICO>(alpha);
    // The directory entry starts at byte 6 and its bit count lies 6 bytes into it.
    EXPECT_EQ(file[6 + 6], 32);
    // Directory header, one entry, bitmap header, then 9 x 5 pixels of four bytes, which need no
    // row padding: the mask starts at byte 242.
    const size_t mask = 6 + 16 + 40 + 9 * 5 * 4;
    // Nine mask bits take two bytes, padded to four a row. Row 2 is the middle of five, so it is
    // the same counted from either end.
    EXPECT_EQ(file[mask + 2 * 4], 0x80 >> 3); // row 2, column 3
    CPictureICO decoded;
    ASSERT_TRUE(decode(file, decoded));
    EXPECT_TRUE(samePixels(alpha, decoded));
    ASSERT_TRUE(decoded.AlphaIsValid());
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 9; ++x)
            ASSERT_EQ(decoded.AlphaGet(x, y), alpha.AlphaGet(x, y)) << x << "," << y;
}

TEST(IcoCodec, MaskBecomesTransparentIndexColourOrAlpha)
{
    // Four-bit icon using indices 0 and 1 only: index 2 is free and becomes transparent.
    IconFile indexed;
    indexed.bits = 4;
    for (int i = 0; i < 16; ++i)
        indexed.palette.insert(indexed.palette.end(), {static_cast<uint8_t>(i * 16), 0, 0, 0});
    // Two indices share a byte, the left one in the high half: the bottom row is 0, 1 and the top
    // row 1, 0.
    indexed.pixels = {0x01, 0, 0, 0, 0x10, 0, 0, 0};
    // Masks only the bottom left pixel, which is (0, 0) because y counts from the bottom; its
    // index changes from 0 to 2 while its neighbour keeps 1.
    indexed.mask = maskRows({0x80, 0x00});
    CPictureICO a;
    ASSERT_TRUE(decode(indexed.bytes(), a));
    EXPECT_EQ(a.GetTransIndex(), 2);
    EXPECT_EQ(a.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(a.GetPixelIndex(1, 0), 1);
    EXPECT_FALSE(a.AlphaIsValid());

    // True colour whose masked pixels are all black: black is the transparent colour.
    IconFile black;
    // Two pixels take six bytes and two of padding. The bottom row is black, then 9, 9, 9; the top
    // row is 1, 2, 3, then black.
    black.pixels = {0, 0, 0, 9, 9, 9, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0};
    // Bit 0x80 masks the left pixel of the bottom row and 0x40 the right one of the top row, the
    // two black ones.
    black.mask = maskRows({0x80, 0x40});
    CPictureICO b;
    ASSERT_TRUE(decode(black.bytes(), b));
    EXPECT_EQ(b.GetTransIndex(), 0);
    EXPECT_TRUE(fixtures::SameColour(b.GetTransColor(), fixtures::Quad(0, 0, 0)));
    EXPECT_FALSE(b.AlphaIsValid());

    // Masked pixels of different colours: an alpha channel marks them.
    IconFile mixed = black;
    // Now the right pixel is masked in both rows, one 9, 9, 9 and one black, so no single colour
    // can stand for transparency.
    mixed.mask = maskRows({0x40, 0x40});
    CPictureICO c;
    ASSERT_TRUE(decode(mixed.bytes(), c));
    ASSERT_TRUE(c.AlphaIsValid());
    EXPECT_EQ(c.AlphaGet(1, 0), 0);
    EXPECT_EQ(c.AlphaGet(1, 1), 0);
    EXPECT_EQ(c.AlphaGet(0, 0), 255);
    EXPECT_EQ(c.GetTransIndex(), -1);

    // Every mask bit set: transparent index 0 and the colours inverted.
    IconFile full = black;
    full.mask = maskRows({0xFF, 0xFF});
    // Fills the padding as well, so all eight mask bytes are 0xFF.
    full.mask.assign(8, 0xFF);
    CPictureICO d;
    ASSERT_TRUE(decode(full.bytes(), d));
    EXPECT_EQ(d.GetTransIndex(), 0);
    // The pixel was 9, 9, 9, and 255 - 9 is 246.
    EXPECT_TRUE(fixtures::SameColour(colorAt(d, 1, 0), fixtures::Quad(246, 246, 246)));
}

TEST(IcoCodec, BadDirectoriesEntriesAndSizesAreRefused)
{
    IconFile reserved;
    reserved.reserved = 1;
    IconFile cursorType;
    cursorType.type = 3;
    IconFile noEntries;
    noEntries.entries = 0;
    IconFile zeroWidth;
    // By convention a directory byte of 0 stands for 256, but bytes() puts the same 0 in the
    // bitmap header, so the image itself has no width.
    zeroWidth.width = 0;
    zeroWidth.pixels.assign(16, 0);
    zeroWidth.mask = maskRows({0, 0});
    struct Case {
        const char* name;
        Bytes file;
    };
    for (const Case& c : {Case{"reserved 1", reserved.bytes()}, Case{"type 3", cursorType.bytes()},
             Case{"no entries", noEntries.bytes()}, Case{"width byte 0", zeroWidth.bytes()},
             Case{"directory only", Bytes{0, 0, 1, 0, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        CPictureICO decoded;
        EXPECT_FALSE(decode(c.file, decoded));
        EXPECT_FALSE(decoded.IsValid());
    }

    IconFile two;
    two.entries = 2;
    two.pixels.assign(16, 0);
    two.mask = maskRows({0, 0});
    CPictureICO beyond;
    // Frames count from 0, so 2 is one past the last of two. The decode fails but still reports
    // how many frames there are.
    beyond.SetFrame(2);
    EXPECT_FALSE(decode(two.bytes(), beyond));
    EXPECT_EQ(beyond.GetNumFrames(), 2);
    CPictureICO second;
    second.SetFrame(1);
    EXPECT_TRUE(decode(two.bytes(), second));

    CPicture large;
    // A side of 256 is one more than a directory size byte can hold; the encoder returns no bytes
    // and gives its reason in message.
    large.Create(256, 256, 8);
    std::string message;
    EXPECT_TRUE(encode<CPictureICO>(large, &message).empty());
    EXPECT_EQ(message, "Can't save this image as icon");
}
