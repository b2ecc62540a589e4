/*
 * Checks resampling from the bottom up: first the kernel weight functions alone, then colours read
 * at fractional points, then the rules for coordinates outside the picture, and last the averages
 * over an area. Expected values come from closed formulas, from whole pixels of the same picture,
 * or from a second route to the same answer. Random pictures are filled from a fixed seed, so a
 * failure repeats on each run.
 */
#include "imaging/Picture.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::FillRandom;
using fixtures::Quad;
using fixtures::SameColour;

// For the smoothing kernels the weights at whole distances add up to 1, which keeps flat areas
// unchanged: b-spline gives 4/6 + 2 * 1/6, mitchell 8/9 + 2 * 1/18, quadratic 0.75 + 2 * 0.125.
// Interpolating ones such as cubic and catrom are 1 at 0 and 0 at 1, so they reproduce the pixels
// themselves.
TEST(Kernels, ValuesAtTheirLandmarks)
{
    struct Case {
        const char* name;
        float value, expected;
    };
    // Cubic at 1.5 comes to -0.125; such negative weights are what make results overshoot. The box
    // includes -0.5 but not 0.5, so a point halfway between two pixels is counted once. Sinc and
    // lanczos divide by the distance, so their value at 0 must be the limit, 1, and not a division
    // by zero.
    const Case cases[] = {
        {"cubic at 0", CPicture::KernelCubic(0), 1},
        {"cubic at 1", CPicture::KernelCubic(1), 0},
        {"cubic at 1.5", CPicture::KernelCubic(1.5f), 4 - 12 + 11.25f - 3.375f},
        {"cubic at 2", CPicture::KernelCubic(2), 0},
        {"b-spline at 0", CPicture::KernelBSpline(0), 4.0f / 6},
        {"b-spline at 1", CPicture::KernelBSpline(1), 1.0f / 6},
        {"b-spline at 2.5", CPicture::KernelBSpline(2.5f), 0},
        {"b-spline at -2.5", CPicture::KernelBSpline(-2.5f), 0},
        {"catrom at 0", CPicture::KernelCatrom(0), 1},
        {"catrom at 1", CPicture::KernelCatrom(1), 0},
        {"mitchell at 0", CPicture::KernelMitchell(0), 8.0f / 9},
        {"mitchell at 1", CPicture::KernelMitchell(1), 1.0f / 18},
        {"quadratic at 0", CPicture::KernelQuadratic(0), 0.75f},
        {"quadratic at 1", CPicture::KernelQuadratic(1), 0.125f},
        {"box at 0.5", CPicture::KernelBox(0.5f), 0},
        {"box at -0.5", CPicture::KernelBox(-0.5f), 1},
        {"linear at -0.25", CPicture::KernelLinear(-0.25f), 0.75f},
        {"hermite at 0.5", CPicture::KernelHermite(0.5f), 0.5f},
        {"hamming at 1", CPicture::KernelHamming(1), 0},
        {"generalized cubic at 0", CPicture::KernelGeneralizedCubic(0, -0.5f), 1},
        {"generalized cubic at 1", CPicture::KernelGeneralizedCubic(1, -0.5f), 0},
        {"lanczos at 7, radius 6", CPicture::KernelLanczosSinc(7, 6), 0},
        {"lanczos at 0", CPicture::KernelLanczosSinc(0, 6), 1},
        {"lanczos at 1", CPicture::KernelLanczosSinc(1, 6), 0},
        {"sinc at 0", CPicture::KernelSinc(0), 1},
        {"sinc at 0.5", CPicture::KernelSinc(0.5f), 2 / 3.1415927f},
        {"blackman at 0", CPicture::KernelBlackman(0), 1},
        {"gaussian at 0", CPicture::KernelGaussian(0), 0.7978846f},
        {"bessel at 0", CPicture::KernelBessel(0), 0.7853982f},
        {"bessel order 1 at 0", CPicture::KernelBessel_Order1(0), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-6) << c.name;

    // The first-order Bessel function, both sides of the switch to its asymptotic form.
    EXPECT_NEAR(CPicture::KernelBessel_Order1(1), 0.4400506f, 1e-6);
    // The function is odd, so a negative argument must give the same size with the sign turned.
    EXPECT_NEAR(CPicture::KernelBessel_Order1(-1), -0.4400506f, 1e-6);
    EXPECT_NEAR(CPicture::KernelBessel_Order1(5), -0.3275791f, 1e-6);
    EXPECT_NEAR(CPicture::KernelBessel_Order1(10), 0.04347275f, 1e-5);
    EXPECT_NEAR(CPicture::KernelBessel_Order1(-10), -0.04347275f, 1e-5);
}

TEST(Sampling, NearestAndBilinearPoints)
{
    CPicture picture;
    FillRandom(picture, 8, 8, 24, false, 3);
    using P = CPicture;
    // Each coordinate goes to its closest whole pixel: 2.4 to 2 and 3.6 to 4.
    EXPECT_TRUE(SameColour(
        picture.GetPixelColorInterpolated(2.4f, 3.6f, P::NearestPixel), picture.GetPixelColor(2, 4)));
    // The nearest whole column to -0.6 is -1, outside the picture, yet with the default edge
    // method the answer is column 0.
    EXPECT_TRUE(SameColour(
        picture.GetPixelColorInterpolated(-0.6f, 0, P::NearestPixel), picture.GetPixelColor(0, 0)));
    // On whole coordinates the neighbours get weight 0, so bilinear must return the pixel exactly.
    EXPECT_TRUE(
        SameColour(picture.GetPixelColorInterpolated(3, 5, P::Bilinear), picture.GetPixelColor(3, 5)));

    // Halfway between 0 and 255 is 127.5, and the fraction is dropped.
    CPicture ramp(2, 1, 24);
    ramp.SetPixelColor(1, 0, Quad(255, 0, 0));
    EXPECT_EQ(ramp.GetPixelColorInterpolated(0.5f, 0, P::Bilinear, P::RepeatEdge).rgbRed, 127);
    // Methods outside the list behave as bilinear.
    EXPECT_EQ(ramp.GetPixelColorInterpolated(0.5f, 0, static_cast<P::InterpolationMethod>(40), P::RepeatEdge)
                  .rgbRed,
        127);
}

TEST(Sampling, EdgeModesPickTheirOutsidePixels)
{
    CPicture picture;
    FillRandom(picture, 6, 5, 24, false, 4);
    using P = CPicture;
    struct Case {
        P::OverflowMethod method;
        LONG x, y, px, py;
    };
    // The picture is 6 wide and 5 high. Wrapping adds or removes whole sizes: 7 - 6 = 1 and -6 +
    // 10 = 4. Mirroring repeats the edge pixel on the far side (6 gives 5) but not on the near
    // side (-1 gives 1). Repeating holds each coordinate within 0 to 5 or 0 to 4.
    const Case cases[] = {
        {P::WrapAround, -1, 0, 5, 0},
        {P::WrapAround, 7, -6, 1, 4},
        {P::MirrorEdge, 6, 0, 5, 0},
        {P::MirrorEdge, -1, 0, 1, 0},
        {P::MirrorEdge, 2, -2, 2, 2},
        {P::RepeatEdge, -5, 8, 0, 4},
        {P::RepeatEdge, 99, -99, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameColour(
            picture.GetPixelColorWithOverflow(c.x, c.y, c.method), picture.GetPixelColor(c.px, c.py)))
            << c.method << " at " << c.x << "," << c.y;
        // OverflowCoordinates changes its arguments in place, so it works on copies, and the
        // integer and float overloads must agree with the pixel read above.
        LONG x = c.x, y = c.y;
        picture.OverflowCoordinates(x, y, c.method);
        EXPECT_EQ(x, c.px);
        EXPECT_EQ(y, c.py);
        float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
        picture.OverflowCoordinates(fx, fy, c.method);
        EXPECT_EQ(fx, static_cast<float>(c.px)) << c.method;
        EXPECT_EQ(fy, static_cast<float>(c.py)) << c.method;
    }

    // Far outside with a replacement method: white with a clear fourth byte, or the caller's colour.
    for (P::InterpolationMethod m : {P::NearestPixel, P::Bilinear, P::CubicKernel, P::LanczosKernel}) {
        // Every sample a kernel takes here is outside, so the weighted sum must still come out as
        // exactly the replacement colour, for narrow and wide kernels alike.
        const RGBQUAD far = picture.GetPixelColorInterpolated(-100, 300, m, P::UseReplacementColor);
        EXPECT_TRUE(SameColour(far, Quad(255, 255, 255))) << m;
        EXPECT_EQ(far.rgbReserved, 0);
        const RGBQUAD given = Quad(1, 2, 3, 4);
        EXPECT_TRUE(
            SameColour(picture.GetPixelColorInterpolated(100, 3, m, P::UseReplacementColor, &given), given));
    }

    // The background of an indexed picture is its transparent entry.
    CPicture indexed(4, 4, 8);
    indexed.SetPaletteColor(3, 10, 20, 30);
    // No transparent index is set yet, so the background falls back to white.
    EXPECT_TRUE(SameColour(indexed.GetPixelColorWithOverflow(-1, 0, P::UseBackground), Quad(255, 255, 255)));
    indexed.SetTransIndex(3);
    EXPECT_TRUE(SameColour(indexed.GetPixelColorWithOverflow(-1, 0, P::UseBackground), Quad(10, 20, 30)));
    EXPECT_TRUE(SameColour(indexed.GetPixelColorWithOverflow(-1, 0, P::UseTransparent), Quad(10, 20, 30)));
    // Once there is an alpha plane, UseTransparent stops using the palette entry, although index 3
    // is still set, and answers white with alpha 0.
    indexed.AlphaCreate();
    const RGBQUAD clear = indexed.GetPixelColorWithOverflow(-1, 0, P::UseTransparent);
    EXPECT_TRUE(SameColour(clear, Quad(255, 255, 255)));
    EXPECT_EQ(clear.rgbReserved, 0);
}

TEST(Sampling, KernelsStayWithinBytesAndFastPathsAgreeWithThePerSamplePath)
{
    // A sharp edge makes the cubic kernels overshoot: results are held to 0 and 255.
    CPicture edge(8, 8, 24);
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 4; x < 8; ++x)
            edge.SetPixelColor(x, y, Quad(255, 255, 255));
    using P = CPicture;
    for (P::InterpolationMethod m : {P::CubicKernel, P::CatromKernel, P::LanczosKernel, P::SincKernel}) {
        // Black ends at column 3 and white starts at column 4. At 2.8 the cubic kernel reaches one
        // white column, at distance 1.2 with weight -0.128, so the raw sum is about -33; at 4.2
        // the same weight falls on black and the sum passes 255. Without the limits, storing these
        // as bytes would give wrong colours.
        EXPECT_EQ(edge.GetPixelColorInterpolated(4.2f, 4, m, P::RepeatEdge).rgbRed, 255) << m;
        EXPECT_EQ(edge.GetPixelColorInterpolated(2.8f, 4, m, P::RepeatEdge).rgbRed, 0) << m;
    }

    // The same colours read directly from the rows (true colour) and through the palette. The
    // bilinear method is left out: its true-colour path works in fixed point by design.
    CPicture colour;
    FillRandom(colour, 24, 20, 8, false, 6);
    // The copy must be taken before IncreaseBpp turns the original into true colour; afterwards
    // both hold the same colours at different depths.
    CPicture indexed(colour);
    ASSERT_TRUE(colour.IncreaseBpp(24));
    for (int m = 3; m <= 16; ++m) {
        // The first two points lie well inside; the third is so close to the corner that wider
        // kernels reach outside, and both routes then need the edge rule.
        for (const auto& [x, y] : {std::pair{10.3f, 9.7f}, std::pair{5.5f, 4.25f}, std::pair{0.2f, 0.9f}}) {
            const auto method = static_cast<P::InterpolationMethod>(m);
            const RGBQUAD a = colour.GetPixelColorInterpolated(x, y, method, P::RepeatEdge);
            const RGBQUAD b = indexed.GetPixelColorInterpolated(x, y, method, P::RepeatEdge);
            EXPECT_TRUE(SameColour(a, b)) << "method " << m << " at " << x << "," << y;
        }
    }
}

TEST(Sampling, AreaAverages)
{
    // In a flat picture any correct average is the flat value, so weights that do not add up to 1
    // show as something other than 77, whatever the area's size, position or kernel.
    CPicture uniform(10, 10, 24);
    uniform.Clear(77);
    using P = CPicture;
    EXPECT_EQ(uniform.GetAreaColorInterpolated(3, 3, 2, 2, P::Bilinear, P::RepeatEdge).rgbGreen, 77);
    EXPECT_EQ(
        uniform.GetAreaColorInterpolated(3.3f, 6.1f, 4.5f, 1.5f, P::Bilinear, P::RepeatEdge).rgbGreen, 77);
    EXPECT_EQ(uniform.GetAreaColorInterpolated(5, 5, 3, 0.5f, P::CubicKernel, P::RepeatEdge).rgbGreen, 77);

    CPicture random;
    FillRandom(random, 10, 10, 24, false, 8);
    const RGBQUAD point = random.GetPixelColorInterpolated(4.3f, 2.2f, P::Bilinear, P::RepeatEdge);
    // An area no larger than one pixel has nothing to average, so it must give the same result as
    // the point read.
    EXPECT_TRUE(
        SameColour(random.GetAreaColorInterpolated(4.3f, 2.2f, 1, 0.5f, P::Bilinear, P::RepeatEdge), point));

    // A 2 x 2 area centred between four pixels averages them with equal weights.
    CPicture four(2, 2, 24);
    four.SetPixelColor(0, 0, Quad(0, 0, 0));
    four.SetPixelColor(1, 0, Quad(100, 0, 0));
    four.SetPixelColor(0, 1, Quad(200, 0, 0));
    four.SetPixelColor(1, 1, Quad(100, 0, 0));
    // (0 + 100 + 200 + 100) / 4 is 100; the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(four.GetAreaColorInterpolated(0.5f, 0.5f, 2, 2, P::Bilinear, P::RepeatEdge).rgbRed, 100, 1);
}
