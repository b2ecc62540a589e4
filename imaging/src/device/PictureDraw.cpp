// Drawing a picture on a device context: at its own size or scaled, with its transparent
// colour left out and its alpha blended over what the device shows.

#include "Dib24.h"
#include "SavedClip.h"
#include "imaging/Picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The part of the destination that the clip box lets through; empty when none.
RECT VisiblePart(LONG x, LONG y, LONG width, LONG height, const RECT& clipBox)
{
    const int64_t left = std::max<int64_t>(x, clipBox.left);
    const int64_t top = std::max<int64_t>(y, clipBox.top);
    // Added in 64 bits, since x + width may not fit a LONG.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, clipBox.right);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, clipBox.bottom);
    if (left >= right || top >= bottom)
        return RECT{};
    return RECT{
        static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

// The weights add up to 255 but the shift divides by 256, so results come out slightly low: 200
// over 100 at alpha 128 gives 38300 >> 8 = 149, and 255 over 255 gives 254. Draw therefore settles
// alpha 0 and 255 without calling this.
BYTE Mix(BYTE source, BYTE background, int alpha)
{
    return static_cast<BYTE>((source * alpha + background * (255 - alpha)) >> 8);
}

} // namespace

// A reversed rectangle gives a negative width or height, which the overload below replaces with
// the picture's own.
LONG CPicture::Draw(HDC dc, const RECT& rect, const RECT* clip, bool smooth) const
{
    return Draw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

// Returns 0 when there is no picture, context or size to draw with, or drawing is disabled; 1 also
// covers a fully clipped picture and a section that could not be made. An opaque picture at its
// own size goes straight to the device, and the rest are built pixel by pixel.
LONG CPicture::Draw(HDC dc, LONG x, LONG y, LONG width, LONG height, const RECT* clip, bool smooth) const
{
    if (m_block == nullptr || dc == nullptr || width == 0 || height == 0 || !m_info.enabled)
        return 0;
    const LONG pictureWidth = static_cast<LONG>(GetWidth());
    const LONG pictureHeight = static_cast<LONG>(GetHeight());
    if (width < 0)
        width = pictureWidth;
    if (height < 0)
        height = pictureHeight;

    // Declared outside the if so that it lives until the function returns: the clip box and the
    // final copy both depend on the narrowed clip.
    std::optional<gdiscope::SavedClip> savedClip;
    if (clip != nullptr) {
        savedClip.emplace(dc);
        savedClip->Narrow(*clip);
    }

    RECT clipBox{};
    GetClipBox(dc, &clipBox);
    const RECT visible = VisiblePart(x, y, width, height, clipBox);
    const LONG visibleWidth = visible.right - visible.left;
    const LONG visibleHeight = visible.bottom - visible.top;
    if (visibleWidth <= 0 || visibleHeight <= 0)
        return 1;

    const bool ownSize = width == pictureWidth && height == pictureHeight;
    const bool transparent = IsTransparent() || m_alpha != nullptr || m_info.alphaPalette;
    if (!transparent && ownSize) {
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(pictureWidth), static_cast<DWORD>(pictureHeight), 0, 0,
            0, static_cast<UINT>(pictureHeight), m_info.pixels, static_cast<const BITMAPINFO*>(m_block),
            DIB_RGB_COLORS);
        return 1;
    }

    // The visible part is composed in a 24-bit section: over a copy of the device's pixels
    // when the picture lets them show through.
    const gdiscope::MemoryDC memory(CreateCompatibleDC(dc));
    gdiscope::Dib24 section = gdiscope::MakeDib24(memory.get(), visibleWidth, visibleHeight);
    if (!section.bitmap)
        return 1;
    if (transparent) {
        // The selection ends with this block, because a bitmap still selected into a context
        // cannot be deleted with its section.
        const gdiscope::Selection selected(memory.get(), section.bitmap.get());
        BitBlt(memory.get(), 0, 0, visibleWidth, visibleHeight, dc, visible.left, visible.top, SRCCOPY);
    }

    // Picture pixels per destination pixel: 100 columns drawn 200 wide give 0.5, so destination
    // column 5 reads picture column 2.
    const float xScale = static_cast<float>(pictureWidth) / static_cast<float>(width);
    const float yScale = static_cast<float>(pictureHeight) / static_cast<float>(height);
    const bool interpolate = smooth && !ownSize;
    const RGBQUAD* palette = GetPalette();
    // Rows are counted from the bottom, in the section and in the picture alike.
    const LONG destinationBottom = y + height - 1;
    for (LONG j = 0; j < visibleHeight; ++j) {
        const LONG fromBottom = destinationBottom - (visible.bottom - 1 - j);
        const float sourceY = static_cast<float>(fromBottom) * yScale;
        const LONG row
            = ownSize ? fromBottom : std::clamp<LONG>(static_cast<LONG>(sourceY), 0, pictureHeight - 1);
        BYTE* out = section.row(j);
        for (LONG i = 0; i < visibleWidth; ++i, out += 3) {
            const LONG fromLeft = visible.left + i - x;
            const float sourceX = static_cast<float>(fromLeft) * xScale;
            const LONG column
                = ownSize ? fromLeft : std::clamp<LONG>(static_cast<LONG>(sourceX), 0, pictureWidth - 1);

            RGBQUAD colour;
            int alpha = 255;
            if (interpolate) {
                // At scale 0.5 the first column samples at -0.5, outside the picture, so an edge
                // rule is needed.
                colour = GetPixelColorInterpolated(sourceX - 0.5f, sourceY - 0.5f, Bilinear, RepeatEdge);
                if (m_alpha != nullptr)
                    alpha = colour.rgbReserved;
            } else {
                colour = BlindGetPixelColor(column, row);
                if (m_alpha != nullptr)
                    alpha = BlindAlphaGet(column, row);
            }

            if (transparent) {
                if (IsIndexed()) {
                    // The index comes from the nearest pixel even when the colour was
                    // interpolated, as a blended colour has no index. Skipped pixels keep the
                    // device copy already in the section.
                    const BYTE index = BlindGetPixelIndex(column, row);
                    if (m_info.transIndex >= 0 && index == m_info.transIndex)
                        continue;
                    // Adding 1 makes 255 neutral: 128 * 256 >> 8 stays 128, while a maximum of 127
                    // halves it to 64.
                    alpha = alpha * (m_info.alphaMax + 1) >> 8;
                    if (m_info.alphaPalette)
                        alpha = alpha * (palette[index].rgbReserved + 1) >> 8;
                } else {
                    const RGBQUAD& key = m_info.transColor;
                    if (m_info.transIndex >= 0 && colour.rgbRed == key.rgbRed
                        && colour.rgbGreen == key.rgbGreen && colour.rgbBlue == key.rgbBlue)
                        continue;
                    alpha = alpha * (m_info.alphaMax + 1) >> 8;
                }
                if (alpha == 0)
                    continue;
            }
            if (alpha == 255) {
                out[0] = colour.rgbBlue;
                out[1] = colour.rgbGreen;
                out[2] = colour.rgbRed;
            } else {
                out[0] = Mix(colour.rgbBlue, out[0], alpha);
                out[1] = Mix(colour.rgbGreen, out[1], alpha);
                out[2] = Mix(colour.rgbRed, out[2], alpha);
            }
        }
    }
    // The section holds just the visible part, so it goes to that part's corner, not to x, y.
    SetDIBitsToDevice(dc, visible.left, visible.top, static_cast<DWORD>(visibleWidth),
        static_cast<DWORD>(visibleHeight), 0, 0, 0, static_cast<UINT>(visibleHeight), section.bits,
        &section.info, DIB_RGB_COLORS);
    return 1;
}
