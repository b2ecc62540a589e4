/*
 * Manages opacity held per pixel in m_alpha, one byte each with no row padding, and opacity held
 * in the reserved byte of palette entries. The plane is optional: a null m_alpha means there is
 * none, and AlphaCreate, AlphaCopy or AlphaSet from a picture brings it into being. The split
 * methods turn a mask into a separate grey picture, while AlphaStrip blends the pixels over the
 * transparent colour. Picture rows are padded but mask rows are not, so data passes between them
 * row by row.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Checks nothing: the caller must know that the plane exists and that x and y are inside.
BYTE CPicture::BlindAlphaGet(LONG x, LONG y) const
{
    return m_alpha[static_cast<size_t>(y) * GetWidth() + x];
}

void CPicture::AlphaCreate()
{
    // An existing plane is kept as it is; a new one starts at 255, fully opaque.
    if (m_alpha != nullptr || m_block == nullptr)
        return;
    m_alpha = static_cast<BYTE*>(std::malloc(PixelCount()));
    if (m_alpha != nullptr)
        std::memset(m_alpha, 255, PixelCount());
}

void CPicture::AlphaDelete()
{
    std::free(m_alpha);
    m_alpha = nullptr;
}

void CPicture::AlphaClear()
{
    if (m_alpha != nullptr)
        std::memset(m_alpha, 0, PixelCount());
}

void CPicture::AlphaSet(BYTE level)
{
    if (m_alpha != nullptr)
        std::memset(m_alpha, level, PixelCount());
}

void CPicture::AlphaSet(LONG x, LONG y, BYTE level)
{
    if (m_alpha != nullptr && IsInside(x, y))
        m_alpha[static_cast<size_t>(y) * GetWidth() + x] = level;
}

bool CPicture::AlphaSet(const CPicture& from)
{
    if (!from.IsGrayScale() || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight()
        || m_block == nullptr || from.GetBpp() != 8)
        return false;
    if (m_alpha == nullptr) {
        m_alpha = static_cast<BYTE*>(std::malloc(PixelCount()));
        if (m_alpha == nullptr)
            return false;
    }
    const DWORD width = GetWidth();
    // Copied by row because the strides differ: at width 5 the source rows are 8 bytes apart and
    // the plane's are 5.
    for (DWORD y = 0; y < GetHeight(); ++y)
        std::memcpy(m_alpha + static_cast<size_t>(y) * width, from.GetBits(y), width);
    return true;
}

BYTE CPicture::AlphaGet(LONG x, LONG y) const
{
    // 0 comes back both for a fully transparent pixel and when there is no plane or the point lies
    // outside.
    if (m_alpha == nullptr || !IsInside(x, y))
        return 0;
    return BlindAlphaGet(x, y);
}

BYTE* CPicture::AlphaGetPointer(LONG x, LONG y) const
{
    if (m_alpha == nullptr || !IsInside(x, y))
        return nullptr;
    return m_alpha + static_cast<size_t>(y) * GetWidth() + x;
}

void CPicture::AlphaInvert()
{
    if (m_alpha == nullptr)
        return;
    const size_t n = PixelCount();
    for (size_t i = 0; i < n; ++i)
        m_alpha[i] = static_cast<BYTE>(255 - m_alpha[i]);
}

bool CPicture::AlphaCopy(const CPicture& from)
{
    if (from.m_alpha == nullptr || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight())
        return false;
    if (m_alpha == nullptr) {
        m_alpha = static_cast<BYTE*>(std::malloc(PixelCount()));
        if (m_alpha == nullptr)
            return false;
    }
    std::memcpy(m_alpha, from.m_alpha, PixelCount());
    // AlphaStrip scales the plane by alphaMax, so the copied levels keep their meaning only if it
    // comes along.
    m_info.alphaMax = from.m_info.alphaMax;
    return true;
}

bool CPicture::AlphaFlip()
{
    if (m_alpha == nullptr)
        return false;
    const size_t width = GetWidth();
    std::vector<BYTE> row(width);
    BYTE* low = m_alpha;
    BYTE* high = m_alpha + (GetHeight() - 1) * width;
    // Swaps rows from both ends inward; with height 3, rows 0 and 2 change places and row 1, where
    // the pointers meet, stays.
    for (; low < high; low += width, high -= width) {
        std::memcpy(row.data(), low, width);
        std::memcpy(low, high, width);
        std::memcpy(high, row.data(), width);
    }
    return true;
}

bool CPicture::AlphaMirror()
{
    if (m_alpha == nullptr)
        return false;
    const size_t width = GetWidth();
    for (size_t y = 0; y < GetHeight(); ++y)
        std::reverse(m_alpha + y * width, m_alpha + (y + 1) * width);
    return true;
}

namespace {

// Makes dest an 8-bit picture with the identity grey palette whose pixels are the mask's bytes.
bool SplitMask(const BYTE* mask, DWORD width, DWORD height, CPicture* dest)
{
    // Built in a local picture so that dest is untouched if Create fails; Transfer then hands over
    // the block without copying pixels.
    CPicture result;
    if (result.Create(width, height, 8, 0) == nullptr)
        return false;
    result.SetGrayPalette();
    for (DWORD y = 0; y < height; ++y)
        std::memcpy(result.GetBits(y), mask + static_cast<size_t>(y) * width, width);
    return dest->Transfer(result);
}

} // namespace

bool CPicture::AlphaSplit(CPicture* dest) const
{
    if (m_alpha == nullptr || dest == nullptr)
        return false;
    return SplitMask(m_alpha, GetWidth(), GetHeight(), dest);
}

bool CPicture::SelectionSplit(CPicture* dest) const
{
    if (m_selection == nullptr || dest == nullptr)
        return false;
    return SplitMask(m_selection, GetWidth(), GetHeight(), dest);
}

void CPicture::AlphaStrip()
{
    const bool paletteAlpha = m_info.alphaPalette && AlphaPaletteIsValid();
    if (m_block == nullptr || (m_alpha == nullptr && !paletteAlpha))
        return;
    const RGBQUAD background = m_info.transColor;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    auto opacity = [&](LONG x, LONG y) {
        // Scales the level by alphaMax and, in a palette picture, by the entry's own alpha: level
        // 128 with alphaMax 255 and entry 128 gives 128 * 128 / 255 = 64.
        int a = m_alpha != nullptr ? BlindAlphaGet(x, y) * m_info.alphaMax / 255 : m_info.alphaMax;
        if (IsIndexed() && paletteAlpha)
            a = a * GetPaletteColor(BlindGetPixelIndex(x, y)).rgbReserved / 255;
        return a;
    };
    // Example: pixel 200 over background 0 with opacity 128 gives 25600 / 255 = 100.
    auto mix = [&](BYTE pixel, BYTE back, int a) {
        return static_cast<BYTE>((a * pixel + (255 - a) * back) / 255);
    };

    if (!IsIndexed()) {
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                const int a = opacity(x, y);
                BYTE* p = BlindGetPixelPointer(x, y);
                p[0] = mix(p[0], background.rgbBlue, a);
                p[1] = mix(p[1], background.rgbGreen, a);
                p[2] = mix(p[2], background.rgbRed, a);
            }
        }
        // The opacity is now in the colours, so the plane must go or it would be applied twice.
        AlphaDelete();
        return;
    }

    // Blended colours need not be in the palette, so the result is 24-bit. It is built aside
    // because the old indices and plane are read until the last pixel; if it cannot be created,
    // the picture stays as it was.
    CPicture result;
    if (result.Create(GetWidth(), GetHeight(), 24, 0) == nullptr)
        return;
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            const int a = opacity(x, y);
            const RGBQUAD c = GetPaletteColor(BlindGetPixelIndex(x, y));
            BYTE* p = result.BlindGetPixelPointer(x, y);
            p[0] = mix(c.rgbBlue, background.rgbBlue, a);
            p[1] = mix(c.rgbGreen, background.rgbGreen, a);
            p[2] = mix(c.rgbRed, background.rgbRed, a);
        }
    }
    Transfer(result);
}

// One entry with a non-zero reserved byte is enough; all zero counts as a palette without alpha,
// not as a fully transparent one.
bool CPicture::AlphaPaletteIsValid() const
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return false;
    for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
        if (palette[i].rgbReserved != 0)
            return true;
    }
    return false;
}

void CPicture::AlphaPaletteClear()
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    for (DWORD i = 0; i < m_header.biClrUsed; ++i)
        palette[i].rgbReserved = 0;
    m_info.nearestValid = false;
}

bool CPicture::AlphaPaletteSplit(CPicture* dest) const
{
    if (!AlphaPaletteIsValid() || dest == nullptr)
        return false;
    // Palette alpha has no plane of its own, so it is first gathered in the unpadded layout that
    // SplitMask reads.
    std::vector<BYTE> mask(PixelCount());
    const LONG width = m_header.biWidth;
    for (LONG y = 0; y < m_header.biHeight; ++y) {
        for (LONG x = 0; x < width; ++x)
            mask[static_cast<size_t>(y) * width + x] = GetPaletteColor(BlindGetPixelIndex(x, y)).rgbReserved;
    }
    return SplitMask(mask.data(), GetWidth(), GetHeight(), dest);
}
