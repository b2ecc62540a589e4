/*
 * Turns and mirrors pictures by filling a second picture and then handing it over, so source
 * pixels are never overwritten while still needed. Flip and Mirror start from a picture built from
 * this one and end in Transfer; the rotations start from BuildTransformTarget and end in
 * FinishTransform, which also receives dest. Alpha is a separate plane and has to be moved along
 * with the pixels in each case.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr LONG kTile = 64;

} // namespace

bool CPicture::Flip()
{
    if (m_block == nullptr)
        return false;
    CPicture flipped(*this, false, false, true);
    if (!flipped.IsValid())
        return false;
    const DWORD height = GetHeight();
    // Whole rows move, padding included, so the same copy serves every pixel depth.
    for (DWORD y = 0; y < height; ++y)
        std::memcpy(flipped.GetBits(height - 1 - y), GetBits(y), m_info.effWidth);
    flipped.AlphaFlip();
    return Transfer(flipped);
}

bool CPicture::Mirror()
{
    if (m_block == nullptr)
        return false;
    CPicture mirrored(*this, false, false, true);
    if (!mirrored.IsValid())
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    for (LONG y = 0; y < height; ++y) {
        const BYTE* src = GetBits(static_cast<DWORD>(y));
        BYTE* dst = mirrored.GetBits(static_cast<DWORD>(y));
        switch (GetBpp()) {
        // Three bytes move as a unit, because reversing the row byte by byte would also swap blue
        // and red.
        case 24:
            for (LONG x = 0; x < width; ++x)
                std::memcpy(
                    dst + 3 * static_cast<size_t>(width - 1 - x), src + 3 * static_cast<size_t>(x), 3);
            break;
        case 8:
            std::reverse_copy(src, src + width, dst);
            break;
        // Several pixels share a byte here, so each is unpacked and repacked; reversing bytes
        // would keep the order inside each byte and bring row padding to the front.
        default:
            for (LONG x = 0; x < width; ++x)
                mirrored.BlindSetPixelIndex(width - 1 - x, y, BlindGetPixelIndex(x, y));
            break;
        }
    }
    mirrored.AlphaMirror();
    return Transfer(mirrored);
}

bool CPicture::RotateLeft(CPicture* dest)
{
    return RotateQuarterTurn(dest, false);
}

bool CPicture::RotateRight(CPicture* dest)
{
    return RotateQuarterTurn(dest, true);
}

bool CPicture::RotateQuarterTurn(CPicture* dest, bool clockwise)
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    CPicture result;
    // The sides change places: the result's width is the source's height.
    if (!BuildTransformTarget(result, static_cast<DWORD>(height), static_cast<DWORD>(width)))
        return false;
    if (GetBpp() == 1)
        result.Clear(0);

    // The result is h wide and w high. Result (x, y) is source (w - 1 - y, x) turning
    // clockwise, source (y, h - 1 - x) turning the other way.
    for (LONG ty = 0; ty < width; ty += kTile) {
        // The product is taken in 64 bits, since a large ty times 100 could overflow a LONG.
        SetProgress(static_cast<LONG>(static_cast<int64_t>(ty) * 100 / width));
        // A step along a result row is a step to another source row. Working in squares of kTile
        // pixels keeps both pictures' accesses close together in memory.
        for (LONG tx = 0; tx < height; tx += kTile) {
            const LONG yEnd = std::min(ty + kTile, width);
            const LONG xEnd = std::min(tx + kTile, height);
            for (LONG y = ty; y < yEnd; ++y) {
                for (LONG x = tx; x < xEnd; ++x) {
                    // For a source 3 wide and 2 high, clockwise, result (0, 0) comes from source
                    // (2, 0) and result (1, 2) from source (0, 1). This is clockwise with row 0 at
                    // the bottom.
                    const LONG sx = clockwise ? width - 1 - y : y;
                    const LONG sy = clockwise ? x : height - 1 - x;
                    if (GetBpp() == 24)
                        std::memcpy(result.BlindGetPixelPointer(x, y), BlindGetPixelPointer(sx, sy), 3);
                    else
                        result.BlindSetPixelIndex(x, y, BlindGetPixelIndex(sx, sy));
                    // Alpha rows have no padding, and the result's row length is this picture's
                    // height.
                    if (m_alpha != nullptr)
                        result.m_alpha[static_cast<size_t>(y) * height + x] = BlindAlphaGet(sx, sy);
                }
            }
        }
    }
    FinishTransform(result, dest);
    return true;
}

bool CPicture::Rotate180(CPicture* dest)
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    CPicture result;
    if (!BuildTransformTarget(result, GetWidth(), GetHeight()))
        return false;
    for (LONG y = 0; y < height; ++y) {
        SetProgress(static_cast<LONG>(static_cast<int64_t>(y) * 100 / height));
        for (LONG x = 0; x < width; ++x) {
            // Each source pixel is sent to the opposite place: in a 4 by 3 picture, (0, 0) lands
            // on (3, 2).
            const LONG rx = width - 1 - x;
            const LONG ry = height - 1 - y;
            if (IsIndexed())
                result.BlindSetPixelIndex(rx, ry, BlindGetPixelIndex(x, y));
            else
                std::memcpy(result.BlindGetPixelPointer(rx, ry), BlindGetPixelPointer(x, y), 3);
            if (m_alpha != nullptr)
                result.m_alpha[static_cast<size_t>(ry) * width + rx] = BlindAlphaGet(x, y);
        }
    }
    FinishTransform(result, dest);
    return true;
}
