/*
 * Runs a list of transforms on a random picture of 8 bits and one of 24, and folds the results
 * into one running hash that is compared with a fixed number at the end. The pictures are filled
 * from numbered seeds, so the input is the same in every run. The hash is shared and depends on
 * order, so adding, removing or moving a transform changes the expected number too.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using fixtures::FillRandom;
using fixtures::Quad;

namespace {

// FNV-1a over the size, depth, palette, pixels and alpha of a picture.
class Digest {
public:
    // Mixes in eight bytes for any value, lowest first, by shifting instead of reading memory, so
    // the machine's byte order has no effect.
    void Add(uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            m_value ^= (value >> (8 * i)) & 0xFF;
            m_value *= 1099511628211ull;
        }
    }
    void Add(const CPicture& picture)
    {
        // The sides go in first so that pictures with the same run of pixels but another shape,
        // such as 2 x 3 and 3 x 2, are told apart.
        Add(picture.GetWidth());
        Add(picture.GetHeight());
        Add(picture.GetBpp());
        for (DWORD i = 0; i < picture.GetNumColors(); ++i) {
            const RGBQUAD c = picture.GetPaletteColor(static_cast<BYTE>(i));
            Add(c.rgbRed | c.rgbGreen << 8 | c.rgbBlue << 16);
        }
        for (LONG y = 0; y < static_cast<LONG>(picture.GetHeight()); ++y) {
            for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x) {
                const RGBQUAD c = picture.GetPixelColor(x, y);
                Add(c.rgbRed | c.rgbGreen << 8 | c.rgbBlue << 16 | picture.AlphaGet(x, y) << 24);
            }
        }
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

} // namespace

// The floating-point transforms must give the same bytes however the library is optimised
// (the release build runs this test too; the library is built without contracted
// multiply-adds). The value changes only when a transform's result is meant to change.
TEST(TransformDigest, FloatingPointTransformsGiveTheSameBytesAtEveryOptimisation)
{
    using Transform = std::function<bool(CPicture&)>;
    // Must outlive the list below, where one lambda holds a reference to it and passes on its
    // address.
    const RGBQUAD grey = Quad(128, 128, 128);
    const Transform transforms[] = {
        [](CPicture& p) { return p.Resample(53, 31, 0); },
        [](CPicture& p) { return p.Resample(151, 97, 0); },
        [](CPicture& p) { return p.Resample(131, 77, 1); },
        [](CPicture& p) { return p.Resample(57, 41, 2); },
        [](CPicture& p) { return p.Resample2(61, 37, CPicture::BSplineKernel); },
        [](CPicture& p) { return p.Resample2(141, 83, CPicture::CatromKernel); },
        [](CPicture& p) { return p.Resample2(141, 83, CPicture::LanczosKernel, CPicture::MirrorEdge); },
        [](CPicture& p) {
            return p.Resample2(31, 17, CPicture::Bilinear, CPicture::WrapAround, nullptr, true);
        },
        [](CPicture& p) { return p.Rotate(33.3f); },
        [&grey](CPicture& p) {
            return p.Rotate2(-21.7f, nullptr, CPicture::CubicKernel, CPicture::UseReplacementColor, &grey);
        },
        [](CPicture& p) { return p.Rotate2(47.0f, nullptr, CPicture::Bilinear); },
        [](CPicture& p) { return p.Skew(0.3f, -0.2f, 10, 5, true); },
        [](CPicture& p) { return p.CircleTransform(0, 30); },
        [](CPicture& p) { return p.CircleTransform(2, 0, 3.5f); },
        [](CPicture& p) { return p.CropRotatedRectangle(20, 10, 40, 30, 0.3f); },
        [](CPicture& p) { return p.DecreaseBpp(4, true); },
        [](CPicture& p) { return p.Dither(3); },
        [](CPicture& p) { return p.Thumbnail(64, 64, Quad(255, 255, 255)); },
    };
    Digest digest;
    uint32_t seed = 1;
    for (const Transform& transform : transforms) {
        for (DWORD bpp : {8u, 24u}) {
            CPicture picture;
            FillRandom(picture, 101, 67, bpp, bpp == 24, seed++);
            // The number printed is the seed after its increment: 2 and 3 stand for the first
            // transform at 8 and 24 bits, 4 and 5 for the second.
            ASSERT_TRUE(transform(picture)) << "transform " << seed;
            digest.Add(picture);
        }
    }
    // A mismatch does not say which transform differs; comparing the digest after each Add narrows
    // it down.
    EXPECT_EQ(digest.Value(), 1245695890576777161u);
}
