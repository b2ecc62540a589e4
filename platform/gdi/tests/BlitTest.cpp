/*
 * Draws small pictures with the block-transfer calls and compares single pixels, text masks or raw
 * bytes with values worked out by hand. Copies between contexts come first: raster operations,
 * monochrome conversion, stretching and clipping against the source. Then come device-independent
 * bitmaps held in plain memory, read-back through GetDIBits, alpha blending and coordinates at the
 * limits of int. The tests share no state: they build their own canvases, and created brushes and
 * bitmaps are selected out of their context before being deleted. Dib24 supplies the in-memory
 * pictures for several of the later tests.
 */
#include "Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One raster operation and the colour that a 2 x 2 blit must leave. A COLORREF keeps red in its
// lowest byte, so 0x00F0F0 is red F0, green F0, blue 00.
struct RopCase {
    DWORD rop;
    COLORREF expected; // source 0x00F0F0 (COLORREF), destination 0x3C3C3C, brush 0x0000FF
    const char* name;
};

} // namespace

TEST(Blit, RasterOperationsCombineSourceBrushAndDestination)
{
    // The three operands have differing bits, so a wrong operation shows up. SRCAND gives F0 & 3C
    // = 30 in red and 00 & 3C = 00 in blue; SRCINVERT gives F0 ^ 3C = CC; PATINVERT gives FF ^ 3C
    // = C3 in red; MERGECOPY ANDs source with brush, which leaves only red F0.
    const COLORREF src = RGB(0xF0, 0xF0, 0x00);
    const COLORREF dst = RGB(0x3C, 0x3C, 0x3C);
    const COLORREF pat = RGB(0xFF, 0x00, 0x00);
    const RopCase cases[] = {
        {SRCCOPY, src, "SRCCOPY"},
        {SRCAND, RGB(0x30, 0x30, 0x00), "SRCAND"},
        {SRCPAINT, RGB(0xFC, 0xFC, 0x3C), "SRCPAINT"},
        {SRCINVERT, RGB(0xCC, 0xCC, 0x3C), "SRCINVERT"},
        {NOTSRCCOPY, RGB(0x0F, 0x0F, 0xFF), "NOTSRCCOPY"},
        {DSTINVERT, RGB(0xC3, 0xC3, 0xC3), "DSTINVERT"},
        {PATCOPY, pat, "PATCOPY"},
        {PATINVERT, RGB(0xC3, 0x3C, 0x3C), "PATINVERT"},
        {BLACKNESS, kBlack, "BLACKNESS"},
        {WHITENESS, kWhite, "WHITENESS"},
        {MERGECOPY, RGB(0xF0, 0x00, 0x00), "MERGECOPY"},
    };
    Canvas source(2, 2, src);
    for (const RopCase& c : cases) {
        // A new target for each case, because the destination is an operand and the blit
        // overwrites it. The source is only read and can be shared.
        Canvas target(2, 2, dst);
        HBRUSH brush = CreateSolidBrush(pat);
        HGDIOBJ old = SelectObject(target.dc(), brush);
        EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, c.rop)) << c.name;
        EXPECT_EQ(target.at(1, 1), c.expected) << c.name;
        SelectObject(target.dc(), old);
        DeleteObject(brush);
    }
}

TEST(Blit, PatBltPaintsWithTheSelectedBrush)
{
    Canvas canvas(4, 4, kBlack);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), brush);
    // The block runs back from 3 and leaves the starting edge out: it covers columns and rows 1
    // and 2, as the mask shows.
    EXPECT_TRUE(PatBlt(canvas.dc(), 3, 3, -2, -2, PATCOPY)) << "negative sizes run the other way";
    EXPECT_EQ(canvas.mask(kRed), "....\n.##.\n.##.\n....\n");
    // Row 0 was not reached by the red fill, so inverting it turns black into white.
    EXPECT_TRUE(PatBlt(canvas.dc(), 0, 0, 4, 1, DSTINVERT));
    EXPECT_EQ(canvas.at(0, 0), kWhite);
    EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 4, 1, SRCCOPY)) << "a source operation needs a source";
    // The canvas still has the red brush selected, so a stock brush takes its place before the red
    // one is deleted.
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

// Converts in both directions through the same mask: red, green, red, blue becomes bits 1, 0, 1,
// 0, and those bits then become green, blue, green, blue on the second canvas.
TEST(Blit, MonochromeBitmapsMapThroughTextAndBackgroundColours)
{
    Canvas picture(4, 1);
    SetPixel(picture.dc(), 0, 0, kRed);
    SetPixel(picture.dc(), 1, 0, kGreen);
    SetPixel(picture.dc(), 2, 0, kRed);
    SetPixel(picture.dc(), 3, 0, kBlue);

    // Colour to monochrome: the source's background colour becomes white, all else black.
    HDC maskDC = CreateCompatibleDC(picture.dc());
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDC, mask);
    // The key colour is set on the source context, because that is the background colour compared
    // when colour is reduced to one bit.
    SetBkColor(picture.dc(), kRed);
    BitBlt(maskDC, 0, 0, 4, 1, picture.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDC, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(maskDC, 1, 0), kBlack);
    EXPECT_EQ(GetPixel(maskDC, 2, 0), kWhite);

    // Monochrome to colour: 0 bits take the text colour, 1 bits the background colour.
    Canvas target(4, 1);
    // In this direction the destination's colours count, so they are set on the target and not on
    // the mask's context.
    SetTextColor(target.dc(), kBlue);
    SetBkColor(target.dc(), kGreen);
    BitBlt(target.dc(), 0, 0, 4, 1, maskDC, 0, 0, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), kGreen);
    EXPECT_EQ(target.at(1, 0), kBlue);
    SelectObject(maskDC, old);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

// Computes ((D ^ S) & M) ^ S in three blits. Where the mask is white the two XORs cancel and D
// returns; where it is black the AND clears the pixel and the last XOR writes S.
TEST(Blit, ThreeBlitTransparentCopyKeepsTheTransparentColour)
{
    const COLORREF key = RGB(255, 0, 255);
    Canvas picture(3, 2, key);
    SetPixel(picture.dc(), 0, 0, kRed);
    SetPixel(picture.dc(), 2, 1, kBlue);
    SetPixel(picture.dc(), 1, 0, kBlack);

    HDC maskDC = CreateCompatibleDC(picture.dc());
    HBITMAP mask = CreateBitmap(3, 2, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // The mask becomes white exactly where the picture has the key colour, which marks the pixels
    // that must stay transparent.
    SetBkColor(picture.dc(), key);
    BitBlt(maskDC, 0, 0, 3, 2, picture.dc(), 0, 0, SRCCOPY);

    Canvas background(6, 4, kGreen);
    // This pixel falls under source pixel (1, 1), which has the key colour. Its odd value shows
    // that the background itself comes back, not just a uniform green.
    SetPixel(background.dc(), 3, 2, RGB(10, 20, 30));
    const auto before = background.pixels();
    HDC dc = background.dc();
    // The mask has to expand to all ones and all zeros for the AND to work: 1 bits take the white
    // background and 0 bits the black text colour. Other colours here would tint the result.
    SetBkColor(dc, kWhite);
    SetTextColor(dc, kBlack);
    // Stretched to twice the size, as a picture drawn into a larger rectangle.
    StretchBlt(dc, 0, 0, 6, 4, picture.dc(), 0, 0, 3, 2, SRCINVERT);
    // The mask is stretched with the same rectangles as the picture, so that both choose the same
    // source pixel for each destination pixel.
    StretchBlt(dc, 0, 0, 6, 4, maskDC, 0, 0, 3, 2, SRCAND);
    StretchBlt(dc, 0, 0, 6, 4, picture.dc(), 0, 0, 3, 2, SRCINVERT);

    EXPECT_EQ(background.at(0, 0), kRed);
    EXPECT_EQ(background.at(1, 1), kRed);
    EXPECT_EQ(background.at(2, 0), kBlack) << "black pixels of the picture are kept";
    EXPECT_EQ(background.at(5, 3), kBlue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Each source pixel covers a 2 x 2 block, so halving x and y gives its position.
            // Source pixels (0, 0), (1, 0) and (2, 1) are the opaque ones.
            const bool opaque
                = (x / 2 == 0 && y / 2 == 0) || (x / 2 == 1 && y / 2 == 0) || (x / 2 == 2 && y / 2 == 1);
            if (!opaque) {
                EXPECT_EQ(background.at(x, y), before[static_cast<size_t>(y * 6 + x)]) << x << "," << y;
            }
        }
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

TEST(Blit, StretchMirrorsAndScalesByNearestPixel)
{
    Canvas source(2, 1);
    SetPixel(source.dc(), 0, 0, kRed);
    SetPixel(source.dc(), 1, 0, kBlue);
    Canvas target(4, 2);
    // With width -4 the columns run 3, 2, 1, 0, starting column included. Source column 0 (red)
    // lands on 3 and 2, and column 1 (blue) on 1 and 0; the single row is doubled.
    StretchBlt(target.dc(), 3, 0, -4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), kBlue);
    EXPECT_EQ(target.at(1, 1), kBlue);
    EXPECT_EQ(target.at(2, 0), kRed);
    EXPECT_EQ(target.at(3, 1), kRed);
}

TEST(Blit, SourceOutsideItsBitmapLeavesTheDestination)
{
    Canvas source(2, 2, kRed);
    Canvas target(4, 4, kWhite);
    // Destination (x, y) reads source (x - 1, y - 1), so only rows and columns 1 and 2 find a
    // pixel in the 2 x 2 source. The others must stay white.
    BitBlt(target.dc(), 0, 0, 4, 4, source.dc(), -1, -1, SRCCOPY);
    EXPECT_EQ(target.mask(kRed), "....\n.##.\n.##.\n....\n");
}

namespace {

// A 24-bit picture in ordinary memory, black to start, together with the header that describes it.
// Its positive height means that the first row in memory is the bottom one.
struct Dib24 {
    BITMAPINFO info{};
    std::vector<uint8_t> bits;
    Dib24(int width, int height) // bottom-up
    {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // Rows are padded to a multiple of 4 bytes: width 2 needs 6 bytes and takes 8, width 3
        // needs 9 and takes 12.
        bits.assign(static_cast<size_t>((width * 3 + 3) / 4 * 4 * height), 0);
    }
    // Writes one pixel as blue, green, red. The row counts from the bottom, and nothing checks the
    // range, so x and row must lie inside the picture. The stride must follow the same rule as the
    // constructor's allocation.
    void set(int x, int rowFromBottom, COLORREF c)
    {
        const int stride = (info.bmiHeader.biWidth * 3 + 3) / 4 * 4;
        uint8_t* p = bits.data() + rowFromBottom * stride + x * 3;
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
};

} // namespace

TEST(Blit, DibsAreDrawnUprightWhateverTheirRowOrder)
{
    Dib24 dib(2, 2);
    dib.set(0, 1, kRed); // top-left of the picture
    dib.set(1, 0, kBlue); // bottom-right
    Canvas target(2, 2);
    EXPECT_EQ(
        SetDIBitsToDevice(target.dc(), 0, 0, 2, 2, 0, 0, 0, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS),
        2);
    EXPECT_EQ(target.at(0, 0), kRed);
    EXPECT_EQ(target.at(1, 1), kBlue);

    Canvas stretched(4, 4);
    SetStretchBltMode(stretched.dc(), COLORONCOLOR);
    // Each source pixel fills a 2 x 2 block. The expected result is 4, the height of the
    // destination, not the 2 source rows.
    EXPECT_EQ(StretchDIBits(stretched.dc(), 0, 0, 4, 4, 0, 0, 2, 2, dib.bits.data(), &dib.info,
                  DIB_RGB_COLORS, SRCCOPY),
        4);
    EXPECT_EQ(stretched.mask(kRed), "##..\n##..\n....\n....\n");
    EXPECT_EQ(stretched.mask(kBlue), "....\n....\n..##\n..##\n");
}

// A picture inside a metafile record may start on any 16-bit boundary: drawn from there it gives
// the pixels it gives from a word boundary, whatever the depth, stretch and operation.
TEST(Blit, DibsStartingBetweenWordsDrawAsFromAWordBoundary)
{
    struct Case {
        WORD depth;
        int stretchMode;
        int width, height; // of the destination; the picture is 3 x 2
        DWORD rop;
    };
    const Case cases[] = {
        {32, COLORONCOLOR, 3, 2, SRCCOPY},
        {32, COLORONCOLOR, 7, 5, SRCCOPY},
        {32, HALFTONE, 2, 1, SRCCOPY},
        {32, COLORONCOLOR, 6, 4, SRCAND},
        {24, COLORONCOLOR, 7, 5, SRCCOPY},
        {16, COLORONCOLOR, 7, 5, SRCINVERT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " bits to " << c.width << " x " << c.height);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 3;
        info.bmiHeader.biHeight = 2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = c.depth;
        // Rounds the row up to 4 bytes: 12 at 32 bits, 9 to 12 at 24 bits, 6 to 8 at 16 bits.
        const size_t stride = (3u * c.depth / 8 + 3) / 4 * 4;
        std::vector<uint8_t> aligned(stride * 2);
        // 37 is odd, so the values repeat only after 256 bytes. The buffer has at most 24, all
        // different, and a read at a shifted offset gives other colours.
        for (size_t i = 0; i < aligned.size(); ++i)
            aligned[i] = static_cast<uint8_t>(37 * i + 11);
        // Two spare words leave 8 bytes more than the picture, enough for the 2-byte shift.
        std::vector<uint32_t> words(aligned.size() / 4 + 2);
        // Storage of uint32_t starts on a word boundary, so 2 bytes further on is a 16-bit
        // boundary that is not a 32-bit one.
        uint8_t* const between = reinterpret_cast<uint8_t*>(words.data()) + 2;
        std::copy(aligned.begin(), aligned.end(), between);

        // Both canvases start in the same blue because SRCAND and SRCINVERT mix with what is
        // already there.
        Canvas fromWord(c.width, c.height, kBlue);
        Canvas fromBetween(c.width, c.height, kBlue);
        for (Canvas* canvas : {&fromWord, &fromBetween}) {
            SetStretchBltMode(canvas->dc(), c.stretchMode);
            const void* bits = canvas == &fromWord ? static_cast<const void*>(aligned.data()) : between;
            EXPECT_NE(StretchDIBits(canvas->dc(), 0, 0, c.width, c.height, 0, 0, 3, 2, bits, &info,
                          DIB_RGB_COLORS, c.rop),
                0);
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(fromBetween.at(x, y), fromWord.at(x, y)) << x << "," << y;

        // The unstretched call is checked as well, again by comparing a shifted source with an
        // aligned one.
        Canvas direct(3, 2, kBlue);
        EXPECT_EQ(SetDIBitsToDevice(direct.dc(), 0, 0, 3, 2, 0, 0, 0, 2, between, &info, DIB_RGB_COLORS), 2);
        Canvas directFromWord(3, 2, kBlue);
        SetDIBitsToDevice(directFromWord.dc(), 0, 0, 3, 2, 0, 0, 0, 2, aligned.data(), &info, DIB_RGB_COLORS);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(direct.at(x, y), directFromWord.at(x, y)) << x << "," << y;
    }
}

// Two white and two black pixels average to 127.5, and the expected value is that rounded up to
// 128. COLORONCOLOR picks a single pixel, and either colour is accepted because the choice is not
// fixed here.
TEST(Blit, HalftoneAveragesWhenShrinking)
{
    Dib24 dib(2, 2);
    dib.set(0, 0, kWhite);
    dib.set(1, 1, kWhite);
    Canvas target(1, 1);
    SetStretchBltMode(target.dc(), HALFTONE);
    StretchDIBits(target.dc(), 0, 0, 1, 1, 0, 0, 2, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(target.at(0, 0), RGB(128, 128, 128));
    SetStretchBltMode(target.dc(), COLORONCOLOR);
    StretchDIBits(target.dc(), 0, 0, 1, 1, 0, 0, 2, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
    const COLORREF nearest = target.at(0, 0);
    EXPECT_TRUE(nearest == kWhite || nearest == kBlack);

    // Where the source rectangle runs off its bitmap the destination is left alone.
    Canvas source(4, 4, kRed);
    Canvas wide(2, 2, kWhite);
    SetStretchBltMode(wide.dc(), HALFTONE);
    // Each destination pixel stands for 4 x 4 source pixels. Pixel (0, 0) covers -4 to -1, wholly
    // outside; pixel (1, 1) covers 0 to 3, wholly red.
    StretchBlt(wide.dc(), 0, 0, 2, 2, source.dc(), -4, -4, 8, 8, SRCCOPY);
    EXPECT_EQ(wide.at(0, 0), kWhite);
    EXPECT_EQ(wide.at(1, 1), kRed);
}

TEST(Blit, GetDIBitsReadsRowsInTheAskedFormat)
{
    Canvas canvas(3, 2);
    SetPixel(canvas.dc(), 0, 0, kRed);
    SetPixel(canvas.dc(), 2, 1, kBlue);
    HDC screen = GetDC(nullptr);
    Dib24 out(3, 2);
    ASSERT_EQ(GetDIBits(screen, canvas.bitmap(), 0, 2, out.bits.data(), &out.info, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row read is the picture's bottom row.
    EXPECT_EQ(out.bits[2 * 3 + 0], 255) << "blue of the bottom-right pixel";
    // A row of 3 pixels takes 12 bytes, so the top row starts at offset 12, and red is the third
    // byte of a pixel. Two such rows make the 24 bytes of biSizeImage, which Dib24 had left at 0.
    EXPECT_EQ(out.bits[12 + 2], 255) << "red of the top-left pixel";
    EXPECT_EQ(out.info.bmiHeader.biSizeImage, 24u);

    // Only the description: bit count 0 fills in the bitmap's own format.
    BITMAPINFO describe{};
    describe.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_NE(GetDIBits(screen, canvas.bitmap(), 0, 0, nullptr, &describe, DIB_RGB_COLORS), 0);
    EXPECT_EQ(describe.bmiHeader.biBitCount, 32);
    EXPECT_EQ(describe.bmiHeader.biWidth, 3);
    ReleaseDC(nullptr, screen);
}

TEST(Blit, TwentyFourBitSectionsReadAsWordsPixelForPixel)
{
    // Widths whose 24-bit rows are padded differently, read top-down and bottom-up.
    for (const int width : {1, 2, 3, 5, 8}) {
        for (const bool topDown : {true, false}) {
            constexpr int height = 3;
            BITMAPINFO in{};
            // The negative height makes the section itself top-down in each round; only the order
            // asked for in the read varies.
            in.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            HBITMAP section = CreateDIBSection(nullptr, &in, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(section, nullptr);
            const size_t stride = static_cast<size_t>((width * 3 + 3) / 4 * 4);
            auto* bytes = static_cast<uint8_t*>(bits);
            // Red depends on x and green on y, so each position has its own colour and a swapped
            // row, column or channel is noticed.
            const auto colourOf = [](int x, int y) { return RGB(10 + x, 100 + y, 200 - x - y); };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    uint8_t* p = bytes + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
                    p[0] = GetBValue(colourOf(x, y));
                    p[1] = GetGValue(colourOf(x, y));
                    p[2] = GetRValue(colourOf(x, y));
                }
            BITMAPINFO out{};
            out.bmiHeader
                = {sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            // The filler has a non-zero top byte, while the expected words have 0 there, so a
            // pixel left unwritten cannot pass.
            std::vector<uint32_t> words(static_cast<size_t>(width * height), 0xDEADBEEF);
            HDC memory = CreateCompatibleDC(nullptr);
            ASSERT_EQ(GetDIBits(memory, section, 0, height, words.data(), &out, DIB_RGB_COLORS), height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Bottom-up output puts picture row 0 last: with height 3 it is found in row
                    // 2.
                    const int row = topDown ? y : height - 1 - y;
                    const COLORREF c = colourOf(x, y);
                    // The word holds red in bits 16 to 23 and blue in the lowest byte, the reverse
                    // of a COLORREF.
                    EXPECT_EQ(words[static_cast<size_t>(row * width + x)],
                        static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8
                            | GetBValue(c))
                        << "width " << width << " top-down " << topDown << " at " << x << "," << y;
                }
            DeleteDC(memory);
            DeleteObject(section);
        }
    }
}

TEST(Blit, EightBitSectionsKeepTheirPaletteAndIndices)
{
    // BITMAPINFO declares a single colour entry, so a header followed by 256 entries gives room
    // for the full table of an 8-bit picture.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // RGBQUAD lists blue, green, red, so the third value, 200, is the red part.
    info.colors[7] = RGBQUAD{0, 0, 200, 0};
    void* bits = nullptr;
    HBITMAP section
        = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    static_cast<uint8_t*>(bits)[2] = 7;

    Canvas canvas(4, 1);
    HDC memory = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(canvas.dc(), 0, 0, 4, 1, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.at(2, 0), RGB(200, 0, 0));

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } out{};
    out.header = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t read[4] = {};
    // The output table starts as zeros, so the 200 found at entry 7 must come from the call. The
    // pixel has to come back as index 7, not as a colour.
    ASSERT_EQ(GetDIBits(memory, section, 0, 1, read, reinterpret_cast<BITMAPINFO*>(&out), DIB_RGB_COLORS), 1);
    EXPECT_EQ(read[2], 7);
    EXPECT_EQ(out.colors[7].rgbRed, 200);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

TEST(Blit, AlphaBlendMixesByConstantAndPerPixelAlpha)
{
    Canvas source(1, 1, RGB(200, 100, 0));
    Canvas target(1, 1, RGB(0, 0, 200));
    // The constant alpha is 128 and per-pixel alpha is off. Red is 200 * 128 / 255 = 100.4, giving
    // 100; blue is 200 * 127 / 255 = 99.6, and the expected 99 is cut down, not rounded.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(AlphaBlend(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1, half));
    EXPECT_EQ(target.at(0, 0), RGB(100, 50, 99));
}

// Coordinates at the ends of the integer range come from damaged files; they draw nothing
// instead of overflowing the sums of positions and sizes.
TEST(Blit, CoordinatesAtTheEndsOfTheRangeDrawNothing)
{
    Dib24 dib(2, 2);
    dib.set(0, 0, kRed);
    Canvas source(2, 2, kRed);
    Canvas target(4, 4, kWhite);
    const int huge = INT32_MAX, tiny = INT32_MIN;
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 4, 0, tiny, 2, 2, dib.bits.data(), &dib.info,
                  DIB_RGB_COLORS, SRCCOPY),
        0);
    // Left edge plus width goes past the largest int, so the right edge cannot be held in 32 bits.
    EXPECT_EQ(StretchDIBits(target.dc(), huge, 0, huge, 4, 0, 0, 2, 2, dib.bits.data(), &dib.info,
                  DIB_RGB_COLORS, SRCCOPY),
        0);
    EXPECT_EQ(SetDIBitsToDevice(
                  target.dc(), tiny, tiny, 2, 2, 0, 0, 0, 2, dib.bits.data(), &dib.info, DIB_RGB_COLORS),
        0);
    EXPECT_FALSE(BitBlt(target.dc(), huge, huge, huge, 1, source.dc(), 0, 0, SRCCOPY));
    // INT32_MIN + INT32_MAX is -1: this source rectangle ends left of its bitmap even though the
    // sum itself fits.
    EXPECT_FALSE(StretchBlt(target.dc(), 0, 0, 4, 4, source.dc(), tiny, 0, huge, 2, SRCCOPY));
    EXPECT_FALSE(PatBlt(target.dc(), tiny, 0, huge, 4, PATCOPY));
    // The sources hold red, so a stray copy of it would lower the count of 16 white pixels.
    EXPECT_EQ(target.count(kWhite), 16);
}
