/*
 * Decodes and encodes TGA files and compares pixels, alpha and error messages. The input comes
 * from three places: files made by the Netpbm converter, the encoder's own output, and headers
 * built by hand for packets, row order and damage that a converter would not produce. Decoded
 * pictures number their rows from the bottom and TGA stores blue first, so expected colours appear
 * reversed against the file bytes. The truncation cases also limit the memory a decode may take
 * before it fails.
 */
#include "imaging/PictureTGA.h"

#include "CodecTestSupport.h"
#include "testsupport/AllocationWatch.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

// An 18-byte header followed by the given bytes.
Bytes tgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
    const Bytes& body, uint16_t mapLength = 0, uint8_t mapType = 0)
{
    // Numbers of two bytes are stored low byte first: the map length at 5 and 6, the width at 12
    // and 13, the height at 14 and 15. Byte 7 gives 24 bits per colour map entry, byte 16 the
    // pixel depth, and byte 17 holds the origin bits.
    Bytes b = {0, mapType, type, 0, 0, static_cast<uint8_t>(mapLength), static_cast<uint8_t>(mapLength >> 8),
        24, 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
        static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), depth, descriptor};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A grey picture (equal channels) for the grey-level formats.
void fillGrey(CPicture& picture, DWORD width, DWORD height)
{
    fixtures::Random random(9);
    picture.Create(width, height, 24);
    for (LONG y = 0; y < static_cast<LONG>(height); ++y)
        for (LONG x = 0; x < static_cast<LONG>(width); ++x) {
            // Gives one of the four levels 0, 60, 120 and 180, so neighbouring pixels are often
            // equal and a run-length file has runs to hold.
            const BYTE v = static_cast<BYTE>(random.Next() % 4 * 60);
            picture.SetPixelColor(x, y, fixtures::Quad(v, v, v));
        }
}

} // namespace

TEST(TgaCodec, NetpbmFilesOfEveryImageTypeDecodeToTheirSourcePixels)
{
    REQUIRE_TOOL("pamtotga");
    struct Case {
        std::vector<std::string> argv;
        uint8_t type;
        bool grey;
    };
    const Case cases[] = {
        {{"pamtotga", "-cmap", "-norle"}, 1, false},
        {{"pamtotga", "-rgb", "-norle"}, 2, false},
        {{"pamtotga", "-mono", "-norle"}, 3, true},
        {{"pamtotga", "-cmap"}, 9, false},
        {{"pamtotga", "-rgb"}, 10, false},
        {{"pamtotga", "-mono"}, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CPicture source;
        if (c.grey)
            fillGrey(source, 23, 9);
        else
            fillWithColours(source, 23, 9, 5, c.type);
        const Bytes file = convert(c.argv, toPpm(source));
        // Guards the header access on the next line, as the converter's output could be empty.
        ASSERT_GT(file.size(), 18u);
        EXPECT_EQ(file[2], c.type);
        CPictureTGA decoded;
        ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
        // The picture's type number names the file format and is the same for each TGA image type
        // in the table.
        EXPECT_EQ(decoded.GetType(), 6u);
        EXPECT_TRUE(samePixels(source, decoded));
    }
}

TEST(TgaCodec, EncodeThenDecodeKeepsPixelsAndAlpha)
{
    for (DWORD bits : {8u, 24u}) {
        CPicture source;
        fixtures::FillRandom(source, 7, 4, bits, false, bits);
        CPictureTGA decoded;
        ASSERT_TRUE(decode(encode<CPictureTGA>(source), decoded)) << bits;
        EXPECT_TRUE(samePixels(source, decoded)) << bits;
    }
    CPicture alpha;
    fixtures::FillRandom(alpha, 7, 4, 24, true, 3);
    const Bytes file = encode<CPictureTGA>(alpha);
    // Byte 16 of the header is the pixel depth: a 24-bit picture with an alpha plane is written as
    // 32-bit pixels.
    EXPECT_EQ(file[16], 32);
    CPictureTGA decoded;
    ASSERT_TRUE(decode(file, decoded));
    EXPECT_TRUE(samePixels(alpha, decoded));
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 7; ++x)
            ASSERT_EQ(decoded.AlphaGet(x, y), alpha.AlphaGet(x, y));

    // The overall opacity scales what is written.
    CPicture faded;
    faded.Create(1, 1, 24);
    faded.AlphaCreate();
    faded.AlphaSetMax(127);
    // The only pixel is stored as blue, green, red, alpha with nothing after it, so the last byte
    // of the file is its scaled alpha.
    EXPECT_EQ(encode<CPictureTGA>(faded).back(), 127);

    CPicture fourBits;
    fourBits.Create(2, 2, 4);
    std::string message;
    // A refused encode gives no bytes and hands back its message.
    EXPECT_TRUE(encode<CPictureTGA>(fourBits, &message).empty());
    EXPECT_EQ(message, "Bit depth must be 8 or 24");
}

TEST(TgaCodec, RunPacketsCrossRowEndsAndOriginBitsPlaceTheRows)
{
    // 2 x 2 at 24 bits: a run of three, then one literal pixel.
    const Bytes rle = tgaFile(10, 2, 2, 24, 0, {0x82, 1, 2, 3, 0x00, 7, 8, 9});
    CPictureTGA a;
    ASSERT_TRUE(decode(rle, a)) << a.GetLastError();
    // 0x82 has the run bit set and a count of 2 + 1 = 3, so the run fills the bottom row and goes
    // on into the first pixel of the row above. The bytes 1, 2, 3 are blue, green, red. Stopping
    // the run at the row end would misread the next packet.
    EXPECT_TRUE(fixtures::SameColour(colorAt(a, 0, 1), fixtures::Quad(3, 2, 1)));
    EXPECT_TRUE(fixtures::SameColour(colorAt(a, 1, 1), fixtures::Quad(9, 8, 7)));

    // One run packet for the whole picture, the last bytes of the file.
    CPictureTGA whole;
    // 0x83 is a run of 3 + 1 = 4 pixels, and its three colour bytes end the file, so the decoder
    // must not ask for more bytes after them.
    ASSERT_TRUE(decode(tgaFile(10, 2, 2, 24, 0, {0x83, 4, 5, 6}), whole)) << whole.GetLastError();
    EXPECT_TRUE(fixtures::SameColour(colorAt(whole, 1, 1), fixtures::Quad(6, 5, 4)));

    // 32 bits, 2 x 1 per row, rows top first and right to left: the same picture as the
    // plain bottom-up file, alpha included.
    const Bytes plain = tgaFile(2, 2, 2, 32, 0, {1, 1, 1, 10, 2, 2, 2, 20, 3, 3, 3, 30, 4, 4, 4, 40});
    // In the descriptor 0x20 means top row first and 0x10 right to left, so the first stored
    // pixel, 4, 4, 4 with alpha 40, belongs at the top right, (1, 1).
    const Bytes turned = tgaFile(2, 2, 2, 32, 0x30, {4, 4, 4, 40, 3, 3, 3, 30, 2, 2, 2, 20, 1, 1, 1, 10});
    CPictureTGA b;
    CPictureTGA c;
    ASSERT_TRUE(decode(plain, b));
    ASSERT_TRUE(decode(turned, c));
    EXPECT_TRUE(samePixels(b, c));
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 2; ++x)
            EXPECT_EQ(b.AlphaGet(x, y), c.AlphaGet(x, y));
    EXPECT_EQ(b.AlphaGet(1, 1), 40);

    // Sixteen-bit pixels: five bits per channel.
    const Bytes sixteen = tgaFile(2, 2, 1, 16, 0, {0xFF, 0x7F, 0x1F, 0x00});
    CPictureTGA d;
    ASSERT_TRUE(decode(sixteen, d));
    // The bytes 0xFF, 0x7F make 0x7FFF, all three channels at 31. Each is shifted up by three
    // bits, 31 * 8 = 248, and does not reach 255. 0x001F sets the lowest five bits alone, which
    // are blue.
    EXPECT_TRUE(fixtures::SameColour(colorAt(d, 0, 0), fixtures::Quad(248, 248, 248)));
    EXPECT_TRUE(fixtures::SameColour(colorAt(d, 1, 0), fixtures::Quad(0, 0, 248)));
}

TEST(TgaCodec, BadHeadersAreRefusedWithTheirMessage)
{
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The last row has a valid header and fails only when its pixels are read, hence a different
    // message from the header faults. A colour map of 300 is more than an 8-bit index can address.
    const Case cases[] = {
        {"short header", Bytes(10, 0), "Not a TGA"},
        {"image type 4", tgaFile(4, 2, 2, 24, 0, {}), "Unknown TGA image type"},
        {"colour map of 300", tgaFile(1, 2, 2, 8, 0, {}, 300, 1), "bad TGA header"},
        {"no width", tgaFile(2, 0, 2, 24, 0, {}), "bad TGA header"},
        {"12 bits", tgaFile(2, 2, 2, 12, 0, {}), "bad TGA header"},
        {"no pixel data", tgaFile(2, 2, 2, 24, 0, {}), "corrupted TGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureTGA decoded;
        EXPECT_FALSE(decode(c.file, decoded));
        EXPECT_STREQ(decoded.GetLastError(), c.message);
        EXPECT_FALSE(decoded.IsValid());
    }
}

TEST(TgaCodec, UncompressedFilesCutShortFailBeforeTakingMemoryForThePicture)
{
    // Headers naming 65535 x 1000 pixels over a few bytes: the rows are not there, so the
    // decode fails as it always did, but without taking memory for the picture first.
    struct Case {
        const char* name;
        Bytes file;
    };
    // The fourth body is exactly the 768 bytes of a full map and leaves nothing for the rows; the
    // fifth ends after 300 bytes, inside the map itself.
    const Case cases[] = {
        {"32 bits", tgaFile(2, 65535, 1000, 32, 0, Bytes(64, 7))},
        {"24 bits, top row first", tgaFile(2, 65535, 1000, 24, 0x20, Bytes(64, 7))},
        {"grey", tgaFile(3, 65535, 1000, 8, 0, Bytes(64, 7))},
        {"colour map, no rows", tgaFile(1, 65535, 1000, 8, 0, Bytes(3 * 256, 7), 256, 1)},
        {"half a colour map", tgaFile(1, 65535, 1, 8, 0, Bytes(3 * 100, 7), 256, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureTGA decoded;
        // Starts as true, so the check below passes only if the decode ran and returned false.
        bool ok = true;
        const auto peak = allocationwatch::peakBytes([&] { ok = decode(c.file, decoded); });
        EXPECT_FALSE(ok);
        EXPECT_STREQ(decoded.GetLastError(), "corrupted TGA");
        // The peak is optional and is checked only where it could be measured. The limit is 1 MiB,
        // while 65535 x 1000 pixels at 24 bits would take about 196 MB.
        if (peak) {
            EXPECT_LT(*peak, 1u << 20);
        }
    }

    // Every row but the last, and one byte of that: the file still decodes, the rest black.
    const Bytes rows = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1};
    // A row takes 3 * 3 = 9 bytes, so the tenth byte begins the upper row. The lower row must come
    // out whole, its last pixel 70, 80, 90 read as blue, green, red.
    CPictureTGA decoded;
    ASSERT_TRUE(decode(tgaFile(2, 3, 2, 24, 0, rows), decoded)) << decoded.GetLastError();
    EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, 2, 0), fixtures::Quad(90, 80, 70)));
    EXPECT_TRUE(fixtures::SameColour(colorAt(decoded, 1, 1), fixtures::Quad(0, 0, 0)));
}
