/*
 * Exercises the picture class itself: the layout of its memory block, the sizes it refuses, and
 * who owns the block when a picture is copied, transferred, shared or destroyed. Further tests
 * cover building from raw arrays, the accessors, the defaults and the check made before encoding.
 * Operations that codecs use are reached through a small derived class. Most tests apply one
 * operation and read the outcome through the getters, while the test of large blocks also compares
 * the platform layer's count of blocks in use.
 */
#include "imaging/Picture.h"

#include "imaging/MemoryStream.h"
#include "platform/zeroedblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kZeroSize[] = "CPicture::Create : width and height must be greater than zero";
constexpr char kTooLarge[] = "PICTURE_MAX_MEMORY exceeded";

// Reaches the operations the codecs use.
class CodecPicture : public CPicture {
public:
    using CPicture::CopyInfo;
    using CPicture::EncodeSafeCheck;
    using CPicture::Ghost;
};

} // namespace

TEST(Picture, CreateLaysOutHeaderPaletteAndPaddedRows)
{
    struct Case {
        DWORD width, height, bpp;
        WORD bpp_out;
        DWORD colours, effWidth, imageSize;
    };
    // Depths between the supported ones are raised to the next, 0 becomes 1, and 32 becomes 24.
    // Rows are padded to a multiple of 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8, so
    // three rows take 24.
    const Case cases[] = {
        {3, 2, 16, 24, 0, 12, 24},
        {5, 1, 1, 1, 2, 4, 4},
        {5, 1, 4, 4, 16, 4, 4},
        {5, 1, 8, 8, 256, 8, 8},
        {33, 3, 1, 1, 2, 8, 24},
        {7, 2, 3, 4, 16, 4, 8},
        {1, 1, 32, 24, 0, 4, 4},
        {4, 2, 24, 24, 0, 12, 24},
        {2, 2, 0, 1, 2, 4, 8},
    };
    for (const Case& c : cases) {
        CPicture picture;
        void* block = picture.Create(c.width, c.height, c.bpp, 3);
        ASSERT_NE(block, nullptr) << c.width << "x" << c.height << "x" << c.bpp;
        EXPECT_EQ(picture.GetBpp(), c.bpp_out);
        EXPECT_EQ(picture.GetNumColors(), c.colours);
        EXPECT_EQ(picture.GetEffWidth(), c.effWidth);
        // The block is the 40-byte header, 4 bytes for each palette entry and the rows. For 5 x 1
        // at 8 bits that is 40 + 1024 + 8 = 1072.
        EXPECT_EQ(picture.GetSize(), 40 + 4 * c.colours + c.imageSize);
        EXPECT_EQ(picture.GetType(), 3u);
        EXPECT_EQ(picture.GetDIB(), block);

        // The block starts with a copy of the header, then the zeroed palette and rows.
        BITMAPINFOHEADER header;
        std::memcpy(&header, block, sizeof(header));
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biWidth, static_cast<LONG>(c.width));
        EXPECT_EQ(header.biHeight, static_cast<LONG>(c.height));
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, c.bpp_out);
        EXPECT_EQ(header.biSizeImage, c.imageSize);
        EXPECT_EQ(header.biClrUsed, c.colours);
        // The default of 96 dots per inch, divided by 0.0254 metres and rounded.
        EXPECT_EQ(header.biXPelsPerMeter, 3780);
        EXPECT_EQ(picture.GetBits(), static_cast<BYTE*>(block) + 40 + 4 * c.colours);
        EXPECT_EQ(picture.GetBits(1), c.height > 1 ? picture.GetBits() + c.effWidth : nullptr);
        EXPECT_EQ(picture.GetBits(c.height), nullptr);
        const auto* bytes = static_cast<const BYTE*>(block) + 40;
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4 * c.colours + c.imageSize),
            std::vector<BYTE>(4 * c.colours + c.imageSize, 0));
    }
}

TEST(Picture, CreateRefusesEmptyNegativeAndOversizedPictures)
{
    struct Case {
        DWORD width, height, bpp;
        const char* message;
    };
    // Sizes with the top bit set count as negative. The last case needs 268435456 bytes a row and
    // 5368709120 in all; cut to 32 bits that would be 1073741824, which looks like an ordinary
    // size, so the product has to be checked before it is narrowed.
    const Case cases[] = {
        {0, 10, 24, kZeroSize}, {10, 0, 8, kZeroSize},
        {0x80000000u, 1, 1, kZeroSize}, // a negative width read from a file
        {1, 0xFFFFFFFFu, 24, kZeroSize}, {0xFFFFFFFFu, 1, 1, kZeroSize}, {1, 0x80000000u, 24, kZeroSize},
        {40000, 40000, 24, kTooLarge}, // within the memory limit, but the rows pass 4 GiB
        {200000, 200000, 24, kTooLarge}, // past the memory limit
        {0x7FFFFFFFu, 20, 1, kTooLarge}, // 20 rows of 256 MiB: within the limit, not 32 bits
    };
    for (const Case& c : cases) {
        // Starting from a valid picture shows that a refused Create also gives up the old pixels,
        // so the caller can't go on with them by mistake.
        CPicture picture(10, 10, 8);
        ASSERT_TRUE(picture.IsValid());
        EXPECT_EQ(picture.Create(c.width, c.height, c.bpp), nullptr) << c.width << "x" << c.height;
        EXPECT_FALSE(picture.IsValid());
        EXPECT_STREQ(picture.GetLastError(), c.message) << c.width << "x" << c.height;
        EXPECT_EQ(picture.GetBits(), nullptr);
    }
}

TEST(Picture, DestroyKeepsTheHeaderAndTheInformation)
{
    CPicture picture(7, 5, 24, 5);
    picture.SetJpegQuality(42);
    ASSERT_TRUE(picture.Destroy());
    EXPECT_FALSE(picture.IsValid());
    // Only the block goes. A picture emptied by Transfer, in contrast, reports a width and type of
    // 0.
    EXPECT_EQ(picture.GetWidth(), 7u);
    EXPECT_EQ(picture.GetHeight(), 5u);
    EXPECT_EQ(picture.GetType(), 5u);
    EXPECT_EQ(picture.GetJpegQuality(), 42);
    EXPECT_EQ(picture.GetBits(), nullptr);
}

TEST(Picture, ClearFillsTheRowsWithTheValueForTheDepth)
{
    struct Case {
        DWORD bpp;
        BYTE value, stored;
    };
    // At 1 bit any value but 0 sets all bits. At 4 bits the low half is used for both pixels of a
    // byte: 0x1A gives 0xAA. The other depths store the byte as it is.
    const Case cases[] = {{1, 7, 255}, {1, 0, 0}, {4, 0x1A, 0xAA}, {8, 0x1A, 0x1A}, {24, 200, 200}};
    for (const Case& c : cases) {
        CPicture picture(5, 3, c.bpp);
        picture.SetPaletteColor(1, 9, 9, 9);
        picture.Clear(c.value);
        const BYTE* rows = picture.GetBits();
        // The comparison runs over the full padded rows, so the padding must be filled too.
        EXPECT_EQ(std::vector<BYTE>(rows, rows + 3 * picture.GetEffWidth()),
            std::vector<BYTE>(3 * picture.GetEffWidth(), c.stored))
            << c.bpp;
        if (c.bpp < 24) {
            EXPECT_EQ(picture.GetPaletteColor(1).rgbRed, 9);
        }
    }
    CPicture empty;
    empty.Clear(1); // nothing to clear
}

TEST(Picture, TransferMovesEverythingAndEmptiesTheSource)
{
    CPicture source(4, 3, 24, 3);
    source.AlphaCreate();
    source.SelectionCreate();
    source.SetXDPI(300);
    const void* block = source.GetDIB();

    // The target already holds a picture of another size and depth, which Transfer has to replace.
    CPicture target(2, 2, 8);
    ASSERT_TRUE(target.Transfer(source));
    // The same address shows that the block was handed over and not copied.
    EXPECT_EQ(target.GetDIB(), block);
    EXPECT_EQ(target.GetWidth(), 4u);
    EXPECT_EQ(target.GetType(), 3u);
    EXPECT_EQ(target.GetXDPI(), 300);
    EXPECT_TRUE(target.AlphaIsValid());
    EXPECT_TRUE(target.SelectionIsValid());

    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(source.GetWidth(), 0u);
    EXPECT_EQ(source.GetType(), 0u);
    EXPECT_FALSE(source.AlphaIsValid());
    EXPECT_FALSE(source.SelectionIsValid());
}

TEST(Picture, AGhostSharesThePixelsAndFreesNothing)
{
    CPicture body(6, 4, 8, 2);
    body.SetPixelIndex(1, 1, 77);
    body.AlphaCreate();
    {
        // The inner scope ends the ghost's life before the body is checked, so its destructor is
        // part of the test.
        CodecPicture ghost;
        ghost.Ghost(&body);
        EXPECT_EQ(ghost.GetDIB(), body.GetDIB());
        EXPECT_EQ(ghost.GetPixelIndex(1, 1), 77);
        ghost.SetPixelIndex(2, 2, 5);
        EXPECT_TRUE(ghost.AlphaIsValid());
        // Destroy, Create and Transfer would each release or replace a block that the body owns,
        // so a ghost has to refuse all three.
        EXPECT_FALSE(ghost.Destroy());
        EXPECT_EQ(ghost.Create(2, 2, 8), nullptr);
        CPicture other(3, 3, 24);
        EXPECT_FALSE(ghost.Transfer(other));
        EXPECT_TRUE(other.IsValid());
        // Nor may a ghost give away the body's block.
        EXPECT_FALSE(other.Transfer(ghost));
        EXPECT_TRUE(other.IsValid());
    }
    EXPECT_TRUE(body.IsValid());
    // This value was written through the ghost, so both pictures work on the same rows.
    EXPECT_EQ(body.GetPixelIndex(2, 2), 5);
    EXPECT_TRUE(body.AlphaIsValid());
}

// Pictures above the size that is mapped outside the heap: every way a block is copied, handed
// on, shared or replaced gives it back the way it was taken (a free() of a mapped block would
// end the test), and none is left behind.
TEST(Picture, LargeBlocksCopiedHandedOnSharedAndReplacedAreAllGivenBack)
{
    // The counts below are relative to this one, so blocks held elsewhere in the process don't
    // disturb them.
    const size_t before = platform::ZeroedBlocksInUse();
    {
        CPicture source(4000, 3000, 24, 3); // 36 MB of rows
        ASSERT_TRUE(source.IsValid());
        ASSERT_GT(source.GetSize(), platform::kMappedBlockBytes);
        // RGBQUAD lists blue first, so this pixel has blue 1, green 2 and red 3. It is the last
        // pixel of the last row, so finding it again in a copy shows that the block was copied to
        // its end.
        source.SetPixelColor(3999, 2999, RGBQUAD{1, 2, 3, 0});
        EXPECT_EQ(platform::ZeroedBlocksInUse(), before + 1);

        CPicture copy(source);
        CPicture assigned(4, 4, 8);
        assigned = source;
        EXPECT_EQ(assigned.GetPixelColor(3999, 2999).rgbGreen, 2);
        CPicture moved;
        ASSERT_TRUE(moved.Transfer(copy));
        ASSERT_TRUE(moved.Transfer(assigned)); // gives back the block it held
        {
            // The ghost goes out of scope while the picture it shares with lives on; freeing the
            // block here would leave the other with a dangling pointer.
            CodecPicture ghost;
            ghost.Ghost(&moved);
            EXPECT_EQ(ghost.GetPixelColor(3999, 2999).rgbRed, 3);
        }
        CPicture cropped;
        ASSERT_TRUE(source.Crop(0, 0, 3999, 2900, &cropped));
        ASSERT_TRUE(moved.RotateLeft()); // replaces its block with a new one
        ASSERT_TRUE(source.Flip());
        ASSERT_NE(source.Create(6000, 3000, 24), nullptr); // replaces a large block by another
        // The three blocks belong to source, moved and cropped. The pictures copy and assigned
        // were emptied by Transfer, and the ghost never had a block of its own.
        EXPECT_EQ(platform::ZeroedBlocksInUse(), before + 3);
    }
    EXPECT_EQ(platform::ZeroedBlocksInUse(), before);
}

TEST(Picture, CopyTakesPixelsSelectionAndAlphaByFlag)
{
    CPicture source(5, 4, 8, 6);
    source.SetStdPalette();
    source.Clear(12);
    source.SetPixelIndex(4, 3, 200);
    source.AlphaCreate();
    source.AlphaSet(1, 1, 9);
    // The members are left, top, right and bottom. Top is the larger number because rows count
    // upwards from the bottom.
    RECT r{1, 3, 3, 1};
    source.SelectionAddRect(r);
    source.SetJpegQuality(55);
    source.SetXDPI(200);

    struct Case {
        bool pixels, selection, alpha;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true},
             Case{false, false, false}}) {
        CPicture copy(source, c.pixels, c.selection, c.alpha);
        ASSERT_TRUE(copy.IsValid());
        EXPECT_EQ(copy.GetType(), 6u);
        EXPECT_EQ(copy.GetJpegQuality(), 55);
        EXPECT_EQ(copy.GetXDPI(), 200);
        EXPECT_NE(copy.GetDIB(), source.GetDIB());
        EXPECT_TRUE(copy.IsSamePalette(source)); // the palette comes with or without pixels
        // The source was cleared to 12, so a 0 shows that a copy without pixels gets fresh zeroed
        // rows, not the source's background.
        EXPECT_EQ(copy.GetPixelIndex(4, 3), c.pixels ? 200 : 0);
        EXPECT_EQ(copy.SelectionIsValid(), c.selection);
        EXPECT_EQ(copy.AlphaIsValid(), c.alpha);
        if (c.selection) {
            EXPECT_TRUE(copy.SelectionIsInside(2, 2));
            EXPECT_FALSE(copy.SelectionIsInside(4, 3));
            RECT box;
            copy.SelectionGetBox(box);
            EXPECT_EQ(box.left, 1);
            EXPECT_EQ(box.right, 3);
        }
        if (c.alpha) {
            EXPECT_EQ(copy.AlphaGet(1, 1), 9);
        }
    }

    CPicture assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetPixelIndex(4, 3), 200);
    // Assigning a picture to itself must not release the block before reading from it.
    assigned = assigned;
    EXPECT_EQ(assigned.GetPixelIndex(4, 3), 200);
}

TEST(Picture, CopyInfoOnlyReachesAPictureWithoutPixels)
{
    CPicture caller(8, 8, 24, 3);
    caller.SetEscape(-1);
    caller.SetFrame(2);
    caller.SetJpegScale(4);

    CodecPicture fresh;
    fresh.CopyInfo(caller);
    EXPECT_EQ(fresh.GetEscape(), -1);
    EXPECT_EQ(fresh.GetFrame(), 2);
    EXPECT_EQ(fresh.GetJpegScale(), 4);
    EXPECT_EQ(fresh.GetBits(), nullptr); // the caller's pixel pointer does not come along
    EXPECT_EQ(fresh.GetEffWidth(), 0u);

    CodecPicture holding;
    holding.Create(2, 2, 8);
    holding.CopyInfo(caller);
    // This picture has pixels of its own, so CopyInfo leaves it alone and the escape value stays 0
    // instead of becoming -1.
    EXPECT_EQ(holding.GetEscape(), 0);
}

TEST(Picture, CreateFromArrayAndMatrix)
{
    // Two rows of two 32-bit pixels; with flip each pixel's alpha lands in its colour's row.
    const BYTE pixels[] = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 11, 12, 13, 40};
    CPicture picture;
    ASSERT_TRUE(picture.CreateFromArray(pixels, 2, 2, 32, 8, true));
    EXPECT_EQ(picture.GetBpp(), 24);
    EXPECT_EQ(picture.GetType(), 0u);
    // With flip the array's first row becomes row 1, so (1, 1) is the second group, 4, 5, 6, 20,
    // in the order blue, green, red, alpha. Pixel (0, 0) is the third group, which begins with 7.
    const RGBQUAD top = picture.GetPixelColor(1, 1);
    EXPECT_EQ(top.rgbBlue, 4);
    EXPECT_EQ(top.rgbRed, 6);
    EXPECT_EQ(top.rgbReserved, 20);
    EXPECT_EQ(picture.GetPixelColor(0, 0).rgbBlue, 7);
    EXPECT_EQ(picture.AlphaGet(0, 0), 30);

    // Grey palette for indexed depths; a short source line copies only what it has.
    const BYTE row0[] = {0x12, 0x34};
    const BYTE* rows[] = {row0, nullptr};
    // Three 4-bit pixels come from two source bytes while the stored row has four. The halves of
    // 0x12 and 0x34 are 1, 2, 3 and 4, so pixel 2 is 3. The null row is skipped and stays 0. The
    // sixteen greys are 255 / 15 = 17 apart.
    ASSERT_TRUE(picture.CreateFromMatrix(rows, 3, 2, 4, 2, false));
    EXPECT_EQ(picture.GetPaletteColor(15).rgbGreen, 255);
    EXPECT_EQ(picture.GetPaletteColor(1).rgbGreen, 17);
    EXPECT_EQ(picture.GetPixelIndex(2, 0), 3);
    EXPECT_EQ(picture.GetPixelIndex(2, 1), 0);

    // Refused in turn: no data, a 16-bit depth, no row table and a width of 0.
    EXPECT_FALSE(picture.CreateFromArray(nullptr, 2, 2, 8, 2, false));
    EXPECT_FALSE(picture.CreateFromArray(pixels, 2, 2, 16, 4, false));
    EXPECT_FALSE(picture.CreateFromMatrix(nullptr, 2, 2, 8, 2, false));
    EXPECT_FALSE(picture.CreateFromArray(pixels, 0, 2, 8, 2, false));
}

TEST(Picture, AccessorsFollowTheirStorageRules)
{
    CPicture picture(4, 4, 8, 3);
    // Resolution: below 1 is 96; pixels per metre rounded from inches.
    struct Dpi {
        LONG dpi, stored, ppm;
    };
    // The largest value would overflow when turned into pixels per metre, so the result stops at
    // INT32_MAX.
    for (const Dpi d : {Dpi{0, 96, 3780}, Dpi{-5, 96, 3780}, Dpi{300, 300, 11811}, Dpi{72, 72, 2835},
             Dpi{INT32_MAX, INT32_MAX, INT32_MAX}}) {
        picture.SetXDPI(d.dpi);
        picture.SetYDPI(d.dpi);
        EXPECT_EQ(picture.GetXDPI(), d.stored);
        EXPECT_EQ(picture.GetYDPI(), d.stored);
        BITMAPINFOHEADER header;
        // The header is read from the block, because the setters must update that copy as well as
        // the values the getters return.
        std::memcpy(&header, picture.GetDIB(), sizeof(header));
        EXPECT_EQ(header.biXPelsPerMeter, d.ppm) << d.dpi;
        EXPECT_EQ(header.biYPelsPerMeter, d.ppm) << d.dpi;
    }

    // Codec options: code 0 is the picture's own type, codes from 10 are no format.
    EXPECT_TRUE(picture.SetCodecOption(7, 3));
    // The option was set for code 3, the type this picture was created with, so code 0 finds the
    // same value. Setting one without a code reaches that type too.
    EXPECT_EQ(picture.GetCodecOption(0), 7u);
    EXPECT_TRUE(picture.SetCodecOption(9));
    EXPECT_EQ(picture.GetCodecOption(3), 9u);
    EXPECT_FALSE(picture.SetCodecOption(1, 12));
    EXPECT_EQ(picture.GetCodecOption(12), 0u);

    // By default only the low 16 bits are taken; passing false stores the upper half as well.
    picture.SetFlags(0xABCD1234);
    EXPECT_EQ(picture.GetFlags(), 0x1234u);
    picture.SetFlags(0xABCD1234, false);
    EXPECT_EQ(picture.GetFlags(), 0xABCD1234u);

    // The transparent colour of an indexed picture is its palette entry.
    picture.SetPaletteColor(5, 1, 2, 3, 4);
    EXPECT_EQ(picture.GetTransColor().rgbRed, 0);
    picture.SetTransIndex(5);
    EXPECT_TRUE(picture.IsTransparent());
    EXPECT_EQ(picture.GetTransColor().rgbRed, 1);
    EXPECT_EQ(picture.GetTransColor().rgbReserved, 4);
    RGBQUAD colour{9, 8, 7, 6};
    // An index of -1 switches from the palette entry to the separately stored colour, whose
    // reserved byte reads back as 0 although 6 was given.
    picture.SetTransIndex(-1);
    picture.SetTransColor(colour);
    EXPECT_EQ(picture.GetTransColor().rgbBlue, 9);
    EXPECT_EQ(picture.GetTransColor().rgbReserved, 0);

    EXPECT_EQ(picture.GetColorType(), 1);
    picture.AlphaCreate();
    // Alpha takes precedence over the palette: the same indexed picture changes from 1 to 4.
    EXPECT_EQ(picture.GetColorType(), 4);
    EXPECT_EQ(CPicture(2, 2, 24).GetColorType(), 2);

    EXPECT_TRUE(picture.IsInside(3, 0));
    EXPECT_FALSE(picture.IsInside(4, 0));
    EXPECT_FALSE(picture.IsInside(0, -1));

    LONG x = 0, y = 0;
    picture.SetOffset(3, -4);
    picture.GetOffset(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -4);

    EXPECT_STREQ(CPicture::GetVersion(), "CPicture 1.0");
    EXPECT_EQ(CPicture::GetVersionNumber(), 1.0f);
}

TEST(Picture, NewPicturesHaveTheDefaults)
{
    // A single argument is the type, not a size, so this picture has no pixels yet.
    CPicture picture(5);
    EXPECT_FALSE(picture.IsValid());
    EXPECT_EQ(picture.GetType(), 5u);
    EXPECT_EQ(picture.GetJpegQuality(), 90);
    EXPECT_EQ(picture.AlphaGetMax(), 255);
    EXPECT_EQ(picture.GetTransIndex(), -1);
    EXPECT_TRUE(picture.IsEnabled());
    EXPECT_EQ(picture.GetXDPI(), 96);
    EXPECT_EQ(picture.GetYDPI(), 96);
    EXPECT_EQ(picture.GetWidth(), 0u);
    EXPECT_EQ(picture.GetBits(), nullptr);
    EXPECT_EQ(picture.GetPalette(), nullptr);
}

TEST(Picture, EncodeSafeCheckNamesTheMissingPart)
{
    CodecPicture empty;
    // True means that something is missing, so callers must stop on true. The stream is looked at
    // first: this picture is empty as well, but the message names the stream.
    EXPECT_TRUE(empty.EncodeSafeCheck(nullptr));
    EXPECT_STREQ(empty.GetLastError(), "null file handler");
    CMemoryStream stream;
    EXPECT_TRUE(empty.EncodeSafeCheck(&stream));
    EXPECT_STREQ(empty.GetLastError(), "null image!!!");
    CodecPicture valid;
    valid.Create(1, 1, 24);
    EXPECT_FALSE(valid.EncodeSafeCheck(&stream));
}
