/*
 * Bends a picture by working backwards: for each target pixel it computes the point of this
 * picture to read from, so the result has no gaps. BuildDistortTarget supplies both the area to
 * loop over and the picture to draw on. Skew and CircleTransform read from this picture and write
 * to that separate result, so a pixel already written is not read again as a source. Transfer then
 * takes over the result.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>

namespace {

// Integer part of a coordinate, held within a range that converts safely; such points are
// outside the picture either way.
LONG Truncate(double v)
{
    // NaN can't be clamped usefully, so it becomes -1, a coordinate outside the picture.
    if (std::isnan(v))
        return -1;
    return static_cast<LONG>(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

// The area a distortion works on, the selection box held inside the picture or else the whole
// picture, and the picture its result is drawn on: with a selection, a copy of this picture,
// so that the pixels outside the selection stay.
bool CPicture::BuildDistortTarget(CPicture& result, RECT& area) const
{
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    area.left = 0;
    area.right = width;
    // Rows run upwards, so bottom is the lower bound and is included, while top and right are
    // excluded.
    area.bottom = 0;
    area.top = height;
    if (m_selection == nullptr)
        return BuildTransformTarget(result, GetWidth(), GetHeight());
    const RECT& box = m_info.selectionBox;
    // The box may reach past the picture. Without this the loops would hand outside coordinates to
    // the setters that don't check them.
    area.left = std::max(box.left, 0);
    area.right = std::min(box.right, width);
    area.bottom = std::max(box.bottom, 0);
    area.top = std::min(box.top, height);
    result.Copy(*this, true, false, true);
    return result.IsValid();
}

// Skew and the circle transforms work inside the selection box when there is a selection,
// keeping the pixels outside it; otherwise on the whole picture.
bool CPicture::Skew(float xGain, float yGain, LONG xPivot, LONG yPivot, bool interpolate)
{
    if (m_block == nullptr)
        return false;
    CPicture result;
    RECT area{};
    if (!BuildDistortTarget(result, area))
        return false;
    const LONG left = area.left, right = area.right, bottom = area.bottom, top = area.top;

    for (LONG y = bottom; y < top; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y - bottom) * 100 / std::max(1, top - bottom)));
        for (LONG x = left; x < right; ++x) {
            // The box is only the outline of the selection; pixels in it that aren't selected keep
            // what the copied target holds.
            if (!SelectionIsInside(x, y))
                continue;
            // The shift grows with the distance from the pivot: with xGain 0.5 and yPivot 10, the
            // pixel at x 30, y 20 reads from x 35. On the pivot row x doesn't move.
            const float sx = static_cast<float>(x) + static_cast<float>(y - yPivot) * xGain;
            const float sy = static_cast<float>(y) + static_cast<float>(x - xPivot) * yGain;
            if (interpolate) {
                result.SetPixelColor(x, y, GetPixelColorInterpolated(sx, sy, Bilinear, UseBackground), true);
                continue;
            }
            const LONG ix = Truncate(sx);
            const LONG iy = Truncate(sy);
            // Copying the index directly keeps the exact palette entry and avoids a search for the
            // nearest colour.
            if (IsIndexed())
                result.BlindSetPixelIndex(x, y, GetPixelIndex(ix, iy));
            else
                result.SetPixelColor(x, y, GetPixelColor(ix, iy));
            result.AlphaSet(x, y, AlphaGet(ix, iy));
        }
    }
    return Transfer(result);
}

// Types 0 to 2 change the distance or angle from the centre, type 3 turns angle and distance into
// column and row, and types above 3 shift columns in strips. The centre is that of the whole
// picture, even when a selection limits the area.
bool CPicture::CircleTransform(int type, LONG radius, float factor)
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    CPicture result;
    RECT area{};
    if (!BuildDistortTarget(result, area))
        return false;
    const LONG left = area.left, right = area.right, bottom = area.bottom, top = area.top;

    const LONG cx = width / 2;
    const LONG cy = height / 2;
    // A radius of 0 means the distance from the centre to the area's left bottom corner: 111 for a
    // whole picture of 200 by 100.
    if (radius == 0)
        radius
            = static_cast<LONG>(std::hypot(static_cast<double>(left - cx), static_cast<double>(bottom - cy)));
    // Type 2 divides by factor, so 0 is replaced.
    if (factor == 0)
        factor = 1;
    const double twoPi = 2 * std::acos(-1.0);

    for (LONG y = bottom; y < top; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y - bottom) * 100 / std::max(1, top - bottom)));
        for (LONG x = left; x < right; ++x) {
            if (!SelectionIsInside(x, y))
                continue;
            const double r = std::hypot(static_cast<double>(x - cx), static_cast<double>(y - cy));
            double angle = std::atan2(static_cast<double>(cy - y), static_cast<double>(cx - x));
            // Pixels at or beyond the radius keep this outside point as their source.
            LONG sx = -1, sy = -1;
            // As r is never negative, passing this test also means radius is above 0, so the
            // divisions by it below are defined.
            if (r < radius) {
                if (type <= 2) {
                    double d = r;
                    // Here d is the distance at which the source is read. With radius 100, type 0
                    // reads r 50 from 25, and type 1 reads r 25 from 50; both leave the centre and
                    // the rim in place.
                    if (type == 0)
                        d = r * r / radius;
                    else if (type == 1)
                        d = std::sqrt(static_cast<double>(radius) * r);
                    else
                        angle += r / factor;
                    sx = cx + Truncate(std::cos(angle) * d);
                    sy = cy - Truncate(d * std::sin(angle));
                } else if (type == 3) {
                    sx = Truncate(std::fabs(angle * right / twoPi));
                    sy = Truncate(std::fabs(top * r / radius));
                } else {
                    // Inside each strip of 32 columns the shift runs from -16 to 15, so column 40
                    // reads from 32.
                    sx = x + (x % 32) - 16;
                    sy = y;
                }
            }
            if (IsIndexed())
                result.BlindSetPixelIndex(x, y, GetPixelIndex(sx, sy));
            else
                result.SetPixelColor(x, y, GetPixelColor(sx, sy));
            result.AlphaSet(x, y, AlphaGet(sx, sy));
        }
    }
    return Transfer(result);
}
