/*
 * Checks the GIF encoder from three sides: exact bytes, decoded pixels, and refusals with their
 * error text. Pictures come from seeded fixtures, so a given case yields the same input on each
 * run. They pass through encode for a single picture, or through a memory stream for animations,
 * and the resulting bytes are either read at fixed offsets, walked block by block, hashed, or
 * decoded again. The round-trip tests over the compressors also hand the file to giftopnm, so an
 * error shared by the encoder and its own decoder still shows.
 */
#include "imaging/PictureGIF.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace codectest;

namespace {

// The values are passed unchanged to SetCodecOption and also feed the fixture seeds, so
// renumbering them would change both the compressor chosen and the recorded digests.
enum Compressor : DWORD { Lzw = 0, Uncompressed = 1, RunLength = 2 };

// Long runs, a band of noise and a gradient, so that every compressor meets runs that grow
// and reuse its table, strings that fill it, and single pixels.
void fillMixed(CPicture& picture, DWORD width, DWORD height, DWORD bits, uint32_t seed)
{
    // This call has to come first, because the colour count read next is the divisor for the
    // indices below. The loop then overwrites the index of each pixel. Callers pass 1, 4 or 8
    // bits; a picture without a palette would have no usable divisor.
    fixtures::FillRandom(picture, width, height, bits, false, seed);
    const int colours = static_cast<int>(picture.GetNumColors());
    fixtures::Random random(seed);
    for (LONG y = 0; y < static_cast<LONG>(height); ++y)
        for (LONG x = 0; x < static_cast<LONG>(width); ++x) {
            // With a height of 97, rows 0 to 31 hold runs, 32 to 63 noise and 64 to 96 the
            // gradient. In the first band the run length is 1 + y % 29, so row 0 changes at each
            // pixel and row 28 repeats an index 29 times.
            if (y < static_cast<LONG>(height) / 3)
                picture.SetPixelIndex(x, y, static_cast<BYTE>((x / (1 + y % 29)) % colours));
            else if (y < 2 * static_cast<LONG>(height) / 3)
                picture.SetPixelIndex(x, y, static_cast<BYTE>(random.Next() % colours));
            else
                picture.SetPixelIndex(x, y, static_cast<BYTE>((x + y) / 7 % colours));
        }
}

// Position and size of one image block in pixels. The defaulted comparison lets a whole list be
// checked with a single EXPECT_EQ.
struct Descriptor {
    int left, top, width, height;
    bool operator==(const Descriptor&) const = default;
};

// Walks the blocks of a GIF written by the encoder and lists its image descriptors.
std::vector<Descriptor> descriptors(const Bytes& file)
{
    std::vector<Descriptor> result;
    // Signature and screen descriptor take 6 + 7 bytes. Bit 7 of byte 10 announces a global table
    // of 2 << n entries, n being the low three bits: 0xE7 gives 256 entries, or 768 bytes to skip.
    size_t pos = 13;
    if (file[10] & 0x80)
        pos += 3u * (2u << (file[10] & 7));
    // Data is stored as sub-blocks, each led by its length, and a zero length ends the chain. The
    // last increment steps over that zero, leaving pos on the next block.
    auto skipBlocks = [&]() {
        while (pos < file.size() && file[pos] != 0)
            pos += file[pos] + 1u;
        ++pos;
    };
    while (pos < file.size() && file[pos] != ';') {
        // An extension is its introducer, a label and then sub-blocks, so it can be skipped
        // without knowing its kind. Anything else before the trailer is taken to be an image
        // descriptor.
        if (file[pos] == 0x21) {
            pos += 2;
            skipBlocks();
            continue;
        }
        const auto word = [&](size_t at) { return file[at] | file[at + 1] << 8; };
        result.push_back({word(pos + 1), word(pos + 3), word(pos + 5), word(pos + 7)});
        const uint8_t packed = file[pos + 9];
        // The order matters: the ten descriptor bytes, then the optional local table, then the
        // code size, and finally the compressed data.
        pos += 10;
        if (packed & 0x80)
            pos += 3u * (2u << (packed & 7));
        ++pos; // code size
        skipBlocks();
    }
    return result;
}

// Encodes the frames with the encoder's default for the last Encode argument. Whatever reached the
// stream is returned even on failure, so a caller that expects a refusal must pass ok. The bytes
// are copied out because the stream ends with this function.
Bytes encodeAnimation(CPictureGIF& encoder, std::vector<CPicture*> pictures, bool* ok = nullptr)
{
    CMemoryStream stream;
    stream.Open();
    const bool result = encoder.Encode(&stream, pictures.data(), static_cast<int>(pictures.size()));
    if (ok)
        *ok = result;
    const uint8_t* data = stream.GetBuffer(false);
    return Bytes(data, data + std::max<int32_t>(stream.Size(), 0));
}

// 64-bit FNV-1a: xor first, then multiply, with unsigned overflow wrapping as intended. It
// condenses a file into one number that fits in the table of cases.
uint64_t fnv1a(const Bytes& bytes)
{
    uint64_t value = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        value ^= b;
        value *= 1099511628211ull;
    }
    return value;
}

// The 11-character identifier is followed by a sub-block of length 3, the id 1 and a little-endian
// 16-bit count. A count of -1 can match no file, since the stored value lies between 0 and 65535.
bool containsLoopExtension(const Bytes& file, int count)
{
    const std::string text(file.begin(), file.end());
    const size_t at = text.find("NETSCAPE2.0");
    if (at == std::string::npos)
        return false;
    return file[at + 11] == 3 && file[at + 12] == 1 && (file[at + 13] | file[at + 14] << 8) == count;
}

} // namespace

TEST(GifEncoder, EightBitPictureIsWrittenWithHeaderPaletteControlImageAndTrailer)
{
    CPicture source;
    fixtures::FillRandom(source, 3, 2, 8, false, 5);
    Bytes file = encode<CPictureGIF>(source);
    // The sum is header, 256 entries of three bytes, control extension and image descriptor;
    // passing it makes the fixed offsets below valid to read.
    ASSERT_GT(file.size(), 13u + 768 + 8 + 10);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    EXPECT_EQ(file[6] | file[7] << 8, 3);
    EXPECT_EQ(file[8] | file[9] << 8, 2);
    EXPECT_EQ(file[10], 0xE7);
    const RGBQUAD c7 = source.GetPaletteColor(7);
    // Entry 7 starts 7 * 3 = 21 bytes into the table, stored as red, green, blue.
    EXPECT_EQ(file[13 + 21], c7.rgbRed);
    EXPECT_EQ(file[13 + 22], c7.rgbGreen);
    EXPECT_EQ(file[13 + 23], c7.rgbBlue);
    const size_t control = 13 + 768;
    EXPECT_EQ(Bytes(file.begin() + control, file.begin() + control + 3), (Bytes{0x21, 0xF9, 0x04}));
    EXPECT_EQ(file[control + 3], 0);
    const size_t image = control + 8;
    EXPECT_EQ(file[image], 0x2C);
    EXPECT_EQ(file[image + 9], 0); // no local table, not interlaced
    EXPECT_EQ(file[image + 10], 8); // code size
    EXPECT_EQ(file.back(), 0x3B);

    source.SetTransIndex(5);
    file = encode<CPictureGIF>(source);
    // Bit 0 of the control flags marks a transparent index, which is stored three bytes further
    // on, after the two delay bytes.
    EXPECT_EQ(file[control + 3], 1);
    EXPECT_EQ(file[control + 6], 5);

    // The low three bits encode the table size: 0 in 0x80 means 2 entries, 3 in 0xE3 means 16.
    for (const auto& [bits, packed] : {std::pair{1u, 0x80}, std::pair{4u, 0xE3}}) {
        CPicture small;
        fixtures::FillRandom(small, 4, 4, bits, false, bits);
        EXPECT_EQ(encode<CPictureGIF>(small)[10], packed) << bits;
    }
}

TEST(GifEncoder, EveryCompressorWritesStreamsThatDecodeToTheSamePixels)
{
    REQUIRE_TOOL("giftopnm");
    for (DWORD compressor : {Lzw, Uncompressed, RunLength}) {
        for (DWORD bits : {1u, 4u, 8u}) {
            SCOPED_TRACE("compressor " + std::to_string(compressor) + ", " + std::to_string(bits) + " bits");
            CPicture source;
            // A width of 301 is no multiple of 8, so rows of 1-bit and 4-bit pixels end partway
            // through a byte.
            fillMixed(source, 301, 97, bits, bits + compressor);
            source.SetCodecOption(compressor, 2);
            const Bytes file = encode<CPictureGIF>(source);
            ASSERT_FALSE(file.empty());
            CPictureGIF decoded;
            ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
            EXPECT_EQ(decoded.GetBpp(), bits);
            EXPECT_TRUE(sameIndices(source, decoded));
            EXPECT_TRUE(samePixels(source, decoded));
            // An independent decoder reads the same stream.
            CPicture reference;
            decodeWithTool("giftopnm", file, reference);
            // PNM output carries no palette indices, so colours are what can be compared here.
            EXPECT_TRUE(samePixels(source, reference));
        }
    }
}

TEST(GifEncoder, RunLengthCompressorHandlesLongRunsAndSinglePixels)
{
    REQUIRE_TOOL("giftopnm");
    // One colour throughout, and alternating single pixels: the extremes of the runs.
    for (int pattern = 0; pattern < 2; ++pattern) {
        CPicture source;
        source.Create(640, 120, 8);
        for (int i = 0; i < 256; ++i)
            source.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 9);
        for (LONG y = 0; y < 120; ++y)
            for (LONG x = 0; x < 640; ++x)
                source.SetPixelIndex(x, y, pattern == 0 ? 77 : static_cast<BYTE>((x + y) % 2 ? 3 : 250));
        source.SetCodecOption(RunLength, 2);
        const Bytes file = encode<CPictureGIF>(source);
        // The picture has 76800 pixels; at one nine-bit code each they would need 86400 bytes, far
        // above the 2000 allowed after header and table.
        if (pattern == 0) { // runs cost a few codes each, not one code per pixel
            EXPECT_LT(file.size(), 13u + 768 + 2000);
        }
        CPictureGIF decoded;
        ASSERT_TRUE(decode(file, decoded));
        EXPECT_TRUE(sameIndices(source, decoded)) << pattern;
        CPicture reference;
        decodeWithTool("giftopnm", file, reference);
        EXPECT_TRUE(samePixels(source, reference)) << pattern;
    }
}

// The whole file for a table of pictures, recorded when the encoder was known good: how rows are
// read and tiles are built may change, the bytes written may not.
TEST(GifEncoder, WritesTheBytesItAlwaysWrote)
{
    // One recorded picture. A transIndex of -1 stands for no transparency, and the digest covers
    // the entire file. Changing the fixtures, a seed or a size alters the digest even if the
    // encoder is untouched.
    struct Case {
        DWORD width, height, bits, compressor;
        LONG transIndex;
        uint64_t digest;
    };
    const Case cases[] = {
        {301, 97, 8, Lzw, -1, 0x140e250653eb17f1ull},
        {301, 97, 8, Uncompressed, 3, 0x445f13755e5f86b4ull},
        {301, 97, 8, RunLength, -1, 0x94c02022a54ec42eull},
        {301, 97, 4, Lzw, -1, 0xb950b9ea84b2fd96ull},
        {33, 7, 4, Uncompressed, 2, 0x8302523c5a96fa94ull},
        {301, 97, 1, Lzw, -1, 0x637ddcdc16632d79ull},
        {301, 97, 1, RunLength, 1, 0xaa8904131205ce74ull},
        {1, 300, 8, Lzw, -1, 0x9bdff6ebe5d02903ull},
        {40, 33, 24, Lzw, -1, 0xf74af30529d8e0a5ull},
        {40, 33, 24, RunLength, 0, 0xa58c89353c7bbfccull},
        {1, 1, 24, Lzw, -1, 0x3ca461f85bba68acull},
        {18, 16, 24, Uncompressed, -1, 0xec604ea22043e737ull},
    };
    for (const Case& c : cases) {
        CPicture source;
        if (c.bits == 24) {
            fixtures::FillRandom(source, c.width, c.height, 24, false, c.width + c.compressor);
            // Repeated colours inside a tile share the first palette entry that holds them.
            for (LONG y = 0; y < static_cast<LONG>(c.height); y += 2)
                for (LONG x = 0; x < static_cast<LONG>(c.width); x += 3)
                    source.SetPixelColor(x, y, RGBQUAD{10, 20, 30, 0});
            // The transparent colour is the one just repeated through the picture, so the tiles
            // really contain transparent pixels.
            if (c.transIndex >= 0) {
                source.SetTransIndex(c.transIndex);
                source.SetTransColor(RGBQUAD{10, 20, 30, 0});
            }
        } else {
            fillMixed(source, c.width, c.height, c.bits, c.width + c.bits);
            source.SetTransIndex(c.transIndex);
        }
        source.SetCodecOption(c.compressor, 2);
        const Bytes file = encode<CPictureGIF>(source);
        // On a mismatch the new digest is printed in the same form as the literals in the table.
        EXPECT_EQ(fnv1a(file), c.digest)
            << c.width << " x " << c.height << ", " << c.bits << " bits, compressor " << c.compressor
            << ": 0x" << std::hex << fnv1a(file) << "ull";
    }

    // An animation with a table for each frame.
    CPicture first;
    CPicture second;
    fillMixed(first, 57, 23, 8, 4);
    fillMixed(second, 57, 23, 8, 5);
    CPictureGIF encoder;
    encoder.SetLoops(3);
    std::vector<CPicture*> frames{&first, &second};
    CMemoryStream stream;
    stream.Open();
    // Encode is called directly because encodeAnimation does not pass the fourth argument.
    ASSERT_TRUE(encoder.Encode(&stream, frames.data(), 2, true));
    const uint8_t* data = stream.GetBuffer(false);
    const Bytes animation(data, data + stream.Size());
    EXPECT_EQ(fnv1a(animation), 0xeebfbee211586405ull)
        << "animation: 0x" << std::hex << fnv1a(animation) << "ull";
}

TEST(GifEncoder, TrueColourPictureIsWrittenAsTilesWithLocalTables)
{
    CPicture source;
    fixtures::FillRandom(source, 20, 20, 24, false, 11);
    const Bytes file = encode<CPictureGIF>(source);
    ASSERT_FALSE(file.empty());
    // Bit 7 is clear, so there is no global table and the blocks start right after the 13 header
    // bytes.
    EXPECT_EQ(file[10], 0x11);
    // Tiles run left to right, then down. A full tile has 17 * 15 = 255 pixels, so even if no two
    // share a colour a 256-entry table can hold them; the remainders of 20 are 3 and 5.
    const std::vector<Descriptor> expected = {{0, 0, 17, 15}, {17, 0, 3, 15}, {0, 15, 17, 5}, {17, 15, 3, 5}};
    EXPECT_EQ(descriptors(file), expected);

    CPictureGIF decoded;
    ASSERT_TRUE(decode(file, decoded)) << decoded.GetLastError();
    EXPECT_EQ(decoded.GetBpp(), 24);
    EXPECT_TRUE(samePixels(source, decoded));

    // A picture one tile high still decodes to its colours.
    CPicture wide;
    fixtures::FillRandom(wide, 40, 9, 24, false, 12);
    CPictureGIF decodedWide;
    ASSERT_TRUE(decode(encode<CPictureGIF>(wide), decodedWide));
    EXPECT_TRUE(samePixels(wide, decodedWide));
}

TEST(GifEncoder, AnimationWritesLoopExtensionAndEveryFrame)
{
    CPicture first;
    CPicture second;
    fixtures::FillRandom(first, 6, 5, 8, false, 1);
    second.Copy(first);
    for (LONG x = 0; x < 6; ++x)
        second.SetPixelIndex(x, 2, 200);

    // Pairs of requested loops and stored count: 0 is stored as 0, 1 leaves the extension out, and
    // 4 is stored as 3. The decoder reports the stored count, so 4 comes back as 3.
    for (const auto& [loops, written] : {std::pair{0, 0}, std::pair{1, -1}, std::pair{4, 3}}) {
        SCOPED_TRACE(loops);
        CPictureGIF encoder;
        encoder.SetLoops(loops);
        const Bytes file = encodeAnimation(encoder, {&first, &second});
        EXPECT_EQ(containsLoopExtension(file, written), written >= 0);
        // Searching for the bare name catches an extension that is present with another count,
        // which the check above would also report as absent.
        EXPECT_EQ(std::string(file.begin(), file.end()).find("NETSCAPE") != std::string::npos, written >= 0);

        CPictureGIF decoded;
        // The frame has to be chosen before decoding. The second picture differs from the first in
        // row 2, so matching it shows that frame 1 was read.
        decoded.SetFrame(1);
        ASSERT_TRUE(decode(file, decoded));
        EXPECT_EQ(decoded.GetNumFrames(), 2);
        EXPECT_TRUE(sameIndices(second, decoded));
        EXPECT_EQ(decoded.GetLoops(), written >= 0 ? written : 0);
    }
}

TEST(GifEncoder, AnimationRefusesMissingStreamPicturesAndTrueColourFrames)
{
    CPicture picture;
    fixtures::FillRandom(picture, 2, 2, 8, false, 1);
    CPicture* pictures[] = {&picture, nullptr};
    CPictureGIF encoder;
    // The count of 1 keeps the null entry out of range, leaving the absent stream as the sole
    // reason to refuse.
    EXPECT_FALSE(encoder.Encode(static_cast<CByteStream*>(nullptr), pictures, 1));
    EXPECT_STREQ(encoder.GetLastError(), "invalid file pointer");

    // Starts as true so that a false value can come only from the call.
    bool ok = true;
    encodeAnimation(encoder, {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(encoder.GetLastError(), "multipage GIF, no images!");
    // The null pointer follows a valid picture, so checking just the first entry would not be
    // enough.
    encodeAnimation(encoder, {&picture, nullptr}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(encoder.GetLastError(), "Bad image pointer");

    // A 24-bit picture is accepted on its own and split into tiles, but as an animation frame it
    // is refused.
    CPicture colour;
    fixtures::FillRandom(colour, 2, 2, 24, false, 1);
    encodeAnimation(encoder, {&picture, &colour}, &ok);
    EXPECT_FALSE(ok);
}
