/*
 * Turns a picture by an arbitrary angle. Both methods turn the corners forwards to size the
 * result, then map each result pixel backwards into the source, so the turned area is left without
 * holes. Rotate copies single pixels, whereas Rotate2 interpolates, can keep the size and can hand
 * right angles to the dedicated turns. The results go through FinishTransform, also when GetEscape
 * has stopped the rows early.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees to radians with the turn's own constant: a positive angle turns clockwise as
// seen, and a quarter turn is not exactly a right angle.
double TurnRadians(float degrees)
{
    // The inverse cosine of 0 is a quarter turn in radians, so 90 degrees comes out near minus
    // pi/2. The float rounding of this step is why Rotate2 compares corners with a tolerance.
    constexpr float kDegreeStep = -1.0f / 90.0f;
    return static_cast<double>(degrees) * std::acos(0.0) * static_cast<double>(kDegreeStep);
}

} // namespace

// Infinite and NaN angles are refused, as they would make the casts of the corner positions
// undefined.
bool CPicture::Rotate(float angle, CPicture* dest)
{
    if (m_block == nullptr || !std::isfinite(angle))
        return false;
    const double theta = TurnRadians(angle);
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const double w = m_header.biWidth;
    const double h = m_header.biHeight;

    // Estimates of the turned corners, with the origin staying at 0. A point (x, y) moves to (x *
    // cs - y * sn, x * sn + y * cs).
    const double xs[4] = {0, std::floor(w * cs), std::floor(-h * sn), std::floor((w - 1) * cs - h * sn)};
    const double ys[4] = {0, std::floor(w * sn), std::floor(h * cs), std::floor((w - 1) * sn + h * cs)};
    const LONG minX = static_cast<LONG>(*std::min_element(xs, xs + 4));
    const LONG maxX = static_cast<LONG>(*std::max_element(xs, xs + 4));
    const LONG minY = static_cast<LONG>(*std::min_element(ys, ys + 4));
    const LONG maxY = static_cast<LONG>(*std::max_element(ys, ys + 4));
    // Leaves room beyond the outermost corners: at angle 0 a picture of 10 by 10 gives a maximum
    // of 10 and a minimum of 0, so the result is 12 by 12.
    const LONG newWidth = maxX + 2 - minX;
    const LONG newHeight = maxY + 2 - minY;

    CPicture result;
    if (!BuildTransformTarget(result, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight)))
        return false;
    result.AlphaClear();

    for (LONG y = minY; y < minY + newHeight; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y - minY) * 100 / newHeight));
        for (LONG x = minX; x < minX + newWidth; ++x) {
            // This is the inverse turn. The loops run over turned coordinates, which can be
            // negative, so rx and ry subtract the minimum to address the result.
            const LONG sx = static_cast<LONG>(x * cs + y * sn - 0.5);
            const LONG sy = static_cast<LONG>(y * cs - x * sn - 0.5);
            const LONG rx = x - minX;
            const LONG ry = y - minY;
            const bool inside = IsInside(sx, sy);
            if (IsIndexed())
                result.BlindSetPixelIndex(rx, ry, GetPixelIndex(sx, sy));
            else
                result.SetPixelColor(rx, ry, inside ? BlindGetPixelColor(sx, sy) : GetTransColor());
            if (m_alpha != nullptr)
                result.AlphaSet(rx, ry, inside ? BlindAlphaGet(sx, sy) : 0);
        }
    }
    FinishTransform(result, dest);
    return true;
}

// A null replColor means white with a zero reserved byte. When a right angle is recognised, the
// interpolation and overflow settings play no part.
bool CPicture::Rotate2(float angle, CPicture* dest, InterpolationMethod inMethod, OverflowMethod ofMethod,
    const RGBQUAD* replColor, bool optimizeRightAngles, bool keepSize)
{
    if (m_block == nullptr || !std::isfinite(angle))
        return false;
    const double theta = TurnRadians(angle);
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const double w = m_header.biWidth;
    const double h = m_header.biHeight;

    // The corners of the pixel-centre rectangle, turned about the origin.
    const double cornersX[4] = {-0.5, w - 0.5, -0.5, w - 0.5};
    const double cornersY[4] = {-0.5, -0.5, h - 0.5, h - 0.5};
    double tx[4], ty[4];
    for (int i = 0; i < 4; ++i) {
        // With keepSize the corners stay unturned, so the size computed below is the present one
        // and the right-angle test has to be skipped.
        tx[i] = keepSize ? cornersX[i] : cornersX[i] * cs - cornersY[i] * sn;
        ty[i] = keepSize ? cornersY[i] : cornersX[i] * sn + cornersY[i] * cs;
    }

    if (optimizeRightAngles && !keepSize) {
        // The far corner alone identifies the turn: at 90 degrees (w - 0.5, h - 0.5) lands near (h
        // - 0.5, 0.5 - w). The quarter-pixel tolerance also catches close angles; at 100 by 100, a
        // turn of 0.1 degrees moves that corner about 0.17 per axis and counts as no turn.
        auto near
            = [&](double x, double y) { return std::fabs(tx[3] - x) < 0.25 && std::fabs(ty[3] - y) < 0.25; };
        if (near(h - 0.5, 0.5 - w))
            return RotateRight(dest);
        if (near(0.5 - h, w - 0.5))
            return RotateLeft(dest);
        if (near(0.5 - w, 0.5 - h))
            return Rotate180(dest);
        if (near(w - 0.5, h - 0.5)) {
            if (dest != nullptr && dest != this)
                dest->Copy(*this);
            return true;
        }
    }

    const double minX = *std::min_element(tx, tx + 4);
    const double maxX = *std::max_element(tx, tx + 4);
    const double minY = *std::min_element(ty, ty + 4);
    const double maxY = *std::max_element(ty, ty + 4);
    // Rounded to the nearest whole pixel: 10 by 10 at 45 degrees spans about 14.14 and becomes 14.
    // The range check must come before the casts to integer sizes.
    const double newWidth = std::floor(maxX - minX + 0.5);
    const double newHeight = std::floor(maxY - minY + 0.5);
    if (newWidth < 1 || newHeight < 1 || newWidth > INT32_MAX || newHeight > INT32_MAX)
        return false;

    CPicture result;
    if (!BuildTransformTarget(result, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight)))
        return false;

    RGBQUAD replacement;
    if (replColor != nullptr) {
        replacement = *replColor;
    } else {
        replacement.rgbRed = replacement.rgbGreen = replacement.rgbBlue = 255;
        replacement.rgbReserved = 0;
    }
    // With the size kept the picture turns about its centre; otherwise the turned
    // rectangle's lower left corner is the result's origin.
    const double cx = keepSize ? (w - 1) / 2 : 0;
    const double cy = keepSize ? (h - 1) / 2 : 0;
    const LONG resultWidth = static_cast<LONG>(newWidth);
    const LONG resultHeight = static_cast<LONG>(newHeight);
    for (LONG y = 0; y < resultHeight; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / resultHeight));
        for (LONG x = 0; x < resultWidth; ++x) {
            // The added 0.5 steps from the rectangle's edge to the first pixel's centre; at angle
            // 0 minX is -0.5, so px equals x. With keepSize and 11 columns cx is 5, so the middle
            // pixel has px = 0 and maps back to 5.
            const double px = keepSize ? x - cx : minX + 0.5 + x;
            const double py = keepSize ? y - cy : minY + 0.5 + y;
            const float sx = static_cast<float>(px * cs + py * sn + cx);
            const float sy = static_cast<float>(py * cs - px * sn + cy);
            const RGBQUAD c = GetPixelColorInterpolated(sx, sy, inMethod, ofMethod, &replacement);
            if (result.IsIndexed()) {
                result.SetPixelColor(x, y, c, m_alpha != nullptr);
            } else {
                BYTE* p = result.BlindGetPixelPointer(x, y);
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
                if (m_alpha != nullptr)
                    result.AlphaSet(x, y, c.rgbReserved);
            }
        }
    }
    FinishTransform(result, dest);
    return true;
}
