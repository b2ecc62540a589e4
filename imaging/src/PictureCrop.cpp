/*
 * Cuts a rectangle out of a picture, either upright or turned by an angle. The upright Crop copies
 * pixels, palette, transparency and alpha into a new picture and passes it to FinishTransform. The
 * rotated form is built from it: crop a box around the turned rectangle, rotate that piece
 * upright, then crop the wanted size from its middle. Callers count y from the top, while rows are
 * stored from the bottom.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool CPicture::Crop(const RECT& rect, CPicture* dest)
{
    return Crop(rect.left, rect.top, rect.right, rect.bottom, dest);
}

bool CPicture::Crop(LONG left, LONG top, LONG right, LONG bottom, CPicture* dest)
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    // Clamping comes first, so a rectangle partly outside is cut down to the picture, and one
    // wholly outside becomes empty and fails the test below.
    left = std::clamp(left, 0, width);
    right = std::clamp(right, 0, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, 0, height);
    // y is counted from the top: the rows kept lie between h - top and h - bottom as stored.
    const LONG x0 = std::min(left, right), x1 = std::max(left, right);
    // With a height of 100, top 10 and bottom 30 give stored rows 70 up to but not including 90.
    // Taking the minimum and maximum lets the caller pass the edges in either order.
    const LONG y0 = std::min(height - top, height - bottom), y1 = std::max(height - top, height - bottom);
    if (x0 == x1 || y0 == y1)
        return false;

    CPicture result(static_cast<DWORD>(x1 - x0), static_cast<DWORD>(y1 - y0), GetBpp(), GetType());
    if (!result.IsValid())
        return false;
    result.SetPalette(GetPalette(), GetNumColors());
    result.SetTransIndex(GetTransIndex());
    result.m_info.transColor = m_info.transColor;

    const LONG newWidth = x1 - x0;
    for (LONG y = y0; y < y1; ++y) {
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y - y0) * 100 / (y1 - y0)));
        // From 8 bits up a pixel fills whole bytes and a row can be copied in one piece; below
        // that, pixels share bytes and are moved one at a time.
        if (GetBpp() >= 8) {
            const size_t pixelBytes = GetBpp() / 8;
            std::memcpy(result.GetBits(static_cast<DWORD>(y - y0)),
                GetBits(static_cast<DWORD>(y)) + pixelBytes * x0, pixelBytes * newWidth);
        } else {
            for (LONG x = x0; x < x1; ++x)
                result.BlindSetPixelIndex(x - x0, y - y0, BlindGetPixelIndex(x, y));
        }
    }
    if (m_alpha != nullptr) {
        result.AlphaCreate();
        // If the alpha plane can't be created, the crop still succeeds, without alpha.
        if (result.AlphaIsValid()) {
            for (LONG y = y0; y < y1; ++y)
                std::memcpy(
                    result.AlphaGetPointer(0, y - y0), AlphaGetPointer(x0, y), static_cast<size_t>(newWidth));
        }
    }
    FinishTransform(result, dest);
    return true;
}

bool CPicture::CropRotatedRectangle(
    LONG topLeftX, LONG topLeftY, LONG width, LONG height, float angle, CPicture* dest)
{
    if (m_block == nullptr || !std::isfinite(angle))
        return false;
    // The angle is in radians. One this small is treated as upright, which avoids the rotation.
    if (std::fabs(angle) < 0.0002f)
        return Crop(topLeftX, topLeftY, topLeftX + width, topLeftY + height, dest);

    const double sn = std::sin(static_cast<double>(angle));
    const double cs = std::cos(static_cast<double>(angle));
    // The box reaches left by sin * height. For a 100 by 50 rectangle at (40, 10) turned by
    // 0.5236, it runs from x 15 to 126 and from y 10 to 103.
    const LONG startX = std::min(topLeftX, static_cast<LONG>(topLeftX - static_cast<LONG>(sn * height)));
    if (!IsInside(startX, topLeftY))
        return false;
    const LONG farX = topLeftX + static_cast<LONG>(cs * width);
    const LONG farY = topLeftY + static_cast<LONG>(sn * width + height * cs);
    if (!IsInside(farX, farY))
        return false;

    // All steps change this copy, so a failure on the way leaves the picture itself untouched.
    CPicture work(*this, true, false, true);
    if (!work.IsValid() || !work.Crop(startX, topLeftY, farX, farY))
        return false;
    // Rotate is given degrees, so the radians are converted, and the sign is reversed to undo the
    // turn.
    if (!work.Rotate(static_cast<float>(-angle * 57.29577951308232)))
        return false;
    const LONG turnedWidth = static_cast<LONG>(work.GetWidth());
    const LONG turnedHeight = static_cast<LONG>(work.GetHeight());
    // The wanted rectangle is now centred: a turned width of 160 and a width of 100 keep columns
    // 30 to 130. Top is the larger y here, which Crop accepts.
    if (!work.Crop((turnedWidth - width) / 2, (height + turnedHeight) / 2, (width + turnedWidth) / 2,
            (turnedHeight - height) / 2))
        return false;
    FinishTransform(work, dest);
    return true;
}
