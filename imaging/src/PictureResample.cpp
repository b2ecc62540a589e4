/*
 * Resizes a picture, either by resampling its pixels or by laying a margin round them. The source
 * is read while a separate result picture is filled, and FinishTransform then receives that result
 * together with dest. Resample chooses among nearest, B-spline, bilinear and area-average
 * sampling, and hands the last to ResampleAreaAverage. Thumbnail chains Resample and Expand
 * through local pictures, so both steps must succeed before its own dest is touched. Rows are
 * counted from the bottom, which is why Expand shifts the old rows by the bottom margin.
 */
#include "imaging/Picture.h"

#include "AreaShrinker.h"

#include "imaging/FitInBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Limits the value before the cast, because converting a float outside the byte range is undefined
// in C++. The fraction is dropped, so 254.9 becomes 254.
BYTE TruncateToByte(float v)
{
    if (v >= 255.0f)
        return 255;
    if (v <= 0.0f)
        return 0;
    return static_cast<BYTE>(v);
}

} // namespace

// Mode 1 copies single pixels and mode 2 weighs sixteen; other values average areas when a 24-bit
// picture shrinks on both axes and blend four pixels otherwise. A nonzero GetEscape ends sampling
// early, yet the alpha pass and FinishTransform still run and the answer is true, so true does not
// prove that each row was sampled.
bool CPicture::Resample(LONG newWidth, LONG newHeight, int mode, CPicture* dest)
{
    if (newWidth <= 0 || newHeight <= 0 || m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    if (newWidth == width && newHeight == height) {
        if (dest != nullptr && dest != this)
            dest->Copy(*this);
        return true;
    }

    // Source pixels per result pixel: 400 columns resampled to 100 give 4, and a value below 1
    // means enlarging.
    const float xScale = static_cast<float>(width) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(height) / static_cast<float>(newHeight);

    CPicture result;
    if (!BuildTransformTarget(result, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight)))
        return false;
    // The alpha channel is sampled separately below, whatever the mode.
    result.AlphaDelete();

    if (mode == 1) {
        for (LONG y = 0; y < newHeight; ++y) {
            if (GetEscape() != 0)
                break;
            // The product is widened to 64 bits, since a row number above about 21 million times
            // 100 would overflow 32 bits.
            SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / newHeight));
            const LONG sy = static_cast<LONG>(static_cast<float>(y) * yScale);
            for (LONG x = 0; x < newWidth; ++x) {
                // The cast truncates: 5 columns shrunk to 2 have a scale of 2.5, so x = 1 reads
                // source column 2.
                const LONG sx = static_cast<LONG>(static_cast<float>(x) * xScale);
                result.SetPixelColor(x, y, GetPixelColor(sx, sy, true));
            }
        }
    } else if (mode == 2) {
        for (LONG y = 0; y < newHeight; ++y) {
            if (GetEscape() != 0)
                break;
            SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / newHeight));
            const float fy = static_cast<float>(y) * yScale - 0.5f;
            // With equal or larger scale steps row 0 still lands at -0.5, so floor is needed: it
            // gives iy = -1 and dy = 0.5, where a plain cast would give 0 and a negative fraction.
            const LONG iy = static_cast<LONG>(std::floor(fy));
            const float dy = fy - static_cast<float>(iy);
            for (LONG x = 0; x < newWidth; ++x) {
                const float fx = static_cast<float>(x) * xScale - 0.5f;
                const LONG ix = static_cast<LONG>(std::floor(fx));
                const float dx = fx - static_cast<float>(ix);
                float rr = 0, gg = 0, bb = 0;
                // A cubic B-spline reaches two pixels each way, so offsets -1 to 2 cover it.
                // Clamping repeats the edge pixel for neighbours beyond the picture, which keeps
                // their weight in the sum.
                for (int m = -1; m <= 2; ++m) {
                    const float wy = KernelBSpline(static_cast<float>(m) - dy);
                    const LONG sy = std::clamp<LONG>(iy + m, 0, height - 1);
                    for (int n = -1; n <= 2; ++n) {
                        const float w = wy * KernelBSpline(dx - static_cast<float>(n));
                        const LONG sx = std::clamp<LONG>(ix + n, 0, width - 1);
                        const RGBQUAD c = BlindGetPixelColor(sx, sy);
                        rr += w * c.rgbRed;
                        gg += w * c.rgbGreen;
                        bb += w * c.rgbBlue;
                    }
                }
                RGBQUAD c;
                c.rgbRed = TruncateToByte(rr);
                c.rgbGreen = TruncateToByte(gg);
                c.rgbBlue = TruncateToByte(bb);
                if (IsIndexed()) {
                    result.SetPixelColor(x, y, c);
                } else {
                    BYTE* p = result.BlindGetPixelPointer(x, y);
                    p[0] = c.rgbBlue;
                    p[1] = c.rgbGreen;
                    p[2] = c.rgbRed;
                }
            }
        }
    } else if (GetBpp() == 24 && newWidth < width && newHeight < height) {
        ResampleAreaAverage(result, newWidth, newHeight, xScale, yScale);
    } else {
        for (LONG y = 0; y < newHeight; ++y) {
            if (GetEscape() != 0)
                break;
            SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / newHeight));
            const float fy = static_cast<float>(y) * yScale;
            const LONG iy = static_cast<LONG>(fy);
            // The second neighbour stops at the last row. With 2 rows enlarged to 4 the scale is
            // 0.5, so y = 1 blends rows 0 and 1 equally, while y = 3 sits at 1.5 and blends row 1
            // with itself.
            const LONG iy1 = std::min(iy + 1, height - 1);
            const float dy = fy - static_cast<float>(iy);
            for (LONG x = 0; x < newWidth; ++x) {
                const float fx = static_cast<float>(x) * xScale;
                const LONG ix = static_cast<LONG>(fx);
                const LONG ix1 = std::min(ix + 1, width - 1);
                const float dx = fx - static_cast<float>(ix);
                const RGBQUAD c00 = BlindGetPixelColor(ix, iy);
                const RGBQUAD c01 = BlindGetPixelColor(ix, iy1);
                const RGBQUAD c10 = BlindGetPixelColor(ix1, iy);
                const RGBQUAD c11 = BlindGetPixelColor(ix1, iy1);
                // The first digit of each argument is the column step and the second the row step,
                // so a10 is the right-hand neighbour. The four weights add up to 1, which keeps
                // the blend within a byte.
                auto mix = [&](BYTE a00, BYTE a01, BYTE a10, BYTE a11) {
                    return static_cast<BYTE>(
                        (1 - dx) * ((1 - dy) * a00 + dy * a01) + dx * ((1 - dy) * a10 + dy * a11));
                };
                RGBQUAD c;
                c.rgbRed = mix(c00.rgbRed, c01.rgbRed, c10.rgbRed, c11.rgbRed);
                c.rgbGreen = mix(c00.rgbGreen, c01.rgbGreen, c10.rgbGreen, c11.rgbGreen);
                c.rgbBlue = mix(c00.rgbBlue, c01.rgbBlue, c10.rgbBlue, c11.rgbBlue);
                result.SetPixelColor(x, y, c);
            }
        }
    }

    // Alpha takes the truncated position as mode 1 does. If the plane cannot be created, the
    // resized colours are still delivered without it.
    if (m_alpha != nullptr) {
        result.AlphaCreate();
        if (result.AlphaIsValid()) {
            for (LONG y = 0; y < newHeight; ++y) {
                const LONG sy = static_cast<LONG>(static_cast<float>(y) * yScale);
                for (LONG x = 0; x < newWidth; ++x)
                    result.AlphaSet(x, y, AlphaGet(static_cast<LONG>(static_cast<float>(x) * xScale), sy));
            }
        }
    }
    FinishTransform(result, dest);
    return true;
}

// Shrinks a 24-bit picture by averaging the source area under each result pixel, reading
// every source row once.
bool CPicture::ResampleAreaAverage(CPicture& result, LONG newWidth, LONG newHeight, float, float)
{
    // The shrinker is given no target size besides result itself, so the requested size serves
    // only to check that the caller prepared result to match.
    if (static_cast<LONG>(result.GetWidth()) != newWidth
        || static_cast<LONG>(result.GetHeight()) != newHeight)
        return false;
    CAreaShrinker shrinker(m_header.biWidth, m_header.biHeight, result, CAreaShrinker::RowOrder::Rising);
    if (!shrinker.IsValid())
        return false;
    for (LONG y = 0; y < m_header.biHeight; ++y) {
        // Leaving here skips Finish but still reports true, as the other sampling loops do when
        // stopped.
        if (GetEscape() != 0)
            return true;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / m_header.biHeight));
        shrinker.AddRow(y, GetBits(static_cast<DWORD>(y)));
    }
    shrinker.Finish();
    return true;
}

// Centres the picture in the larger area. An odd remainder goes to the right and bottom: 5 columns
// in 8 get 1 on the left and 2 on the right. A size below the present one on either axis is
// refused.
bool CPicture::Expand(LONG newWidth, LONG newHeight, RGBQUAD background, CPicture* dest)
{
    if (m_block == nullptr || newWidth < m_header.biWidth || newHeight < m_header.biHeight)
        return false;
    const LONG left = (newWidth - m_header.biWidth) / 2;
    const LONG top = (newHeight - m_header.biHeight) / 2;
    const LONG right = newWidth - m_header.biWidth - left;
    const LONG bottom = newHeight - m_header.biHeight - top;
    return Expand(left, top, right, bottom, background, dest);
}

bool CPicture::Expand(LONG left, LONG top, LONG right, LONG bottom, RGBQUAD background, CPicture* dest)
{
    if (m_block == nullptr || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    // Summed in 64 bits so that large margins reach the range check below instead of overflowing.
    const int64_t newWidth = static_cast<int64_t>(width) + left + right;
    const int64_t newHeight = static_cast<int64_t>(height) + top + bottom;
    if (newWidth > INT32_MAX || newHeight > INT32_MAX)
        return false;

    CPicture result(static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), GetBpp(), GetType());
    if (!result.IsValid())
        return false;
    // The palette has to be in place before GetNearestIndex is asked for the background, since
    // that index is looked up in the result.
    result.SetPalette(GetPalette(), GetNumColors());
    result.SetTransIndex(GetTransIndex());
    result.SetTransColor(m_info.transColor);
    result.m_info.transColor.rgbReserved = m_info.transColor.rgbReserved;

    const LONG resultWidth = static_cast<LONG>(newWidth);
    const LONG resultHeight = static_cast<LONG>(newHeight);
    // Below 8 bits several pixels share a byte, so the rows cannot be moved with memcpy and each
    // pixel is set by index.
    if (GetBpp() < 8) {
        const BYTE backIndex = result.GetNearestIndex(background);
        for (LONG y = 0; y < resultHeight; ++y) {
            SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / resultHeight));
            for (LONG x = 0; x < resultWidth; ++x) {
                // A picture 2 columns wide with margins of 1 has margin at x = 0 and x = 3, while
                // x = 1 and 2 read source columns 0 and 1.
                const bool margin = x < left || x >= left + width || y < bottom || y >= bottom + height;
                result.BlindSetPixelIndex(
                    x, y, margin ? backIndex : BlindGetPixelIndex(x - left, y - bottom));
            }
        }
    } else {
        if (GetBpp() == 8) {
            std::memset(result.GetBits(), result.GetNearestIndex(background), result.m_header.biSizeImage);
        } else {
            for (LONG y = 0; y < resultHeight; ++y) {
                BYTE* p = result.GetBits(static_cast<DWORD>(y));
                for (LONG x = 0; x < resultWidth; ++x, p += 3) {
                    p[0] = background.rgbBlue;
                    p[1] = background.rgbGreen;
                    p[2] = background.rgbRed;
                }
            }
        }
        // The background already fills the whole result, so only the old rows are laid over it.
        // Just the pixel bytes are copied, because row padding can differ between the two widths;
        // a left margin of 2 at 24 bits starts 6 bytes in.
        const size_t pixelBytes = GetBpp() / 8;
        for (LONG y = 0; y < height; ++y) {
            SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / height));
            std::memcpy(result.GetBits(static_cast<DWORD>(y + bottom)) + pixelBytes * left,
                GetBits(static_cast<DWORD>(y)), pixelBytes * width);
        }
    }
    FinishTransform(result, dest);
    return true;
}

// Only shrinks, never enlarges: a picture that already fits keeps its size and is centred on the
// background. The fitted size must not exceed the box, or Expand refuses it and the call returns
// false.
bool CPicture::Thumbnail(LONG boxWidth, LONG boxHeight, RGBQUAD background, CPicture* dest)
{
    if (m_block == nullptr || boxWidth <= 0 || boxHeight <= 0)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;

    // The shrink and the expansion read this picture and build new ones, so no full copy
    // of the source is needed: the result is the same as shrinking a copy.
    CPicture shrunk;
    CPicture* fitted = this;
    if (width > boxWidth || height > boxHeight) {
        const SIZE fit = FitInBox(width, height, boxWidth, boxHeight);
        if (!Resample(fit.cx, fit.cy, 0, &shrunk))
            return false;
        fitted = &shrunk;
    }

    CPicture boxed;
    if (!fitted->Expand(boxWidth, boxHeight, background, &boxed))
        return false;
    FinishTransform(boxed, dest);
    return true;
}
