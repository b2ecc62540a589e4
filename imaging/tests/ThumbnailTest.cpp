#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using fixtures::FillRandom;
using fixtures::Quad;
using fixtures::SameColour;

namespace {

// A straightforward model of the area-averaging shrink: every source pixel's weighted
// contributions are summed into the result cells they fall in, each product truncated on
// its own, and each sum divided by the area at the end. Only the float sequences of the
// row and column ends are replayed as the shrink computes them.
std::vector<BYTE> ReferenceShrink(const CPicture& source, LONG W, LONG H)
{
    const LONG w = static_cast<LONG>(source.GetWidth());
    const LONG h = static_cast<LONG>(source.GetHeight());
    const float sx = static_cast<float>(w) / static_cast<float>(W);
    const float sy = static_cast<float>(h) / static_cast<float>(H);
    const int64_t area = static_cast<int64_t>(sx * sy * 1000);

    // Column splits: the cell of each source column and, where a cell ends, the thousandths
    // that spill into the next one.
    std::vector<LONG> cellOf(w);
    std::vector<int64_t> spill(w, -1);
    {
        float ex = sx - 1;
        LONG cell = 0;
        for (LONG x = 0; x < w; ++x) {
            cellOf[x] = cell;
            if (static_cast<float>(x) >= ex && cell < W) {
                spill[x] = static_cast<int64_t>((static_cast<float>(x) - ex) * 1000);
                ex += sx;
                ++cell;
            }
        }
    }
    std::vector<int64_t> sums(static_cast<size_t>(H + 1) * (W + 1) * 3, 0);
    auto add = [&](LONG r, LONG c, int ch, int64_t v) {
        sums[(static_cast<size_t>(r) * (W + 1) + c) * 3 + ch] += v;
    };

    float ey = sy - 1;
    LONG row = 0;
    for (LONG y = 0; y < h; ++y) {
        const bool crossing = !(static_cast<float>(y) < ey);
        const int64_t l = crossing ? static_cast<int64_t>((static_cast<float>(y) - ey) * 1000) : 0;
        const int64_t u = 1000 - l;
        for (LONG x = 0; x < w; ++x) {
            const RGBQUAD q = source.GetPixelColor(x, y, false);
            const int64_t channel[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
            const LONG c = cellOf[x];
            const int64_t o = spill[x];
            for (int ch = 0; ch < 3; ++ch) {
                const int64_t v = channel[ch];
                if (!crossing && o < 0) {
                    add(row, c, ch, 1000 * v);
                } else if (!crossing) {
                    add(row, c, ch, (1000 - o) * v);
                    add(row, c + 1, ch, o * v);
                } else if (o < 0) {
                    add(row, c, ch, u * v);
                    add(row + 1, c, ch, l * v);
                } else {
                    add(row, c, ch, v * u * (1000 - o) / 1000);
                    add(row + 1, c, ch, v * (1000 - o) * l / 1000);
                    add(row, c + 1, ch, v * u * o / 1000);
                    add(row + 1, c + 1, ch, v * l * o / 1000);
                }
            }
        }
        if (crossing) {
            ey += sy;
            row = std::min(row + 1, H);
        }
    }
    std::vector<BYTE> result;
    for (LONG r = 0; r < H; ++r)
        for (LONG c = 0; c < W; ++c)
            for (int ch = 0; ch < 3; ++ch)
                result.push_back(
                    static_cast<BYTE>(sums[(static_cast<size_t>(r) * (W + 1) + c) * 3 + ch] / area));
    return result;
}

std::vector<BYTE> PixelBytes(const CPicture& picture)
{
    std::vector<BYTE> bytes;
    for (LONG y = 0; y < static_cast<LONG>(picture.GetHeight()); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x) {
            const RGBQUAD q = picture.GetPixelColor(x, y, false);
            bytes.insert(bytes.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed});
        }
    }
    return bytes;
}

// Counts the rows above and below, and the columns left and right, that hold only the
// background colour.
struct Margins {
    LONG top = 0, bottom = 0, left = 0, right = 0;
};

Margins BackgroundMargins(const CPicture& picture, RGBQUAD background)
{
    const LONG w = static_cast<LONG>(picture.GetWidth());
    const LONG h = static_cast<LONG>(picture.GetHeight());
    auto rowIsBackground = [&](LONG y) {
        for (LONG x = 0; x < w; ++x)
            if (!SameColour(picture.GetPixelColor(x, y), background))
                return false;
        return true;
    };
    auto columnIsBackground = [&](LONG x) {
        for (LONG y = 0; y < h; ++y)
            if (!SameColour(picture.GetPixelColor(x, y), background))
                return false;
        return true;
    };
    Margins m;
    while (m.bottom < h && rowIsBackground(m.bottom))
        ++m.bottom;
    while (m.top < h && rowIsBackground(h - 1 - m.top))
        ++m.top;
    while (m.left < w && columnIsBackground(m.left))
        ++m.left;
    while (m.right < w && columnIsBackground(w - 1 - m.right))
        ++m.right;
    return m;
}

} // namespace

TEST(Thumbnail, FitsTheBoxAndCentresOnTheBackground)
{
    const RGBQUAD white = Quad(255, 255, 255);
    struct Case {
        LONG w, h, box;
        LONG top, bottom, left, right;
    };
    const Case cases[] = {
        {1000, 750, 128, 16, 16, 0, 0},
        {750, 1000, 128, 0, 0, 16, 16},
        {100, 50, 128, 39, 39, 14, 14}, // smaller than the box: not enlarged
        {101, 50, 128, 39, 39, 13, 14},
        {49, 49, 32, 0, 1, 0, 1}, // 49 fitted to 32 comes out 31 wide
        {200, 1, 128, 63, 64, 0, 0}, // a side that would round to nothing keeps one row
        {1, 300, 32, 0, 0, 15, 16},
    };
    for (const Case& c : cases) {
        CPicture picture(c.w, c.h, 24, 3);
        picture.Clear(0);
        picture.SetXDPI(300);
        ASSERT_TRUE(picture.Thumbnail(c.box, c.box, white)) << c.w << "x" << c.h;
        ASSERT_EQ(picture.GetWidth(), static_cast<DWORD>(c.box));
        ASSERT_EQ(picture.GetHeight(), static_cast<DWORD>(c.box));
        EXPECT_EQ(picture.GetType(), 3u);
        const Margins m = BackgroundMargins(picture, white);
        EXPECT_EQ(m.top, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(m.bottom, c.bottom) << c.w << "x" << c.h;
        EXPECT_EQ(m.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(m.right, c.right) << c.w << "x" << c.h;
    }
}

TEST(Thumbnail, GoesIntoADestinationWithoutAlphaOrSelection)
{
    CPicture picture(300, 200, 24);
    picture.AlphaCreate();
    picture.SelectionAddPixel(1, 1);
    CPicture thumb;
    ASSERT_TRUE(picture.Thumbnail(96, 96, Quad(0, 0, 0), &thumb));
    EXPECT_EQ(picture.GetWidth(), 300u);
    EXPECT_EQ(thumb.GetWidth(), 96u);
    EXPECT_FALSE(thumb.AlphaIsValid());
    EXPECT_FALSE(thumb.SelectionIsValid());

    EXPECT_FALSE(picture.Thumbnail(0, 96, Quad(0, 0, 0)));
    EXPECT_FALSE(picture.Thumbnail(96, -1, Quad(0, 0, 0)));
    CPicture empty;
    EXPECT_FALSE(empty.Thumbnail(96, 96, Quad(0, 0, 0)));
}

TEST(Thumbnail, AGreyPictureTakesTheBilinearPathAndTheNearestBackground)
{
    CPicture picture(4, 2, 8);
    picture.SetGrayPalette();
    for (LONG x = 0; x < 4; ++x) {
        picture.SetPixelIndex(x, 0, static_cast<BYTE>(x * 60));
        picture.SetPixelIndex(x, 1, static_cast<BYTE>(x * 60 + 10));
    }
    ASSERT_TRUE(picture.Thumbnail(2, 2, Quad(250, 250, 255)));
    EXPECT_EQ(picture.GetBpp(), 8);
    // Shrunk to 2 x 1 by bilinear sampling at x = 0 and 2 of row 0; the odd background row
    // goes to the bottom and takes the grey nearest to the background colour.
    EXPECT_EQ(picture.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(picture.GetPixelIndex(1, 1), 120);
    EXPECT_EQ(picture.GetPixelIndex(0, 0), 252);
    EXPECT_EQ(picture.GetPixelIndex(1, 0), 252);
}

TEST(Thumbnail, AreaAveragingMatchesTheReferenceBitForBit)
{
    struct Case {
        LONG w, h, W, H;
    };
    const Case cases[] = {
        {300, 200, 256, 170},
        {300, 200, 128, 85},
        {300, 200, 96, 64},
        {300, 200, 48, 32},
        {300, 200, 32, 21},
        {1000, 750, 128, 96},
        {97, 61, 13, 7},
        {640, 480, 31, 29},
        {257, 255, 256, 254},
        {1024, 3, 100, 2},
        {59, 700, 3, 100},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        CPicture picture;
        FillRandom(picture, c.w, c.h, 24, false, seed++);
        const std::vector<BYTE> expected = ReferenceShrink(picture, c.W, c.H);
        ASSERT_TRUE(picture.Resample(c.W, c.H, 0));
        EXPECT_EQ(PixelBytes(picture), expected) << c.w << "x" << c.h << " to " << c.W << "x" << c.H;
    }
}

TEST(Thumbnail, LargeWhitePicturesStayWhite)
{
    // Each cell sums far more than 32 bits can hold at these ratios.
    for (const auto& [w, h] : {std::pair{3000, 2000}, std::pair{6000, 4000}, std::pair{1024, 768}}) {
        CPicture picture(w, h, 24);
        picture.Clear(255);
        ASSERT_TRUE(picture.Thumbnail(32, 32, Quad(255, 255, 255)));
        for (LONG y = 0; y < 32; ++y)
            for (LONG x = 0; x < 32; ++x)
                ASSERT_GE(picture.GetPixelColor(x, y).rgbRed, 254)
                    << w << "x" << h << " at " << x << "," << y;
    }
}

TEST(Thumbnail, AShrinkNearOneStaysInsideTheResult)
{
    // Float rounding of the running column end asks for more splits than result pixels here.
    CPicture picture(62926, 2, 24);
    picture.Clear(200);
    ASSERT_TRUE(picture.Resample(33468, 1, 0));
    EXPECT_EQ(picture.GetWidth(), 33468u);
    EXPECT_EQ(picture.GetPixelColor(0, 0).rgbRed, 200);
}
