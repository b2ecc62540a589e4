/*
 * Checks single-pixel access, line drawing, palette handling and colour-record conversion on small
 * pictures, whose expected values can be worked out by hand. Each test builds its own pictures, so
 * no state passes from one test to another. Within a test the order of calls matters, because
 * later expectations rest on the palette, transparent index, alpha plane or nearest-colour cache
 * that earlier calls left behind. Indexed pictures go through the palette in both directions,
 * while 24-bit ones store the colour bytes directly. Many tests end with outside coordinates, an
 * empty picture or a depth without a palette.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"
#include "StandardPaletteTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using fixtures::Quad;
using fixtures::SameColour;

namespace {

// The using-declarations republish these inherited members as public, so the tests can call them
// on an object directly, without going through a whole decoder.
class CodecPicture : public CPicture {
public:
    using CPicture::Bitfield2RGB;
    using CPicture::BlindGetPixelColor;
    using CPicture::RGBtoBGR;
};

} // namespace

TEST(Pixels, IndicesPackIntoBitsNibblesAndBytes)
{
    // A written value is cut to the depth's low bits: at 1 bit, 6 (binary 110) reads back as 0 and
    // 7 as 1; at 4 bits, 0x1B becomes 0x0B. The leftmost pixel takes the highest bits, so setting
    // pixels 0, 1 and 3 gives binary 11010000, or 0xD0.
    struct Case {
        DWORD bpp;
        BYTE written, read;
        std::vector<BYTE> firstRowBytes; // after writing pixels 0, 1 and 3
    };
    const Case cases[] = {
        {1, 6, 0, {0x00}},
        {1, 7, 1, {0xD0}},
        {4, 0x1B, 0x0B, {0xBB, 0x0B}},
        {8, 200, 200, {200, 200, 0, 200}},
    };
    for (const Case& c : cases) {
        // Nine pixels make a 1-bit row spill into a second byte, and x = 9 is the first column
        // outside.
        CPicture picture(9, 2, c.bpp);
        for (LONG x : {0, 1, 3})
            picture.SetPixelIndex(x, 0, c.written);
        EXPECT_EQ(picture.GetPixelIndex(3, 0), c.read) << c.bpp;
        // Pixel 2 was skipped and row 1 never written, so both must still hold the zero of a new
        // picture; a write that touched its neighbours in a shared byte would show here.
        EXPECT_EQ(picture.GetPixelIndex(2, 0), 0) << c.bpp;
        EXPECT_EQ(picture.GetPixelIndex(3, 1), 0) << c.bpp;
        const BYTE* row = picture.GetBits();
        EXPECT_EQ(std::vector<BYTE>(row, row + c.firstRowBytes.size()), c.firstRowBytes) << c.bpp;

        // Outside: the transparent index when there is one, else the first byte of the rows.
        EXPECT_EQ(picture.GetPixelIndex(-1, 0), row[0]) << c.bpp;
        EXPECT_EQ(picture.GetPixelIndex(9, 0), row[0]) << c.bpp;
        picture.SetTransIndex(1);
        EXPECT_EQ(picture.GetPixelIndex(0, 2), 1) << c.bpp;
        // The row bytes are compared again below, because an unchecked write at x = 9 or y = -1
        // would land in padding or outside the rows.
        picture.SetPixelIndex(9, 0, 1); // ignored
        picture.SetPixelIndex(0, -1, 1);
        EXPECT_EQ(std::vector<BYTE>(row, row + c.firstRowBytes.size()), c.firstRowBytes) << c.bpp;
    }
    // A 24-bit picture has no indices, so even a pixel inside it answers 0.
    CPicture colour(2, 2, 24);
    EXPECT_EQ(colour.GetPixelIndex(0, 0), 0);
}

TEST(Pixels, ColoursReadAndWriteThroughPaletteOrBytes)
{
    CPicture indexed(4, 4, 8);
    indexed.SetPaletteColor(0, 0, 0, 0);
    indexed.SetPaletteColor(1, 250, 10, 10, 77);
    indexed.SetPaletteColor(2, 10, 250, 10);
    // Limits the colour search to entries 0 to 2, so the entries this test never sets cannot win.
    indexed.SetClrImportant(3);
    // An indexed picture stores the closest entry and not the colour itself: (240, 20, 0) is 10
    // away from entry 1 in each channel, so reading it back gives (250, 10, 10).
    indexed.SetPixelColor(1, 1, Quad(240, 20, 0));
    EXPECT_EQ(indexed.GetPixelIndex(1, 1), 1);
    EXPECT_EQ(indexed.GetPixelColor(1, 1).rgbReserved, 77); // the palette's reserved byte
    indexed.SetPixelColor(2, 1, RGB(0, 255, 0));
    EXPECT_EQ(indexed.GetPixelIndex(2, 1), 2);

    CPicture colour(4, 4, 24);
    // The last argument asks for the fourth byte to be written as alpha. There is no alpha plane
    // yet, so only the colour can be kept; after AlphaCreate the same call also stores 44.
    colour.SetPixelColor(3, 3, Quad(1, 2, 3, 4), true);
    EXPECT_TRUE(SameColour(colour.GetPixelColor(3, 3), Quad(1, 2, 3)));
    colour.AlphaCreate();
    colour.SetPixelColor(3, 3, Quad(1, 2, 3, 44), true);
    EXPECT_EQ(colour.GetPixelColor(3, 3, true).rgbReserved, 44);
    // Alpha is reported only on request; otherwise the reserved byte reads 0, even though the
    // plane holds 44.
    EXPECT_EQ(colour.GetPixelColor(3, 3, false).rgbReserved, 0);
    colour.SetPixelColor(2, 3, Quad(100, 50, 200));
    // The weights add up to 1024, so the shift by 10 divides by their sum: 84050 >> 10 is 82.
    EXPECT_EQ(colour.GetPixelGray(2, 3), (100 * 306 + 50 * 601 + 200 * 117) >> 10);

    // Outside: pixel (0, 0) without a transparent index, else the transparent colour.
    colour.SetPixelColor(0, 0, Quad(9, 9, 9), true);
    EXPECT_TRUE(SameColour(colour.GetPixelColor(-1, 2), Quad(9, 9, 9)));
    colour.SetTransIndex(0);
    colour.SetTransColor(Quad(5, 6, 7));
    EXPECT_TRUE(SameColour(colour.GetPixelColor(4, 0), Quad(5, 6, 7)));
    indexed.SetTransIndex(2);
    EXPECT_TRUE(SameColour(indexed.GetPixelColor(0, 4), Quad(10, 250, 10)));

    // With no pixels at all, not even (0, 0) can stand in for an outside read, so the transparent
    // colour is the answer. The write after it must simply do nothing.
    CPicture empty;
    empty.SetTransColor(Quad(1, 1, 1));
    EXPECT_TRUE(SameColour(empty.GetPixelColor(0, 0), Quad(1, 1, 1)));
    empty.SetPixelColor(0, 0, Quad(1, 1, 1));
}

TEST(Pixels, TransparencyOfAPixel)
{
    // An indexed pixel is matched by its index, not its colour, and nothing is transparent until
    // an index is set.
    CPicture indexed(2, 1, 8);
    indexed.SetPixelIndex(1, 0, 4);
    EXPECT_FALSE(indexed.IsTransparent(1, 0));
    indexed.SetTransIndex(4);
    EXPECT_TRUE(indexed.IsTransparent(1, 0));
    EXPECT_FALSE(indexed.IsTransparent(0, 0));

    CPicture colour(2, 1, 24);
    // In true colour the index only switches transparency on; the match is against the transparent
    // colour, and one level of red is enough to break it.
    colour.SetTransIndex(0);
    colour.SetTransColor(Quad(0, 0, 0));
    EXPECT_TRUE(colour.IsTransparent(0, 0));
    colour.SetPixelColor(0, 0, Quad(1, 0, 0));
    EXPECT_FALSE(colour.IsTransparent(0, 0));
    colour.AlphaCreate();
    // The pixel's colour no longer matches the transparent one, so alpha 0 alone makes it
    // transparent.
    colour.AlphaSet(0, 0, 0);
    EXPECT_TRUE(colour.IsTransparent(0, 0));
    EXPECT_TRUE(colour.IsTransparent(5, 5)); // alpha 0 outside

    EXPECT_FALSE(CPicture().IsTransparent(0, 0));
}

TEST(Pixels, BlendMixesWithTheCurrentColour)
{
    CPicture picture(1, 1, 24);
    picture.SetPixelColor(0, 0, Quad(0, 100, 200));
    // Half of each colour, with fractions dropped: red is 0 + 127.5, stored as 127; green is 50 +
    // 0; blue is 100 + 50.
    picture.BlendPixelColor(0, 0, Quad(255, 0, 100), 0.5f);
    EXPECT_TRUE(SameColour(picture.GetPixelColor(0, 0), Quad(127, 50, 150)));
    picture.BlendPixelColor(0, 0, Quad(255, 255, 255), 3.0f); // more than all of it is all of it
    EXPECT_TRUE(SameColour(picture.GetPixelColor(0, 0), Quad(255, 255, 255)));
    // Lies outside the one-pixel picture; the call only has to return without touching memory
    // beyond the row.
    picture.BlendPixelColor(1, 0, Quad(0, 0, 0), 1.0f);
}

TEST(Pixels, LinesSetMaxDistancePlusOnePoints)
{
    // The fields follow DrawLine's argument order, both x values before both y values. The longer
    // axis moves one pixel per step, so (0, 0) to (3, 1) sets max(3, 1) + 1 = 4 points, and a line
    // drawn backwards sets the same ones.
    struct Case {
        LONG x0, x1, y0, y1;
        std::vector<POINT> points;
    };
    const Case cases[] = {
        {0, 3, 0, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 0, 1, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 2, 0, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {1, 1, 0, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {0, 1, 3, 0, {{0, 3}, {0, 2}, {1, 1}, {1, 0}}},
        {2, 2, 2, 2, {{2, 2}}},
    };
    for (const Case& c : cases) {
        CPicture picture(5, 5, 8);
        picture.SetPaletteColor(1, 255, 255, 255);
        // The picture is indexed, so white is stored as entry 1, the one set just above, and the
        // scan below can tell line from background by index.
        picture.DrawLine(c.x0, c.x1, c.y0, c.y1, RGB(255, 255, 255));
        std::vector<POINT> set;
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 5; ++x)
                if (picture.GetPixelIndex(x, y) == 1)
                    set.push_back({x, y});
        // Equal counts, plus every expected point being set, prove that the two sets are the same;
        // the loop below alone would miss extra pixels.
        ASSERT_EQ(set.size(), c.points.size()) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        for (const POINT& p : c.points)
            EXPECT_EQ(picture.GetPixelIndex(p.x, p.y), 1) << p.x << "," << p.y;
    }
    CPicture clipped(2, 2, 24);
    clipped.DrawLine(-5, 10, 1, 1, Quad(9, 9, 9)); // the part outside is ignored
    EXPECT_EQ(clipped.GetPixelColor(1, 1).rgbRed, 9);
}

TEST(Palette, StandardPalettesAreTheLibrarysOwn)
{
    CPicture picture(1, 1, 8);
    picture.SetStdPalette();
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD c = picture.GetPaletteColor(static_cast<BYTE>(i));
        EXPECT_EQ(c.rgbRed, kStandardPalette256[i].red) << "entry " << i;
        EXPECT_EQ(c.rgbGreen, kStandardPalette256[i].green) << "entry " << i;
        EXPECT_EQ(c.rgbBlue, kStandardPalette256[i].blue) << "entry " << i;
        EXPECT_EQ(c.rgbReserved, 0);
    }
    CPicture sixteen(1, 1, 4);
    sixteen.SetStdPalette();
    EXPECT_TRUE(SameColour(sixteen.GetPaletteColor(7), Quad(192, 192, 192)));
    EXPECT_TRUE(SameColour(sixteen.GetPaletteColor(9), Quad(255, 0, 0)));
    CPicture two(1, 1, 1);
    // The call leaves the palette as it was, so entry 1 is still the black of a new picture.
    two.SetStdPalette(); // no standard palette at 1 bit
    EXPECT_TRUE(SameColour(two.GetPaletteColor(1), Quad(0, 0, 0)));
}

TEST(Palette, NearestIndexPrefersTheLowestOnATieAndHonoursImportantColours)
{
    CPicture picture(1, 1, 8);
    picture.SetPaletteColor(3, 100, 100, 100);
    picture.SetPaletteColor(7, 110, 100, 100);
    // Fills every entry except 3 and 7 with a distant magenta, so only those two compete. Red 105
    // is 5 away from both, and the lower index wins; red 109 is 9 from entry 3 but 1 from entry 7.
    for (int i : {0, 1, 2, 4, 5, 6})
        picture.SetPaletteColor(static_cast<BYTE>(i), 255, 0, 255);
    for (int i = 8; i < 256; ++i)
        picture.SetPaletteColor(static_cast<BYTE>(i), 255, 0, 255);
    EXPECT_EQ(picture.GetNearestIndex(Quad(105, 100, 100)), 3);
    EXPECT_EQ(picture.GetNearestIndex(Quad(109, 100, 100)), 7);
    EXPECT_EQ(picture.GetNearestIndex(Quad(109, 100, 100)), 7); // from the cache
    picture.SetPaletteColor(7, 0, 0, 0); // a palette change empties the cache
    // The query is the same as the cached one: a stale cache would still answer 7, although that
    // entry is now black.
    EXPECT_EQ(picture.GetNearestIndex(Quad(109, 100, 100)), 3);

    picture.SetPaletteColor(7, 109, 100, 100);
    // Entry 7 is now an exact match but lies beyond the first four entries, so 3 wins. Setting the
    // count to 0 lifts the limit, and the repeated query must not return the answer found under
    // it.
    picture.SetClrImportant(4);
    EXPECT_EQ(picture.GetNearestIndex(Quad(109, 100, 100)), 3);
    picture.SetClrImportant(0);
    EXPECT_EQ(picture.GetNearestIndex(Quad(109, 100, 100)), 7);
    EXPECT_EQ(CPicture(1, 1, 24).GetNearestIndex(Quad(1, 1, 1)), 0);
}

TEST(Palette, SettingAndQueryingEntries)
{
    CPicture grey4(1, 1, 4);
    grey4.SetGrayPalette();
    // Sixteen entries spread evenly over the range, 17 apart, so the last is 15 * 17 = 255. Entry
    // i is therefore not grey level i, which is why the picture does not count as grey scale.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grey4.GetPaletteColor(static_cast<BYTE>(i)).rgbRed, 17 * i);
    EXPECT_FALSE(grey4.IsGrayScale());

    CPicture grey1(1, 1, 1);
    grey1.SetGrayPalette();
    EXPECT_EQ(grey1.GetPaletteColor(1).rgbBlue, 255);
    EXPECT_FALSE(grey1.IsGrayScale()); // black and white is not the identity ramp

    CPicture grey8(1, 1, 8);
    grey8.SetGrayPalette();
    EXPECT_TRUE(grey8.IsGrayScale());
    // 256 entries of four bytes each.
    EXPECT_EQ(grey8.GetPaletteSize(), 1024u);

    // One channel array gives grey; reserved bytes are left alone.
    const BYTE red[3] = {10, 20, 30};
    CPicture picture(1, 1, 4);
    picture.SetPaletteColor(1, 0, 0, 0, 99);
    picture.SetPalette(3, red);
    EXPECT_TRUE(SameColour(picture.GetPaletteColor(1), Quad(20, 20, 20)));
    EXPECT_EQ(picture.GetPaletteColor(1).rgbReserved, 99);
    const CPicture::rgb_color triples[2] = {{1, 2, 3}, {4, 5, 6}};
    picture.SetPalette(triples, 2);
    EXPECT_TRUE(SameColour(picture.GetPaletteColor(1), Quad(4, 5, 6)));
    const RGBQUAD quads[20] = {};
    // The count is cut to the palette's size, so the four extra quads are not written past its
    // end.
    picture.SetPalette(quads, 20); // only 16 entries exist
    EXPECT_TRUE(SameColour(picture.GetPaletteColor(1), Quad(0, 0, 0)));

    BYTE r = 0, g = 0, b = 0;
    picture.SetPaletteColor(15, RGB(7, 8, 9));
    EXPECT_TRUE(picture.GetPaletteColor(15, &r, &g, &b));
    EXPECT_EQ(r + g + b, 24);
    // Index 16 is one past the last entry at 4 bits: this overload reports failure, and the one
    // returning a colour gives black.
    EXPECT_FALSE(picture.GetPaletteColor(16, &r, &g, &b));
    EXPECT_TRUE(SameColour(picture.GetPaletteColor(16), Quad(0, 0, 0)));

    // A percentage above 100 counts as 100, so the entry becomes the given colour with nothing of
    // (7, 8, 9) left.
    picture.BlendPalette(RGB(200, 0, 100), 150);
    EXPECT_TRUE(SameColour(picture.GetPaletteColor(15), Quad(200, 0, 100)));

    CPicture other(1, 1, 4);
    other.SetPalette(picture.GetPalette(), 16);
    EXPECT_TRUE(other.IsSamePalette(picture));
    RGBQUAD entry = other.GetPaletteColor(3);
    entry.rgbReserved = 1;
    other.SetPaletteColor(3, entry);
    // The flag decides whether the reserved byte takes part in the comparison; the colours are
    // equal in both calls. Palettes of different sizes never match, as the next case shows.
    EXPECT_FALSE(other.IsSamePalette(picture, true));
    EXPECT_TRUE(other.IsSamePalette(picture, false));
    EXPECT_FALSE(other.IsSamePalette(CPicture(1, 1, 8)));
    EXPECT_EQ(CPicture(1, 1, 24).GetPalette(), nullptr);
}

TEST(Palette, ImportantColoursAreBoundedByTheDepth)
{
    struct Case {
        DWORD bpp, asked, stored;
    };
    // Too large a request is cut to 2 or 16 at the low depths, but 300 at 8 bits is stored as 0,
    // not as 256. Zero means no limit for GetNearestIndex.
    const Case cases[] = {{1, 5, 2}, {4, 20, 16}, {8, 200, 200}, {8, 300, 0}, {4, 0, 0}, {24, 5, 0}};
    for (const Case& c : cases) {
        CPicture picture(1, 1, c.bpp);
        picture.SetClrImportant(c.asked);
        EXPECT_EQ(picture.GetClrImportant(), c.stored) << c.bpp << " bits, " << c.asked;
    }
}

TEST(Palette, SwapIndexExchangesEntriesAndPixels)
{
    CPicture picture(3, 1, 4);
    picture.SetPaletteColor(1, 10, 10, 10);
    picture.SetPaletteColor(2, 20, 20, 20);
    picture.SetPixelIndex(0, 0, 1);
    picture.SetPixelIndex(1, 0, 2);
    picture.SetPixelIndex(2, 0, 5);
    // Entries and pixels change together, so the picture looks the same: pixel 0 now holds index
    // 2, whose entry has become (10, 10, 10). Index 5 takes no part and stays.
    picture.SwapIndex(1, 2);
    EXPECT_EQ(picture.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(picture.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(picture.GetPixelIndex(2, 0), 5);
    EXPECT_EQ(picture.GetPixelColor(0, 0).rgbRed, 10);
}

TEST(Palette, ColourRecordsConvertAndCompareByBrightness)
{
    const RGBQUAD q = CPicture::RGBtoRGBQUAD(RGB(1, 2, 3));
    EXPECT_EQ(q.rgbRed, 1);
    EXPECT_EQ(q.rgbBlue, 3);
    EXPECT_EQ(CPicture::RGBQUADtoRGB(q), RGB(1, 2, 3));
    std::vector<RGBQUAD> colours = {Quad(255, 255, 255), Quad(0, 0, 0), Quad(0, 255, 0)};
    // Green must sort between black and white; checking one channel of each record is enough to
    // tell the three apart.
    std::qsort(colours.data(), colours.size(), sizeof(RGBQUAD), CPicture::CompareColors);
    EXPECT_EQ(colours[0].rgbGreen, 0);
    EXPECT_EQ(colours[1].rgbRed, 0);
    EXPECT_EQ(colours[2].rgbRed, 255);

    CodecPicture picture;
    picture.Create(2, 1, 24);
    BYTE row[7] = {1, 2, 3, 4, 5, 6, 7};
    // Swaps the first and third byte of each whole triple in place; the seventh byte belongs to no
    // complete triple and stays.
    picture.RGBtoBGR(row, 7);
    EXPECT_EQ(std::vector<BYTE>(row, row + 7), (std::vector<BYTE>{3, 2, 1, 6, 5, 4, 7}));
}

TEST(Pixels, BitfieldsWidenSixteenAndThirtyTwoBitRows)
{
    // Two rows of three 16-bit pixels, stored in the picture's own rows as a decoder does.
    struct Case {
        WORD red, green, blue;
        WORD pixel;
        BYTE r, g, b;
    };
    // Each channel is moved up to the top of its byte and the low bits stay zero: five set bits
    // give 31 * 8 = 248 and six give 63 * 4 = 252, so full intensity does not reach 255.
    const Case cases[] = {
        {0x7C00, 0x03E0, 0x001F, 0x7FFF, 248, 248, 248}, {0x7C00, 0x03E0, 0x001F, 0x4210, 128, 128, 128},
        {0xF800, 0x07E0, 0x001F, 0xF800, 248, 0, 0}, {0xF800, 0x07E0, 0x001F, 0x07E0, 0, 252, 0},
        {0xF800, 0x07E0, 0x001F, 0x001F, 0, 0, 248},
        {0x001F, 0x07E0, 0xF800, 0x001F, 248, 0, 0}, // red in the low bits
    };
    for (const Case& c : cases) {
        CodecPicture picture;
        picture.Create(3, 2, 24);
        BYTE* rows = picture.GetBits();
        // Three 16-bit pixels take 6 bytes, padded to a multiple of four: 8. The 24-bit rows need
        // 12.
        const DWORD sourceStride = (3 + 1) / 2 * 4;
        for (DWORD y = 0; y < 2; ++y) {
            for (DWORD x = 0; x < 3; ++x) {
                rows[y * sourceStride + 2 * x] = static_cast<BYTE>(c.pixel & 0xFF);
                rows[y * sourceStride + 2 * x + 1] = static_cast<BYTE>(c.pixel >> 8);
            }
        }
        // Source and destination are the same memory, and each row grows from 8 to 12 bytes.
        // Writing row 0 first would overwrite the start of source row 1 at byte 8 before it was
        // read, so the widening has to protect unread pixels.
        ASSERT_TRUE(picture.Bitfield2RGB(rows, c.red, c.green, c.blue, 16));
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 3; ++x)
                EXPECT_TRUE(SameColour(picture.GetPixelColor(x, y), Quad(c.r, c.g, c.b)))
                    << std::hex << c.pixel << " at " << x << "," << y;
    }

    // Masks read from a file that would need impossible shifts are refused.
    CodecPicture picture;
    picture.Create(2, 1, 24);
    const BYTE source[8] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The three refusals are a red mask with no bits, a red mask twelve bits wide, and a depth of
    // 8 bits per pixel.
    EXPECT_FALSE(picture.Bitfield2RGB(source, 0, 0x03E0, 0x001F, 16));
    EXPECT_FALSE(picture.Bitfield2RGB(source, 0xFFF0, 0x000F, 0x000F, 16));
    EXPECT_FALSE(picture.Bitfield2RGB(source, 0x7C00, 0x03E0, 0x001F, 8));

    // 32 bits: the first three bytes of each pixel, the fourth dropped.
    const BYTE wide[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Empty masks are accepted here, unlike at 16 bits, because the byte order is fixed as blue,
    // green, red: the second pixel's 5, 6, 7 become red 7, green 6, blue 5.
    ASSERT_TRUE(picture.Bitfield2RGB(wide, 0, 0, 0, 32));
    EXPECT_TRUE(SameColour(picture.GetPixelColor(1, 0), Quad(7, 6, 5)));
}
