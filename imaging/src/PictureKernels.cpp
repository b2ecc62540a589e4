/*
 * Turns the signed distance of a sample into a float weight, with one formula for each filter
 * shape. No state is kept between calls. The piecewise shapes return 0 outside their own range,
 * but KernelSinc, KernelBlackman, KernelGaussian and KernelBessel have no cutoff, so their caller
 * must bound the distance. KernelBessel goes through KernelBessel_Order1, which picks one of two
 * approximations by the size of its argument and evaluates them with Polynomial.
 */
#include "imaging/Picture.h"

#include <cmath>

// The filter kernels weigh a sample by its distance x from the point being formed. Their
// constants and float conversions are part of the results: sampled pixels must come out the
// same everywhere, so nothing here is rewritten in a "simpler" but differently rounded form.

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Coefficients run from the constant term up, and the loop folds them in from the highest power
// down: {1, 2, 3} at x = 2 gives (3 * 2 + 2) * 2 + 1 = 17.
double Polynomial(const double* coefficients, int count, double x)
{
    double value = 0.0;
    for (int i = count - 1; i >= 0; --i)
        value = value * x + coefficients[i];
    return value;
}

} // namespace

float CPicture::KernelBSpline(float x)
{
    // Past 2 the four cubes no longer cancel (x = 3 would give -1/6), so this side needs a test.
    // Below -2 every cube is clamped to 0 and the sum is 0 by itself.
    if (x > 2.0f)
        return 0.0f;
    auto p = [](float t) { return t > 0.0f ? t * t * t : 0.0f; };
    return (p(x + 2.0f) - 4.0f * p(x + 1.0f) + 6.0f * p(x) - 4.0f * p(x - 1.0f)) * 0.16666667f;
}

float CPicture::KernelLinear(float t)
{
    if (-1.0f <= t && t < 0.0f)
        return 1.0f + t;
    if (0.0f <= t && t < 1.0f)
        return 1.0f - t;
    return 0.0f;
}

float CPicture::KernelCubic(float t)
{
    const float a = std::fabs(t);
    if (a < 1.0f)
        return 1.0f - 2.0f * a * a + a * a * a;
    if (a < 2.0f)
        return 4.0f - 8.0f * a + 5.0f * a * a - a * a * a;
    return 0.0f;
}

// The parameter a sets the depth of the outer lobe. The weights at 0, 1 and 2 stay 1, 0 and 0
// whatever a is; a = -1 gives the same polynomial as KernelCubic.
float CPicture::KernelGeneralizedCubic(float t, float a)
{
    const float x = std::fabs(t);
    if (x < 1.0f)
        return (a + 2.0f) * x * x * x - (a + 3.0f) * x * x + 1.0f;
    if (x < 2.0f)
        return a * x * x * x - 5.0f * a * x * x + 8.0f * a * x - 4.0f * a;
    return 0.0f;
}

// r is both the cutoff and the stretch of the second sine factor. The t == 0 test avoids 0 / 0,
// and it also catches the one distance that passes the cutoff when r is 0.
float CPicture::KernelLanczosSinc(float t, float r)
{
    if (std::fabs(t) > r)
        return 0.0f;
    if (t == 0.0f)
        return 1.0f;
    const float pit = static_cast<float>(kPi * t);
    const float pitr = pit / r;
    return (std::sin(pit) / pit) * (std::sin(pitr) / pitr);
}

// The range is half open, so of two samples lying exactly at -0.5 and 0.5 just one is counted.
float CPicture::KernelBox(float x)
{
    return (x >= -0.5f && x < 0.5f) ? 1.0f : 0.0f;
}

// Falls smoothly from 1 at the centre to 0 at distance 1, with 0.5 half way. The weights at a and
// 1 - a add up to 1.
float CPicture::KernelHermite(float x)
{
    if (x < -1.0f || x >= 1.0f)
        return 0.0f;
    const float a = std::fabs(x);
    return 2.0f * a * a * a - 3.0f * x * x + 1.0f;
}

// The Hermite curve scaled by 0.92, so it ends on 0.08 and not on 0: x = -1 still weighs 0.08,
// while x = 1 is already outside.
float CPicture::KernelHamming(float x)
{
    if (x < -1.0f || x >= 1.0f)
        return 0.0f;
    const float a = std::fabs(x);
    return 0.92f * (2.0f * a * a * a - 3.0f * x * x) + 1.0f;
}

float CPicture::KernelSinc(float x)
{
    if (x == 0.0f)
        return 1.0f;
    const float pix = kPi * x;
    return std::sin(pix) / pix;
}

// Falls from 1 at x = 0 to 0 at x = 1 or -1, then rises again, as the cosines repeat every 2
// units.
float CPicture::KernelBlackman(float x)
{
    return 0.42f + 0.5f * std::cos(kPi * x) + 0.08f * std::cos(kTwoPi * x);
}

float CPicture::KernelGaussian(float x)
{
    return std::exp(-2.0f * x * x) * 0.7978846f;
}

// The three arcs meet at 0.5 on the inner joints and reach 0 at the outer ends. Samples at -1, 0
// and 1 weigh 0.125 + 0.75 + 0.125 = 1.
float CPicture::KernelQuadratic(float x)
{
    if (x < -1.5f)
        return 0.0f;
    if (x < -0.5f)
        return 0.5f * (x + 1.5f) * (x + 1.5f);
    if (x < 0.5f)
        return 0.75f - x * x;
    if (x < 1.5f)
        return 0.5f * (x - 1.5f) * (x - 1.5f);
    return 0.0f;
}

// Unlike KernelCatrom it does not reproduce a sample exactly: the centre weighs 8/9 and the
// neighbours at distance 1 weigh 1/18 each, which still adds up to 1.
float CPicture::KernelMitchell(float x)
{
    constexpr float kC1 = 16.0f / 9.0f;
    constexpr float kC2 = 10.0f / 3.0f;
    constexpr float kC3 = 7.0f / 18.0f;
    constexpr float kC4 = 8.0f / 9.0f;
    constexpr float kC5 = 7.0f / 6.0f;
    if (x < -2.0f)
        return 0.0f;
    if (x < -1.0f)
        return kC1 + kC2 * x + 2.0f * x * x + kC3 * x * x * x;
    if (x < 0.0f)
        return kC4 - 2.0f * x * x - kC5 * x * x * x;
    if (x < 1.0f)
        return kC4 - 2.0f * x * x + kC5 * x * x * x;
    if (x < 2.0f)
        return kC1 - kC2 * x + 2.0f * x * x - kC3 * x * x * x;
    return 0.0f;
}

// The same curve as KernelGeneralizedCubic with a = -0.5, but written out by interval, so its
// rounding can differ.
float CPicture::KernelCatrom(float x)
{
    if (x < -2.0f)
        return 0.0f;
    if (x < -1.0f)
        return 0.5f * (x * x * x + 5.0f * x * x + 8.0f * x + 4.0f);
    if (x < 0.0f)
        return 0.5f * (-3.0f * x * x * x - 5.0f * x * x + 2.0f);
    if (x < 1.0f)
        return 0.5f * (3.0f * x * x * x - 5.0f * x * x + 2.0f);
    if (x < 2.0f)
        return 0.5f * (-x * x * x + 5.0f * x * x - 8.0f * x + 4.0f);
    return 0.0f;
}

float CPicture::KernelBessel_J1(float x)
{
    static const double kNumerator[9] = {
        5.811993540016061e+20,
        -6.672106568924916e+19,
        2.3164335806340024e+18,
        -3.588817569910106e+16,
        290879526383477.56,
        -1322983480332.1265,
        3413234182.3017006,
        -4695753.530642996,
        2701.1227108923235,
    };
    static const double kDenominator[9] = {
        1.1623987080032122e+21,
        1.185770712190321e+19,
        6.092061398917522e+16,
        208166122130760.75,
        524371026216.76495,
        1013863514.358674,
        1501793.5949985855,
        1606.9315734814877,
        1.0,
    };
    // Only the square of x enters, so the ratio is even and the caller supplies the sign by
    // multiplying with x. Near 0 it approaches 0.5.
    const double x2 = static_cast<double>(x) * x;
    return static_cast<float>(Polynomial(kNumerator, 9, x2) / Polynomial(kDenominator, 9, x2));
}

float CPicture::KernelBessel_P1(float x)
{
    static const double kNumerator[6] = {
        35224.66491336798,
        62758.84524716128,
        31353.963110915956,
        4985.4832060594335,
        211.15291828539623,
        1.2571716929145342,
    };
    static const double kDenominator[6] = {
        35224.66491336798,
        62694.34695935605,
        31240.406381904104,
        4930.396490181089,
        203.07751891347593,
        1.0,
    };
    // Works in 8 / x, so x must not be 0. KernelBessel_Order1 calls it from 8 upwards, which keeps
    // a2 at or below 1.
    const double a = 8.0 / x;
    const double a2 = a * a;
    return static_cast<float>(Polynomial(kNumerator, 6, a2) / Polynomial(kDenominator, 6, a2));
}

float CPicture::KernelBessel_Q1(float x)
{
    static const double kNumerator[6] = {
        351.17519143035526,
        721.0391804904475,
        425.98730116544425,
        83.18989576738508,
        4.568171629551227,
        0.03532840052740124,
    };
    static const double kDenominator[6] = {
        7491.737417180912,
        15414.177339265098,
        9152.231701516992,
        1811.1867005523513,
        103.81875854621337,
        1.0,
    };
    const double a = 8.0 / x;
    const double a2 = a * a;
    return static_cast<float>(Polynomial(kNumerator, 6, a2) / Polynomial(kDenominator, 6, a2));
}

float CPicture::KernelBessel_Order1(float x)
{
    if (x == 0.0f)
        return 0.0f;
    const float t = std::fabs(x);
    // Small arguments use the ratio in x squared, and larger ones the decaying sine wave below,
    // whose P1 and Q1 ratios expect 8 / t to be at most 1.
    if (t < 8.0f)
        return x * KernelBessel_J1(t);
    const float sn = static_cast<float>(std::sin(static_cast<double>(t)));
    const float cs = static_cast<float>(std::cos(static_cast<double>(t)));
    const float h = static_cast<float>(1.0 / std::sqrt(2.0));
    const double value = std::sqrt(2.0 / (kPi * static_cast<double>(t)))
        * (KernelBessel_P1(t) * (sn - cs) * h + (8.0 / t) * KernelBessel_Q1(t) * (sn + cs) * h);
    // The wave was computed for the absolute value; the function is odd, so a negative x flips the
    // result.
    return static_cast<float>(x < 0.0f ? -value : value);
}

float CPicture::KernelBessel(float x)
{
    // The limit of the quotient below, pi / 4, stands in for 0 / 0.
    if (x == 0.0f)
        return 0.7853982f;
    return KernelBessel_Order1(kPi * x) / (2.0f * x);
}
