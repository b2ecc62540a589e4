/*
 * Finds the colour at a point between pixels, or the average colour over a rectangle, and decides
 * what counts as the colour outside the picture. GetAreaColorInterpolated averages an area and
 * falls back on GetPixelColorInterpolated for areas no larger than a pixel. That one mixes
 * neighbouring pixels by bilinear or kernel weights. Neighbours outside go through
 * GetPixelColorWithOverflow, which either returns a fixed colour or uses OverflowCoordinates to
 * move the point back inside. A pixel's centre lies at whole coordinates, so pixel 3 covers 2.5 to
 * 3.5.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates far beyond any picture are held at this distance so that converting them to
// integers stays defined; they are outside every picture either way.
constexpr float kFarAway = 1.0e9f;

float Tame(float v)
{
    // NaN would pass through clamp unchanged, so it is turned into a far outside point first.
    if (std::isnan(v))
        return -kFarAway;
    return std::clamp(v, -kFarAway, kFarAway);
}

// Integer part toward zero, one less for negative values.
LONG FloorIndex(float v)
{
    // A whole negative number also drops by one: -2.0 gives -3. In the bilinear case the fraction
    // is then 1, which puts the full weight on pixel -2, so the colour is still right.
    const LONG i = static_cast<LONG>(v);
    return v < 0.0f ? i - 1 : i;
}

// Kernels with negative weights can push a sum below 0 or above 255, and converting such a float
// to BYTE is undefined. The fraction is cut off, not rounded.
BYTE ClampToByte(float v)
{
    if (v > 255.0f)
        v = 255.0f;
    if (v < 0.0f)
        v = 0.0f;
    return static_cast<BYTE>(v);
}

using Kernel = float (*)(float);

// Fixes the second argument at -0.5 so that the function fits the one-argument Kernel type.
float GeneralizedCubic(float x)
{
    return CPicture::KernelGeneralizedCubic(x, -0.5f);
}

// Returns null for methods without an entry here, which the caller takes as bilinear.
// LanczosKernel is handled by the caller, because its function needs a second argument.
Kernel KernelFor(CPicture::InterpolationMethod method)
{
    switch (method) {
    case CPicture::BSplineKernel:
        return CPicture::KernelBSpline;
    case CPicture::CubicKernel:
        return CPicture::KernelCubic;
    case CPicture::GeneralizedCubicKernel:
        return GeneralizedCubic;
    case CPicture::BoxKernel:
        return CPicture::KernelBox;
    case CPicture::HermiteKernel:
        return CPicture::KernelHermite;
    case CPicture::HammingKernel:
        return CPicture::KernelHamming;
    case CPicture::SincKernel:
        return CPicture::KernelSinc;
    case CPicture::BlackmanKernel:
        return CPicture::KernelBlackman;
    case CPicture::BesselKernel:
        return CPicture::KernelBessel;
    case CPicture::GaussianKernel:
        return CPicture::KernelGaussian;
    case CPicture::QuadraticKernel:
        return CPicture::KernelQuadratic;
    case CPicture::MitchellKernel:
        return CPicture::KernelMitchell;
    case CPicture::CatromKernel:
        return CPicture::KernelCatrom;
    default:
        return nullptr;
    }
}

// True for the methods whose outside colour doesn't depend on where the point lies, so a single
// lookup can stand for a whole group of outside pixels.
bool ReplacesOutside(CPicture::OverflowMethod method)
{
    return method == CPicture::UseReplacementColor || method == CPicture::UseBackground
        || method == CPicture::UseTransparent;
}

} // namespace

// Moves a point into the picture for the wrapping, repeating and mirroring methods; the others
// leave it where it is. Points already inside are not touched.
void CPicture::OverflowCoordinates(LONG& x, LONG& y, OverflowMethod ofMethod) const
{
    if (m_block == nullptr || IsInside(x, y))
        return;
    const int64_t width = m_header.biWidth;
    const int64_t height = m_header.biHeight;
    // Done in 64 bits so that negating the smallest LONG can't overflow.
    auto move = [ofMethod](int64_t v, int64_t size) -> int64_t {
        switch (ofMethod) {
        case WrapAround:
            // The remainder keeps the sign of v, so with size 10 the value -3 gives -3 and then 7.
            v %= size;
            return v < 0 ? v + size : v;
        case RepeatEdge:
            return std::clamp<int64_t>(v, 0, size - 1);
        case MirrorEdge:
            // With size 10, -1 gives 1 while 10 gives 9 and 12 gives 7: the reflection leaves out
            // pixel 0 on the low side and repeats the last pixel on the high side.
            if (v < 0)
                return (-v) % size;
            if (v >= size)
                return size - (v % size) - 1;
            return v;
        default:
            return v;
        }
    };
    x = static_cast<LONG>(move(x, width));
    y = static_cast<LONG>(move(y, height));
}

void CPicture::OverflowCoordinates(float& x, float& y, OverflowMethod ofMethod) const
{
    if (m_block == nullptr)
        return;
    const float width = static_cast<float>(m_header.biWidth);
    const float height = static_cast<float>(m_header.biHeight);
    if (x >= 0 && x < width && y >= 0 && y < height)
        return;
    auto move = [ofMethod](float v, float size) -> float {
        switch (ofMethod) {
        case WrapAround:
            v = std::fmod(v, size);
            return v < 0 ? v + size : v;
        case RepeatEdge:
            // Written as negated tests so that NaN, which fails every comparison, ends up at 0.
            if (!(v > 0))
                v = 0;
            if (!(v < size - 1))
                v = size - 1;
            return v;
        case MirrorEdge:
            if (v < 0)
                return std::fmod(-v, size);
            // Mirrors as the integer version does: with size 10, 12.5 gives 10 - (2.5 + 1) = 6.5.
            if (v >= size)
                return size - (std::fmod(v, size) + 1);
            return v;
        default:
            return v;
        }
    };
    x = move(x, width);
    y = move(y, height);
}

// Gives the pixel itself when the point is inside. Otherwise the fallback is replColor, or white
// with alpha 0 when that is null, unless the method finds a better answer below.
RGBQUAD CPicture::GetPixelColorWithOverflow(
    LONG x, LONG y, OverflowMethod ofMethod, const RGBQUAD* replColor) const
{
    if (m_block != nullptr && IsInside(x, y))
        return BlindGetPixelColor(x, y);

    RGBQUAD color;
    if (replColor != nullptr) {
        color = *replColor;
    } else {
        color.rgbRed = color.rgbGreen = color.rgbBlue = 255;
        color.rgbReserved = 0;
    }
    if (m_block == nullptr)
        return color;

    switch (ofMethod) {
    case UseBackground:
        // An index of -1 means no background is set. Otherwise the colour comes from the palette
        // below 24 bits and from transColor at 24.
        if (m_info.transIndex == -1)
            return color;
        if (GetBpp() < 24)
            return GetPaletteColor(static_cast<BYTE>(m_info.transIndex));
        return m_info.transColor;
    case UseTransparent:
        // With an alpha plane, transparency is expressed by alpha 0 on the replacement colour;
        // without one, the picture's transparent colour is used if there is one.
        if (m_alpha != nullptr) {
            color.rgbReserved = 0;
            return color;
        }
        if (m_info.transIndex >= 0)
            return GetTransColor();
        return color;
    case WrapAround:
    case RepeatEdge:
    case MirrorEdge:
        // These three methods bring the point inside, which the unchecked read after it depends
        // on.
        OverflowCoordinates(x, y, ofMethod);
        return BlindGetPixelColor(x, y);
    default:
        return color;
    }
}

RGBQUAD CPicture::GetPixelColorInterpolated(
    float x, float y, InterpolationMethod inMethod, OverflowMethod ofMethod, const RGBQUAD* replColor) const
{
    x = Tame(x);
    y = Tame(y);
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    LONG xi = FloorIndex(x);
    LONG yi = FloorIndex(y);

    if (inMethod == NearestPixel)
        return GetPixelColorWithOverflow(
            static_cast<LONG>(x + 0.5f), static_cast<LONG>(y + 0.5f), ofMethod, replColor);

    // The number of taps on either side of the point, and whether every tap is outside.
    const Kernel kernel = inMethod == LanczosKernel ? nullptr : KernelFor(inMethod);
    // Any method without a kernel, other than Lanczos, is treated as bilinear.
    const bool bilinear = inMethod != LanczosKernel && kernel == nullptr;
    const LONG before = bilinear ? 0 : (inMethod == LanczosKernel ? 5 : 1);
    const LONG after = bilinear ? 1 : (inMethod == LanczosKernel ? 6 : 2);
    // Applies when not one of the pixels to be mixed can lie inside. For a fixed outside colour
    // one lookup answers it, and -999 merely stands for a point outside. For the other methods the
    // point is moved first, and its indexes must be computed again to match.
    if (xi + after < 0 || xi - before >= width || yi + after < 0 || yi - before >= height) {
        if (ReplacesOutside(ofMethod) || m_block == nullptr)
            return GetPixelColorWithOverflow(-999, -999, ofMethod, replColor);
        OverflowCoordinates(x, y, ofMethod);
        xi = FloorIndex(x);
        yi = FloorIndex(y);
    }

    // Handles points near an edge, where some neighbours are inside and others are not: each
    // outside one gets its own overflow treatment.
    auto sample = [&](LONG sx, LONG sy) {
        if (m_block != nullptr && IsInside(sx, sy))
            return BlindGetPixelColor(sx, sy);
        return GetPixelColorWithOverflow(sx, sy, ofMethod, replColor);
    };

    RGBQUAD result{};
    if (bilinear) {
        // Indexed pictures can't take this path, as mixing palette indexes gives no meaningful
        // colour; they go through sample, which returns colours.
        if (xi >= 0 && xi + 1 < width && yi >= 0 && yi + 1 < height && !IsIndexed()) {
            // 8-bit fixed point when all four neighbours are inside a true-colour picture.
            const int t1 = static_cast<int>((x - static_cast<float>(xi)) * 256);
            const int t2 = static_cast<int>((y - static_cast<float>(yi)) * 256);
            // The four weights always add up to 256, so the shift by 8 keeps results within a
            // byte. For x 2.25 and y 3.5, t1 is 64 and t2 is 128, which gives wd 32, wb 32, wc 96
            // and wa 96.
            const int wd = (t1 * t2) >> 8;
            const int wb = t1 - wd;
            const int wc = t2 - wd;
            const int wa = 256 - t1 - wc;
            const BYTE* p00 = BlindGetPixelPointer(xi, yi);
            // The right neighbour is three bytes on, in the same row. The row above is looked up
            // by its own pointer, so nothing is assumed about the row length.
            const BYTE* p10 = p00 + 3;
            const BYTE* p01 = BlindGetPixelPointer(xi, yi + 1);
            const BYTE* p11 = p01 + 3;
            result.rgbBlue = static_cast<BYTE>((wa * p00[0] + wb * p10[0] + wc * p01[0] + wd * p11[0]) >> 8);
            result.rgbGreen = static_cast<BYTE>((wa * p00[1] + wb * p10[1] + wc * p01[1] + wd * p11[1]) >> 8);
            result.rgbRed = static_cast<BYTE>((wa * p00[2] + wb * p10[2] + wc * p01[2] + wd * p11[2]) >> 8);
            if (m_alpha != nullptr) {
                result.rgbReserved = static_cast<BYTE>(
                    (wa * BlindAlphaGet(xi, yi) + wb * BlindAlphaGet(xi + 1, yi)
                        + wc * BlindAlphaGet(xi, yi + 1) + wd * BlindAlphaGet(xi + 1, yi + 1))
                    >> 8);
            }
            return result;
        }
        const float t1 = x - static_cast<float>(xi);
        const float t2 = y - static_cast<float>(yi);
        // The same weights as above in floating point, adding up to 1.
        const float fd = t1 * t2;
        const float fb = t1 - fd;
        const float fc = t2 - fd;
        const float fa = 1 - t1 - fc;
        const RGBQUAD a = sample(xi, yi);
        const RGBQUAD b = sample(xi + 1, yi);
        const RGBQUAD c = sample(xi, yi + 1);
        const RGBQUAD d = sample(xi + 1, yi + 1);
        result.rgbRed = static_cast<BYTE>(fa * a.rgbRed + fb * b.rgbRed + fc * c.rgbRed + fd * d.rgbRed);
        result.rgbGreen
            = static_cast<BYTE>(fa * a.rgbGreen + fb * b.rgbGreen + fc * c.rgbGreen + fd * d.rgbGreen);
        result.rgbBlue = static_cast<BYTE>(fa * a.rgbBlue + fb * b.rgbBlue + fc * c.rgbBlue + fd * d.rgbBlue);
        if (m_alpha != nullptr) {
            result.rgbReserved = static_cast<BYTE>(
                fa * a.rgbReserved + fb * b.rgbReserved + fc * c.rgbReserved + fd * d.rgbReserved);
        }
        return result;
    }

    // Separable kernels: the weights are computed once per call.
    constexpr int kMaxTaps = 12;
    // The arrays hold kMaxTaps entries, and Lanczos uses them all: 5 + 6 + 1 = 12. The other
    // kernels use 4. Widening before or after means raising kMaxTaps too.
    const int taps = static_cast<int>(before + after + 1);
    float wx[kMaxTaps];
    float wy[kMaxTaps];
    for (int i = 0; i < taps; ++i) {
        // The distance from the point to the tap, negative for taps before it.
        const float dx = static_cast<float>(xi - before + i) - x;
        const float dy = static_cast<float>(yi - before + i) - y;
        wx[i] = kernel != nullptr ? kernel(dx) : KernelLanczosSinc(dx, 6.0f);
        wy[i] = kernel != nullptr ? kernel(dy) : KernelLanczosSinc(dy, 6.0f);
    }
    float rr = 0, gg = 0, bb = 0, aa = 0;
    for (int row = 0; row < taps; ++row) {
        const LONG sy = yi - before + row;
        for (int col = 0; col < taps; ++col) {
            const LONG sx = xi - before + col;
            const RGBQUAD c = sample(sx, sy);
            // One weight per row and one per column replace a kernel call for each pixel: 24 calls
            // instead of 144 for Lanczos.
            const float w = wy[row] * wx[col];
            rr += w * c.rgbRed;
            gg += w * c.rgbGreen;
            bb += w * c.rgbBlue;
            aa += w * c.rgbReserved;
        }
    }
    // The sums aren't divided by the total weight, so the brightness relies on the kernel's
    // weights adding up to about 1.
    result.rgbRed = ClampToByte(rr);
    result.rgbGreen = ClampToByte(gg);
    result.rgbBlue = ClampToByte(bb);
    result.rgbReserved = m_alpha != nullptr ? ClampToByte(aa) : 0;
    return result;
}

// Adds one colour weighted by the surface it covers. The sums are only totals; the caller divides
// them by the whole area at the end.
void CPicture::AddAveragingCont(
    RGBQUAD const& color, float surface, float& rr, float& gg, float& bb, float& aa)
{
    rr += color.rgbRed * surface;
    gg += color.rgbGreen * surface;
    bb += color.rgbBlue * surface;
    aa += color.rgbReserved * surface;
}

RGBQUAD CPicture::GetAreaColorInterpolated(float xc, float yc, float w, float h, InterpolationMethod inMethod,
    OverflowMethod ofMethod, const RGBQUAD* replColor) const
{
    // An area of at most one pixel each way gains nothing from averaging, so one point is read.
    if (w <= 1 && h <= 1)
        return GetPixelColorInterpolated(xc, yc, inMethod, ofMethod, replColor);
    xc = Tame(xc);
    yc = Tame(yc);
    // An area larger than any picture is as good as the picture's own size.
    w = std::min(Tame(w), 2.0f * static_cast<float>(std::max(m_header.biWidth, 1)) + 2.0f);
    h = std::min(Tame(h), 2.0f * static_cast<float>(std::max(m_header.biHeight, 1)) + 2.0f);

    const CRectF area(xc - w / 2, yc - h / 2, xc + w / 2, yc + h / 2);
    // First and last pixel touched by the area. With xc 10 and w 2 the area spans 9 to 11, so
    // pixels 9 and 11 are half covered and pixel 10 fully.
    const LONG x1 = static_cast<LONG>(xc - w / 2 + 0.5f);
    const LONG y1 = static_cast<LONG>(yc - h / 2 + 0.5f);
    const LONG x2 = static_cast<LONG>(xc + w / 2 + 0.5f);
    const LONG y2 = static_cast<LONG>(yc + h / 2 + 0.5f);
    auto pixelSquare = [](LONG x, LONG y) {
        return CRectF(static_cast<float>(x) - 0.5f, static_cast<float>(y) - 0.5f,
            static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    };

    float rr = 0, gg = 0, bb = 0, aa = 0;
    // With both sides longer than a pixel, whole pixels are read without interpolation, so
    // inMethod has no effect. The overlaps of two opposite corners give all the partial widths and
    // heights needed for the border.
    if (w > 1 && h > 1) {
        const CRectF first = pixelSquare(x1, y1).CrossSection(area);
        const CRectF last = pixelSquare(x2, y2).CrossSection(area);
        const float wL = first.Width(), hB = first.Height();
        const float wR = last.Width(), hT = last.Height();
        auto add = [&](LONG x, LONG y, float weight) {
            AddAveragingCont(GetPixelColorWithOverflow(x, y, ofMethod, replColor), weight, rr, gg, bb, aa);
        };
        // For an area of 2 by 2 centred on a pixel, the four corners weigh 0.25 each, the four
        // edge pixels 0.5 each and the middle 1: together 4, the area's surface.
        add(x1, y1, wL * hB);
        add(x2, y1, wR * hB);
        add(x1, y2, wL * hT);
        add(x2, y2, wR * hT);
        // Starts after x1 and stops before x2, so the corners aren't counted twice.
        for (LONG x = x1 + 1; x < x2; ++x) {
            add(x, y1, hB);
            add(x, y2, hT);
        }
        for (LONG y = y1 + 1; y < y2; ++y) {
            add(x1, y, wL);
            add(x2, y, wR);
        }
        for (LONG y = y1 + 1; y < y2; ++y)
            for (LONG x = x1 + 1; x < x2; ++x)
                add(x, y, 1.0f);
    } else {
        // One side is no longer than a pixel, so position inside a pixel matters: each overlap is
        // read with interpolation at its own centre and weighted by its surface.
        for (LONG y = y1; y <= y2; ++y) {
            for (LONG x = x1; x <= x2; ++x) {
                const CRectF part = pixelSquare(x, y).CrossSection(area);
                const CPointF centre = part.Center();
                AddAveragingCont(GetPixelColorInterpolated(centre.x, centre.y, inMethod, ofMethod, replColor),
                    part.Surface(), rr, gg, bb, aa);
            }
        }
    }

    // Dividing by the area's surface turns the weighted totals into an average.
    const float scale = 1.0f / area.Surface();
    RGBQUAD result;
    result.rgbRed = ClampToByte(rr * scale);
    result.rgbGreen = ClampToByte(gg * scale);
    result.rgbBlue = ClampToByte(bb * scale);
    // Without an alpha plane the reserved byte is 0 instead of an averaged value, as in
    // GetPixelColorInterpolated.
    result.rgbReserved = m_alpha != nullptr ? ClampToByte(aa * scale) : 0;
    return result;
}
