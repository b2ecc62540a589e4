/*
 * Provides two further resamplers that fill a separate result and pass it to FinishTransform.
 * Resample2 works backwards from each result pixel to a fractional source position and lets the
 * interpolation helpers produce the colour. QIShrink walks the source forwards once and averages
 * whole pixels with integer sums, so it can only reduce. In both, a nonzero GetEscape stops the
 * rows early but the partly filled result is still finished and reported as true.
 */
#include "imaging/Picture.h"

#include <vector>

bool CPicture::Resample2(LONG newWidth, LONG newHeight, InterpolationMethod inMethod, OverflowMethod ofMethod,
    CPicture* dest, bool noAveraging)
{
    if (newWidth <= 0 || newHeight <= 0 || m_block == nullptr)
        return false;
    if (newWidth == m_header.biWidth && newHeight == m_header.biHeight) {
        if (dest != nullptr && dest != this)
            dest->Copy(*this);
        return true;
    }
    const float xScale = static_cast<float>(m_header.biWidth) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(m_header.biHeight) / static_cast<float>(newHeight);

    CPicture result;
    if (!BuildTransformTarget(result, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight)))
        return false;

    // One shrinking axis is enough to choose area sampling, because single points would then skip
    // source pixels. The caller can force points with noAveraging.
    const bool pointSamples = (xScale <= 1 && yScale <= 1) || noAveraging;
    for (LONG y = 0; y < newHeight; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / newHeight));
        // The half-pixel shifts line up pixel centres. Shrinking 4 rows to 2 puts row 0 at 0.5,
        // midway between source rows 0 and 1; enlarging 2 to 4 puts it at -0.25, outside the
        // picture, which is why ofMethod is passed along.
        const float sy = (static_cast<float>(y) + 0.5f) * yScale - 0.5f;
        for (LONG x = 0; x < newWidth; ++x) {
            const float sx = (static_cast<float>(x) + 0.5f) * xScale - 0.5f;
            const RGBQUAD c = pointSamples
                ? GetPixelColorInterpolated(sx, sy, inMethod, ofMethod, nullptr)
                : GetAreaColorInterpolated(sx, sy, xScale, yScale, inMethod, ofMethod, nullptr);
            if (result.IsIndexed()) {
                result.SetPixelColor(x, y, c, true);
            } else {
                BYTE* p = result.BlindGetPixelPointer(x, y);
                p[0] = c.rgbBlue;
                p[1] = c.rgbGreen;
                p[2] = c.rgbRed;
                // The interpolated colour carries its alpha in rgbReserved, which goes to the
                // plane separately from the three colour bytes.
                if (result.m_alpha != nullptr)
                    result.AlphaSet(x, y, c.rgbReserved);
            }
        }
    }
    FinishTransform(result, dest);
    return true;
}

// Averages boxes of whole source pixels, spreading uneven sizes with running sums instead of
// fractions. Neither axis may grow, since each source row or column can close at most one box.
bool CPicture::QIShrink(LONG newWidth, LONG newHeight, CPicture* dest)
{
    if (newWidth <= 0 || newHeight <= 0 || m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    if (newWidth > width || newHeight > height) {
        SetLastError("QIShrink can't enlarge image");
        return false;
    }
    if (newWidth == width && newHeight == height) {
        if (dest != nullptr && dest != this)
            dest->Copy(*this);
        return true;
    }

    CPicture result;
    if (!BuildTransformTarget(result, static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight)))
        return false;

    // One of these gathers the box for each result column. The count is kept because box sizes
    // differ, and 64-bit sums leave room for very large boxes.
    struct Accumulator {
        uint64_t blue = 0, green = 0, red = 0, alpha = 0, count = 0;
    };
    std::vector<Accumulator> row(static_cast<size_t>(newWidth));
    const bool alpha = m_alpha != nullptr;
    int64_t rowSum = 0;
    LONG resultRow = 0;
    for (LONG y = 0; y < height && resultRow < newHeight; ++y) {
        if (GetEscape() != 0)
            break;
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / height));
        int64_t columnSum = 0;
        LONG cell = 0;
        for (LONG x = 0; x < width; ++x) {
            const RGBQUAD c = BlindGetPixelColor(x, y);
            Accumulator& a = row[static_cast<size_t>(cell)];
            a.blue += c.rgbBlue;
            a.green += c.rgbGreen;
            a.red += c.rgbRed;
            if (alpha)
                a.alpha += BlindAlphaGet(x, y);
            ++a.count;
            // A box ends when the sum reaches the width, as rows do below; ending it only
            // past the width would make an exact halving average three columns and one.
            columnSum += newWidth;
            // Shrinking 5 columns to 2, the sum runs 2, 4, 6 and closes the first box after three
            // columns, carrying 1; then 3, 5 closes the second after two.
            if (columnSum >= width) {
                columnSum -= width;
                // The last source column closes the last box, and the cap stops cell from stepping
                // past the end of row.
                cell = std::min(cell + 1, newWidth - 1);
            }
        }
        rowSum += newHeight;
        // Until the box is full, further source rows add to the same accumulators. For 6 rows
        // shrunk to 4 the boxes hold 2, 1, 2 and 1 rows.
        if (rowSum < height)
            continue;
        rowSum -= height;
        for (LONG x = 0; x < newWidth; ++x) {
            Accumulator& a = row[static_cast<size_t>(x)];
            if (a.count != 0) {
                RGBQUAD c;
                c.rgbBlue = static_cast<BYTE>(a.blue / a.count);
                c.rgbGreen = static_cast<BYTE>(a.green / a.count);
                c.rgbRed = static_cast<BYTE>(a.red / a.count);
                c.rgbReserved = static_cast<BYTE>(a.alpha / a.count);
                if (result.IsIndexed()) {
                    result.SetPixelColor(x, resultRow, c);
                } else {
                    BYTE* p = result.BlindGetPixelPointer(x, resultRow);
                    p[0] = c.rgbBlue;
                    p[1] = c.rgbGreen;
                    p[2] = c.rgbRed;
                }
                if (alpha)
                    result.AlphaSet(x, resultRow, c.rgbReserved);
            }
            // The sums are cleared here because the same accumulators serve the next result row.
            a = Accumulator{};
        }
        ++resultRow;
    }
    FinishTransform(result, dest);
    return true;
}
