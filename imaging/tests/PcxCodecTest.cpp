/*
 * Checks PCX reading and writing from four sides: files made by ppmtopcx, round trips through the
 * encoder, exact encoded bytes, and small files built by hand. The hand-built ones come from a
 * helper that writes a header and body, with a second helper adding the 256-colour palette at the
 * end. Malformed files must fail with a given message and leave no valid picture.
 */
#include "imaging/PicturePCX.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// A 128-byte header followed by the given bytes.
Bytes pcxFile(
    uint8_t bits, uint16_t width, uint16_t height, uint8_t planes, uint16_t bytesPerLine, const Bytes& body)
{
    // The zero fill also sets x min and y min, at bytes 4 to 7, to 0, so the maxima written below
    // alone decide the size.
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = bits;
    // The header stores the last coordinate, not the size: a width of 5 is written as 4. Both
    // bytes are little-endian, low byte first.
    b[8] = static_cast<uint8_t>(width - 1);
    b[9] = static_cast<uint8_t>((width - 1) >> 8);
    b[10] = static_cast<uint8_t>(height - 1);
    b[11] = static_cast<uint8_t>((height - 1) >> 8);
    b[65] = planes;
    b[66] = static_cast<uint8_t>(bytesPerLine);
    b[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes withPalette(Bytes file)
{
    // The palette is a signature byte of 12 and 768 colour bytes, and has to be the last thing in
    // the file. Entry i is the grey (i, i, i).
    file.push_back(12);
    for (int i = 0; i < 256; ++i)
        file.insert(file.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    return file;
}

} // namespace

TEST(PcxCodec, NetpbmFilesDecodeToTheirSourcePixels)
{
    REQUIRE_TOOL("ppmtopcx");
    struct Case {
        std::vector<std::string> argv;
        int colours;
        int planes;
        int bits;
    };
    const Case cases[] = {
        {{"ppmtopcx"}, 2, 1, 1},
        {{"ppmtopcx"}, 16, 4, 1},
        {{"ppmtopcx", "-8bit"}, 200, 1, 8},
        {{"ppmtopcx", "-24bit"}, 3000, 3, 8},
        {{"ppmtopcx", "-packed"}, 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        CPicture source;
        fillWithColours(source, 21, 6, c.colours, static_cast<uint32_t>(c.colours));
        if (c.colours == 2) {
            // One plane of one bit always reads as black and white.
            for (LONG y = 0; y < 6; ++y)
                for (LONG x = 0; x < 21; ++x)
                    source.SetPixelColor(
                        x, y, (x * y) % 3 ? fixtures::Quad(255, 255, 255) : fixtures::Quad(0, 0, 0));
        }
        const Bytes file = convert(c.argv, toPpm(source));
        ASSERT_GT(file.size(), 128u);
        // The layout is checked before decoding, so a tool that chose other planes or bits can't
        // let a case pass without testing the layout it is meant for.
        EXPECT_EQ(file[65], c.planes);
        EXPECT_EQ(file[3], c.bits);
        CPicturePCX decoded;
        ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
        EXPECT_EQ(decoded.GetType(), 7u);
        EXPECT_TRUE(samePixels(source, decoded));
    }
}

TEST(PcxCodec, EncodeThenDecodeKeepsPixelsAndAlpha)
{
    for (DWORD bits : {4u, 8u, 24u}) {
        CPicture source;
        fixtures::FillRandom(source, 13, 5, bits, false, bits);
        CPicturePCX decoded;
        ASSERT_TRUE(decode(encode<CPicturePCX>(source), decoded)) << bits << decoded.GetLastError();
        EXPECT_TRUE(samePixels(source, decoded)) << bits;
    }
    // One bit: the file's palette is black and white, so the picture's colours are those.
    CPicture mono;
    fixtures::FillRandom(mono, 13, 5, 1, false, 1);
    // Any other two colours would be lost, since the file has no place for them at this depth.
    mono.SetPaletteColor(0, 0, 0, 0);
    mono.SetPaletteColor(1, 255, 255, 255);
    CPicturePCX decodedMono;
    ASSERT_TRUE(decode(encode<CPicturePCX>(mono), decodedMono));
    EXPECT_TRUE(samePixels(mono, decodedMono));

    CPicture alpha;
    fixtures::FillRandom(alpha, 13, 5, 24, true, 2);
    const Bytes file = encode<CPicturePCX>(alpha);
    // The alpha channel travels as a fourth plane after red, green and blue.
    EXPECT_EQ(file[65], 4);
    CPicturePCX decoded;
    ASSERT_TRUE(decode(file, decoded));
    ASSERT_TRUE(decoded.AlphaIsValid());
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 13; ++x)
            ASSERT_EQ(decoded.AlphaGet(x, y), alpha.AlphaGet(x, y));
}

TEST(PcxCodec, EncoderPadsOddLinesAndWritesHighBytesAsRuns)
{
    // Width 3 at 24 bits: 4 bytes per line, each plane's line ends in a 0.
    CPicture colour;
    colour.Create(3, 1, 24);
    for (LONG x = 0; x < 3; ++x)
        colour.SetPixelColor(x, 0, fixtures::Quad(static_cast<BYTE>(1 + x), 0x50, 0xC8));
    // A byte with its two top bits set is a repeat count, so 0xC8 can't stand alone. Red gives 1,
    // 2, 3 and the padding 0; green gives a run of three, 0xC3 0x50, then 0; blue gives 0xC3 0xC8,
    // then 0.
    const Bytes file = encode<CPicturePCX>(colour);
    EXPECT_EQ(file[66], 4);
    EXPECT_EQ(Bytes(file.begin() + 128, file.end()), (Bytes{1, 2, 3, 0, 0xC3, 0x50, 0, 0xC3, 0xC8, 0}));

    // A white-on-black 1-bit picture whose palette is (white, black) is written inverted.
    CPicture inverted;
    inverted.Create(8, 1, 1);
    inverted.SetPaletteColor(0, 255, 255, 255);
    inverted.SetPaletteColor(1, 0, 0, 0);
    for (LONG x = 0; x < 8; ++x)
        inverted.SetPixelIndex(x, 0, x < 2 ? 1 : 0);
    const Bytes mono = encode<CPicturePCX>(inverted);
    // Indices 1, 1, 0, 0, 0, 0, 0, 0 are the bits 0xC0. Index 1 is black here but white in the
    // file, so they are written as 0x3F. The second byte pads the line to an even length and is
    // not inverted.
    EXPECT_EQ(Bytes(mono.begin() + 128, mono.end()), (Bytes{0x3F, 0}));
    CPicturePCX decoded;
    ASSERT_TRUE(decode(mono, decoded));
    EXPECT_TRUE(samePixels(inverted, decoded));
}

TEST(PcxCodec, RunsAndPalettesOfEightBitFiles)
{
    CPicturePCX decoded;
    // 0xC5 repeats the 7 five times, and the 0 fills the sixth byte of the line, which no pixel
    // uses.
    ASSERT_TRUE(decode(withPalette(pcxFile(8, 5, 1, 1, 6, {0xC5, 7, 0})), decoded)) << decoded.GetLastError();
    for (LONG x = 0; x < 5; ++x)
        EXPECT_EQ(decoded.GetPixelIndex(x, 0), 7);

    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // Each file breaks one rule. In the first, five of the line's six bytes are filled when a run
    // of two arrives. The data cut short has 6 of the 12 bytes that two lines need. A plane count
    // of 0xFF is -1 as a signed byte. The short header starts with the right byte, 10, so only its
    // length can be refused.
    const Case cases[] = {
        {"count past the end", withPalette(pcxFile(8, 5, 1, 1, 6, {0xC5, 7, 0xC2, 7})),
            "repeat count spans end of image"},
        {"no palette signature", pcxFile(8, 5, 1, 1, 6, {0xC6, 7, 11}), "bad color map signature"},
        {"data cut short", pcxFile(8, 5, 2, 1, 6, {0xC6, 7}), "corrupted PCX"},
        {"fewer bytes per line than pixels", withPalette(pcxFile(8, 5, 1, 1, 4, {0xC4, 7})), "corrupted PCX"},
        {"24 bits, short lines", pcxFile(8, 5, 1, 3, 2, {0xC6, 7}), "corrupted PCX"},
        {"no planes", pcxFile(8, 5, 1, 0, 6, {0xC6, 7}), "corrupted PCX"},
        {"negative plane count", pcxFile(8, 5, 1, 0xFF, 6, {0xC6, 7}), "corrupted PCX"},
        {"five planes", pcxFile(1, 5, 1, 5, 2, {}), "Can't handle image with more than 4 planes"},
        {"two planes of 8 bits", pcxFile(8, 5, 1, 2, 6, {}), "Can't handle more than 1 bit per pixel"},
        {"not PCX", Bytes(130, 0), "Error: Not a PCX file"},
        {"short header", Bytes(20, 10), "Can't read PCX image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPicturePCX refused;
        EXPECT_FALSE(decode(c.file, refused));
        EXPECT_STREQ(refused.GetLastError(), c.message);
        EXPECT_FALSE(refused.IsValid());
    }

    // x max below x min.
    Bytes reversed = pcxFile(8, 5, 1, 1, 6, {0xC6, 7});
    // x min becomes 9 while x max stays 4, which would make the width 4 - 9 + 1 = -4.
    reversed[4] = 9;
    CPicturePCX refused;
    EXPECT_FALSE(decode(reversed, refused));
    EXPECT_STREQ(refused.GetLastError(), "corrupted PCX");
}
