/*
 * Tests the metafile decoder on files put together in memory by two builders, one for placeable
 * and one for enhanced metafiles. Most tests build the bytes, pass them through DecodeBytes and
 * then look at the size, the pixels or the error text. The header check and the size limit are
 * also called directly through a derived class. Expected background pixels are taken from the
 * system's window colour, because the decoder plays the drawing onto it.
 */
#include "CodecTestSupport.h"
#include "MetafileFixtures.h"
#include "PictureFixtures.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureType.h"
#include "imaging/PictureWMF.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using metafiles::Bytes;
using metafiles::EnhancedBuilder;
using metafiles::PlaceableBuilder;

namespace {

// A COLORREF keeps red in its lowest byte, so this is full red, the same as Quad(255, 0, 0) in the
// checks.
constexpr uint32_t kRed = 0x0000FF; // COLORREF

// The decoder's protected steps, opened for the tests.
class WmfProbe : public CPictureWMF {
public:
    using CPictureWMF::CheckPlaceableHeader;
    using CPictureWMF::ShrinkToLimit;
};

// A forced side of 0 leaves that side to the metafile. The bytes are held by value, so they stay
// alive until Decode has returned.
bool DecodeBytes(CPictureWMF& picture, Bytes bytes, int32_t forcedWidth = 0, int32_t forcedHeight = 0)
{
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return picture.Decode(&stream, forcedWidth, forcedHeight);
}

// Asked of the system at run time, since the colour need not be white.
RGBQUAD WindowColour()
{
    const COLORREF c = GetSysColor(COLOR_WINDOW);
    return fixtures::Quad(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Shown from the top: row 0 is the picture's top row.
RGBQUAD ShownAt(const CPicture& picture, LONG x, LONG y)
{
    // The picture counts its rows from the bottom, so in a height of 48 the shown row 0 is row 47.
    return picture.GetPixelColor(x, static_cast<LONG>(picture.GetHeight()) - 1 - y, false);
}

// A header that passes the check, for the cases to spoil one at a time. The fields not set here
// must start at zero, because the checksum below leaves them out.
CPictureWMF::PlaceableHeader ValidHeader()
{
    CPictureWMF::PlaceableHeader header;
    header.key = 0x9AC6CDD7;
    header.right = 1440;
    header.bottom = 720;
    header.unitsPerInch = 1440;
    // The checksum is the XOR of the header's 16-bit words before it; the 32-bit key counts as
    // two, low half and high half.
    header.checksum = 0xCDD7 ^ 0x9AC6 ^ 1440 ^ 720 ^ 1440;
    return header;
}

TEST(WmfHeader, KeyChecksumAndUnitsPerInchDecide)
{
    EXPECT_EQ(WmfProbe::CheckPlaceableHeader(ValidHeader()), 1);

    struct Case {
        const char* what;
        void (*change)(CPictureWMF::PlaceableHeader&);
        int expected;
    };
    // The cases that change the units per inch or the reserved words also correct the checksum, so
    // that the changed field alone decides the result. Together they fix the accepted units at no
    // more than 2540 and above 0.
    const Case cases[] = {
        {"checksum off by one bit", [](auto& h) { h.checksum ^= 0x0100; }, 0},
        {"another key", [](auto& h) { h.key = 0x9AC6CDD6; }, 0},
        {"units per inch 0",
            [](auto& h) {
                // XOR with the old value takes it out of the checksum; the new value 0 would add
                // nothing.
                h.checksum ^= h.unitsPerInch;
                h.unitsPerInch = 0;
            },
            0},
        {"units per inch 2541",
            [](auto& h) {
                // One XOR takes the old value out and puts the new one in.
                h.checksum ^= h.unitsPerInch ^ 2541;
                h.unitsPerInch = 2541;
            },
            0},
        {"units per inch 2540",
            [](auto& h) {
                h.checksum ^= h.unitsPerInch ^ 2540;
                h.unitsPerInch = 2540;
            },
            1},
        {"reserved words in the checksum",
            [](auto& h) {
                h.reserved = 0x00010002;
                // The reserved field is two words, 1 and 2, and 1 ^ 2 = 3.
                h.checksum ^= 3;
            },
            1},
    };
    for (const Case& c : cases) {
        CPictureWMF::PlaceableHeader header = ValidHeader();
        c.change(header);
        EXPECT_EQ(WmfProbe::CheckPlaceableHeader(header), c.expected) << c.what;
    }
}

TEST(WmfHeader, SidesAreShrunkToFourThousandInProportion)
{
    struct Case {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // The longer side becomes 4000 and the other is scaled with it and cut down to a whole number:
    // 3000 x 4000 / 9000 = 1333.3 gives 1333. A side that would fall to 0 stays at 1, as with 8000
    // x 1. The last case needs products wider than 32 bits, and its 3999 shows that nothing is
    // rounded up.
    const Case cases[] = {
        {8000, 2000, 4000, 1000},
        {3000, 9000, 1333, 4000},
        {4000, 4000, 4000, 4000},
        {96, 48, 96, 48},
        {8000, 1, 4000, 1},
        {INT32_MAX, INT32_MAX - 1, 4000, 3999},
    };
    for (const Case& c : cases) {
        int32_t w = c.width;
        int32_t h = c.height;
        WmfProbe::ShrinkToLimit(w, h);
        EXPECT_EQ(w, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST(WmfDecode, PlaceableMetafileIsSizedByInchesAndPlayedOnTheWindowColour)
{
    // One inch by half an inch at 1440 units per inch on a screen of 96 dots per inch; the
    // left half of the box filled red, in the box's own units.
    const Bytes file = PlaceableBuilder(0, 0, 1440, 720, 1440).filledRectangle(0, 0, 720, 720, kRed).finish();
    CPictureWMF picture;
    ASSERT_TRUE(DecodeBytes(picture, file)) << picture.GetLastError();
    EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Wmf));
    EXPECT_EQ(picture.GetWidth(), 96u);
    EXPECT_EQ(picture.GetHeight(), 48u);
    EXPECT_EQ(picture.GetBpp(), 24);
    // The red half ends at column 48, so columns 10 and 40 lie inside it and 60 and 95 outside.
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 10, 24), fixtures::Quad(255, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 40, 5), fixtures::Quad(255, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 60, 24), WindowColour()));
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 95, 47), WindowColour()));
}

TEST(WmfDecode, ForcedSizesReplaceTheMetafilesOwn)
{
    const Bytes file = PlaceableBuilder(0, 0, 1440, 720, 1440).finish();
    CPictureWMF picture;
    ASSERT_TRUE(DecodeBytes(picture, file, 200, 0));
    EXPECT_EQ(picture.GetWidth(), 200u);
    EXPECT_EQ(picture.GetHeight(), 48u);
    ASSERT_TRUE(DecodeBytes(picture, file, 0, 30));
    EXPECT_EQ(picture.GetWidth(), 96u);
    EXPECT_EQ(picture.GetHeight(), 30u);
    // The limit applies to forced sides as well, and in proportion: 100 x 4000 / 9000 = 44.4 gives
    // 44.
    ASSERT_TRUE(DecodeBytes(picture, file, 9000, 100));
    EXPECT_EQ(picture.GetWidth(), 4000u);
    EXPECT_EQ(picture.GetHeight(), 44u);
}

TEST(WmfDecode, EmptyReversedAndTinyBoxesEndAtOnceAsEmpty)
{
    // A placeable side is its units / units per inch x 96: 10 / 2540 x 96 = 0.38 gives no pixel,
    // 30 gives 1.13 and so one. Such a side is refused here, not raised to 1 as it is when a large
    // picture is shrunk. In the last case bottom minus top is -4294967295, which would wrap to 1
    // in 32 bits and pass for a valid height.
    const Bytes cases[] = {
        PlaceableBuilder(0, 0, 0, 720, 1440).finish(),
        PlaceableBuilder(0, 0, 1440, 0, 1440).finish(),
        PlaceableBuilder(1440, 0, 0, 720, 1440).finish(),
        PlaceableBuilder(0, 720, 1440, 0, 1440).finish(),
        PlaceableBuilder(0, 0, 10, 10, 2540).finish(), // less than a pixel either way
        PlaceableBuilder(0, 0, 30, 10, 2540).finish(), // a pixel wide, none high
        EnhancedBuilder(0, 0, 0, 50).finish(),
        EnhancedBuilder(100, 0, 0, 50).finish(),
        EnhancedBuilder(0, INT32_MAX, 10, INT32_MIN).finish(),
    };
    for (const Bytes& file : cases) {
        CPictureWMF picture;
        EXPECT_FALSE(DecodeBytes(picture, file));
        EXPECT_STREQ(picture.GetLastError(), "empty WMF");
        EXPECT_FALSE(picture.IsValid());
    }
}

TEST(WmfDecode, EnhancedMetafileIsSizedByItsBoundsAndPlayed)
{
    // Enhanced bounds are taken as pixels, with no units per inch, and the side is right minus
    // left: 0 to 100 gives 100.
    const Bytes file = EnhancedBuilder(0, 0, 100, 50).filledRectangle(0, 0, 50, 50, kRed).finish();
    CPictureWMF picture;
    ASSERT_TRUE(DecodeBytes(picture, file)) << picture.GetLastError();
    EXPECT_EQ(picture.GetWidth(), 100u);
    EXPECT_EQ(picture.GetHeight(), 50u);
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 20, 25), fixtures::Quad(255, 0, 0)));
    EXPECT_TRUE(fixtures::SameColour(ShownAt(picture, 80, 25), WindowColour()));
}

TEST(WmfDecode, LargeEnhancedBoundsShrinkWithoutOverflow)
{
    struct Case {
        int32_t right, bottom;
        DWORD width, height;
    };
    // In the last case 600000 x 4000 is 2400000000, more than a signed 32-bit number holds; the
    // true result is 1.2, cut to 1.
    const Case cases[] = {{8000, 2000, 4000, 1000}, {3000, 9000, 1333, 4000}, {2000000000, 600000, 4000, 1}};
    for (const Case& c : cases) {
        CPictureWMF picture;
        ASSERT_TRUE(DecodeBytes(picture, EnhancedBuilder(0, 0, c.right, c.bottom).finish()))
            << picture.GetLastError();
        EXPECT_EQ(picture.GetWidth(), c.width);
        EXPECT_EQ(picture.GetHeight(), c.height);
    }
    CPictureWMF wide;
    // The width here is 4294967295, too large even as a difference of two 32-bit sides, so it has
    // to be taken in 64 bits before shrinking.
    ASSERT_TRUE(DecodeBytes(wide, EnhancedBuilder(INT32_MIN, 0, INT32_MAX, 3).finish()));
    EXPECT_EQ(wide.GetWidth(), 4000u);
    EXPECT_EQ(wide.GetHeight(), 1u);
}

TEST(WmfDecode, AnythingElseIsCorrupted)
{
    // Each file is valid but for one change. The placeable header takes 22 bytes: its checksum
    // starts at byte 20, and the standard header behind it has its type at 22 and its length in
    // 16-bit words at 28.
    Bytes badChecksum = PlaceableBuilder(0, 0, 1440, 720, 1440).finish();
    badChecksum[20] ^= 1;
    Bytes badType = PlaceableBuilder(0, 0, 1440, 720, 1440).finish();
    badType[22] = 3;
    Bytes tooLong = PlaceableBuilder(0, 0, 1440, 720, 1440).finish();
    metafiles::Set32(tooLong, 28, 100000);
    Bytes noSignature = EnhancedBuilder(0, 0, 10, 10).finish();
    // Byte 40 of an enhanced metafile begins its signature.
    noSignature[40] = 'X';
    Bytes cutShort = EnhancedBuilder(0, 0, 10, 10).finish();
    // The header still states the full length, so the data now ends too early.
    cutShort.erase(cutShort.end() - 4, cutShort.end());
    Bytes headerTooSmall = EnhancedBuilder(0, 0, 10, 10).finish();
    // Bytes 4 to 7 hold the size of the header record, and 40 is less than the smallest such
    // header, 88 bytes.
    metafiles::Set32(headerTooSmall, 4, 40);
    // Starts with record type 1, as an enhanced metafile does, but has zeros everywhere else.
    Bytes recordOne(200, 0);
    recordOne[0] = 1;
    const std::string text = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor";

    const Bytes cases[] = {badChecksum, badType, tooLong, noSignature, cutShort, headerTooSmall, recordOne,
        Bytes(text.begin(), text.end()), Bytes{}};
    for (const Bytes& file : cases) {
        CPictureWMF picture;
        EXPECT_FALSE(DecodeBytes(picture, file));
        EXPECT_STREQ(picture.GetLastError(), "corrupted WMF");
    }
    CPictureWMF picture;
    EXPECT_FALSE(picture.Decode(nullptr));
}

TEST(WmfDecode, EscapeCancels)
{
    CPictureWMF picture;
    // Set before decoding starts, so this also shows that Decode does not clear the request.
    picture.SetEscape(1);
    EXPECT_FALSE(DecodeBytes(picture, PlaceableBuilder(0, 0, 1440, 720, 1440).finish()));
    EXPECT_STREQ(picture.GetLastError(), "Cancelled");
    EXPECT_FALSE(picture.IsValid());
}

TEST(WmfEncode, MetafilesCannotBeWritten)
{
    CPictureWMF picture;
    ASSERT_TRUE(DecodeBytes(picture, PlaceableBuilder(0, 0, 1440, 720, 1440).finish()));
    picture.SetEscape(0);
    // A null stream is refused without a message, while a real one gets the message below.
    EXPECT_FALSE(picture.Encode(nullptr));
    EXPECT_STREQ(picture.GetLastError(), "");
    CMemoryStream stream;
    stream.Open();
    EXPECT_FALSE(picture.Encode(&stream));
    EXPECT_STREQ(picture.GetLastError(), "Save WMF not supported");
    // The refusal comes before anything is written.
    EXPECT_EQ(stream.Size(), 0);

    // A plain picture asked for this format by its code must be refused in the same way.
    CPicture any;
    fixtures::FillRandom(any, 3, 3, 24, false, 1);
    EXPECT_FALSE(any.Encode(&stream, FormatCode(CPictureType::Wmf)));
    EXPECT_STREQ(any.GetLastError(), "Save WMF not supported");
}

TEST(WmfDetection, MetafilesAreFoundLastAndWhereTheStreamStands)
{
    for (Bytes file :
        {PlaceableBuilder(0, 0, 1440, 720, 1440).finish(), EnhancedBuilder(0, 0, 30, 20).finish()}) {
        CPicture picture;
        // The type 0 names no format, so the decoder has to find it from the bytes.
        ASSERT_TRUE(picture.Decode(file.data(), static_cast<DWORD>(file.size()), 0))
            << picture.GetLastError();
        EXPECT_EQ(picture.GetType(), FormatCode(CPictureType::Wmf));

        // Thirteen foreign bytes stand in front, so decoding works only if every attempt begins at
        // the stream's position, not at its start.
        Bytes larger(13, 'z');
        larger.insert(larger.end(), file.begin(), file.end());
        CMemoryStream stream(larger.data(), static_cast<uint32_t>(larger.size()));
        stream.Seek(13, SEEK_SET);
        CPicture embedded;
        ASSERT_TRUE(embedded.Decode(&stream, 0)) << embedded.GetLastError();
        EXPECT_TRUE(codectest::samePixels(picture, embedded));
    }
}

} // namespace
