/*
 * Resamples just one rectangle of an imagined resized picture, straight into dest and without
 * progress or escape checks.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// The part is given in pixels of the full newWidth by newHeight picture, with rows counted from
// the top and right and bottom exclusive; it must be non-empty and lie inside. Because dest is
// rebuilt before the source is read, it must be a different picture from this one.
bool CPicture::ResamplePart(LONG newWidth, LONG newHeight, const RECT& part, CPicture& dest) const
{
    if (m_block == nullptr || newWidth <= 0 || newHeight <= 0 || part.left < 0 || part.top < 0
        || part.right > newWidth || part.bottom > newHeight || part.left >= part.right
        || part.top >= part.bottom)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    // The very steps of the nearest-pixel resample, so that a part shows what the whole would.
    const float xScale = static_cast<float>(width) / static_cast<float>(newWidth);
    const float yScale = static_cast<float>(height) / static_cast<float>(newHeight);
    const LONG partWidth = part.right - part.left;
    const LONG partHeight = part.bottom - part.top;
    std::vector<LONG> columns;
    try {
        columns.resize(static_cast<size_t>(partWidth));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Source columns are the same for each row, so they are worked out once. At 100 columns
    // resized to 50, a part starting at 10 begins with column 20. The cap guards against float
    // rounding reaching the width.
    for (LONG x = 0; x < partWidth; ++x)
        columns[static_cast<size_t>(x)]
            = std::min(static_cast<LONG>(static_cast<float>(part.left + x) * xScale), width - 1);
    if (!BuildTransformTarget(dest, static_cast<DWORD>(partWidth), static_cast<DWORD>(partHeight)))
        return false;
    dest.AlphaDelete();
    const bool trueColour = GetBpp() == 24;
    for (LONG row = 0; row < partHeight; ++row) {
        // The row the whole resample would fill, counted from the bottom as the picture keeps
        // its rows, and the part's own.
        const LONG y = newHeight - 1 - (part.top + row);
        // For 100 rows resized to 50, the topmost row has y = 49 and reads source row 98; it is
        // stored as the part's last row.
        const LONG sy = std::min(static_cast<LONG>(static_cast<float>(y) * yScale), height - 1);
        const LONG partY = partHeight - 1 - row;
        // At 24 bits the three bytes are copied unchanged, while other depths go through colour
        // lookups.
        if (trueColour) {
            const BYTE* from = GetBits(static_cast<DWORD>(sy));
            BYTE* to = dest.GetBits(static_cast<DWORD>(partY));
            for (LONG x = 0; x < partWidth; ++x)
                std::memcpy(
                    to + 3 * static_cast<size_t>(x), from + 3 * static_cast<size_t>(columns[size_t(x)]), 3);
            continue;
        }
        for (LONG x = 0; x < partWidth; ++x)
            dest.SetPixelColor(x, partY, GetPixelColor(columns[static_cast<size_t>(x)], sy, true));
    }
    return true;
}
