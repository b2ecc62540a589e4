/*
 * Reads, fills and searches the colour table, which lies in the picture's block directly behind
 * the header and holds biClrUsed entries. GetPalette is the common gate: when it gives null,
 * setters do nothing and lookups return a default. GetNearestIndex remembers its last answer in
 * m_info, so whatever changes a colour or the searched range must clear nearestValid, or later
 * colour writes could pick a stale index.
 */
#include "imaging/Picture.h"

#include "StandardPalette.h"

#include <algorithm>
#include <cstring>

// The pointer is writable even though the method is const. Code that changes colours through it
// must clear nearestValid itself.
RGBQUAD* CPicture::GetPalette() const
{
    if (m_block == nullptr || m_header.biClrUsed == 0)
        return nullptr;
    return reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(m_block) + sizeof(BITMAPINFOHEADER));
}

RGBQUAD CPicture::GetPaletteColor(BYTE index) const
{
    const RGBQUAD* palette = GetPalette();
    // An index past the table gives an all-zero colour, not an error.
    if (palette == nullptr || index >= m_header.biClrUsed)
        return RGBQUAD{};
    return palette[index];
}

// Each output pointer may be null when that channel is not wanted. On false none of them is
// written.
bool CPicture::GetPaletteColor(BYTE index, BYTE* red, BYTE* green, BYTE* blue) const
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr || index >= m_header.biClrUsed)
        return false;
    if (red != nullptr)
        *red = palette[index].rgbRed;
    if (green != nullptr)
        *green = palette[index].rgbGreen;
    if (blue != nullptr)
        *blue = palette[index].rgbBlue;
    return true;
}

void CPicture::SetPaletteColor(BYTE index, BYTE red, BYTE green, BYTE blue, BYTE alpha)
{
    RGBQUAD c;
    c.rgbBlue = blue;
    c.rgbGreen = green;
    c.rgbRed = red;
    c.rgbReserved = alpha;
    SetPaletteColor(index, c);
}

void CPicture::SetPaletteColor(BYTE index, RGBQUAD color)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || index >= m_header.biClrUsed)
        return;
    palette[index] = color;
    m_info.nearestValid = false;
}

void CPicture::SetPaletteColor(BYTE index, COLORREF color)
{
    SetPaletteColor(index, RGBtoRGBQUAD(color));
}

void CPicture::SetPalette(const RGBQUAD* colors, DWORD count)
{
    RGBQUAD* palette = GetPalette();
    if (colors == nullptr || palette == nullptr)
        return;
    // Each entry is copied whole, reserved byte included. A longer list is cut to the table, and a
    // shorter one leaves the remaining entries as they were.
    std::memcpy(palette, colors, 4 * static_cast<size_t>(std::min(count, m_header.biClrUsed)));
    m_info.nearestValid = false;
}

// Sets the three colour channels alone; the reserved byte of each entry keeps its value.
void CPicture::SetPalette(const rgb_color* colors, DWORD count)
{
    RGBQUAD* palette = GetPalette();
    if (colors == nullptr || palette == nullptr)
        return;
    const DWORD n = std::min(count, m_header.biClrUsed);
    for (DWORD i = 0; i < n; ++i) {
        palette[i].rgbRed = colors[i].r;
        palette[i].rgbGreen = colors[i].g;
        palette[i].rgbBlue = colors[i].b;
    }
    m_info.nearestValid = false;
}

void CPicture::SetPalette(DWORD count, const BYTE* red, const BYTE* green, const BYTE* blue)
{
    RGBQUAD* palette = GetPalette();
    if (red == nullptr || palette == nullptr)
        return;
    // Missing channels fall back in order, green to red and then blue to green, so passing red
    // alone makes greys. The blue test has to come second, as green may just have been filled in.
    if (green == nullptr)
        green = red;
    if (blue == nullptr)
        blue = green;
    const DWORD n = std::min(count, m_header.biClrUsed);
    for (DWORD i = 0; i < n; ++i) {
        palette[i].rgbRed = red[i];
        palette[i].rgbGreen = green[i];
        palette[i].rgbBlue = blue[i];
    }
    m_info.nearestValid = false;
}

void CPicture::SetGrayPalette()
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    const DWORD n = m_header.biClrUsed;
    // Whole-number steps: 256 entries give 1, 16 give 17 and 2 give 255. A single entry would
    // divide by zero, so it gets step 0 and becomes black.
    const DWORD step = n > 1 ? 255 / (n - 1) : 0;
    for (DWORD i = 0; i < n; ++i) {
        const BYTE level = static_cast<BYTE>(i * step);
        palette[i].rgbBlue = level;
        palette[i].rgbGreen = level;
        palette[i].rgbRed = level;
    }
    m_info.nearestValid = false;
}

void CPicture::SetStdPalette()
{
    if (GetPalette() == nullptr)
        return;
    // Other depths keep their colours. SetPalette cuts the list when the table holds fewer
    // entries.
    if (GetBpp() == 4)
        SetPalette(StandardPalette16().data(), 16);
    else if (GetBpp() == 8)
        SetPalette(StandardPalette256().data(), 256);
}

void CPicture::BlendPalette(COLORREF color, LONG percent)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    // With the percentage held to 0 to 100 the two weights add up to 100, so a channel stays
    // within a byte: 25 percent of 200 over 100 gives (5000 + 7500) / 100 = 125.
    percent = std::clamp<LONG>(percent, 0, 100);
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
        RGBQUAD& e = palette[i];
        e.rgbBlue = static_cast<BYTE>((b * percent + e.rgbBlue * (100 - percent)) / 100);
        e.rgbGreen = static_cast<BYTE>((g * percent + e.rgbGreen * (100 - percent)) / 100);
        e.rgbRed = static_cast<BYTE>((r * percent + e.rgbRed * (100 - percent)) / 100);
    }
    m_info.nearestValid = false;
}

// True only when entry i is the grey of level i, so that a pixel's index is its brightness. A
// 16-colour table from SetGrayPalette, with steps of 17, answers false, and so does a picture
// without a palette.
bool CPicture::IsGrayScale() const
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return false;
    for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
            return false;
    }
    return true;
}

// Exchanges two table entries and renumbers the pixels to match, so every pixel keeps its colour.
void CPicture::SwapIndex(BYTE a, BYTE b)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || a >= m_header.biClrUsed || b >= m_header.biClrUsed || a == b)
        return;
    std::swap(palette[a], palette[b]);
    m_info.nearestValid = false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            // The index is read once and tested in one if/else chain; two separate passes would
            // turn the pixels just changed back again.
            const BYTE index = BlindGetPixelIndex(x, y);
            if (index == a)
                BlindSetPixelIndex(x, y, b);
            else if (index == b)
                BlindSetPixelIndex(x, y, a);
        }
    }
}

bool CPicture::IsSamePalette(const CPicture& other, bool checkAlpha) const
{
    const RGBQUAD* mine = GetPalette();
    const RGBQUAD* theirs = other.GetPalette();
    // Two pictures without palettes do not count as having the same one.
    if (m_header.biClrUsed != other.m_header.biClrUsed || m_header.biClrUsed == 0)
        return false;
    if (mine == nullptr || theirs == nullptr)
        return false;
    for (DWORD i = 0; i < m_header.biClrUsed; ++i) {
        if (mine[i].rgbRed != theirs[i].rgbRed || mine[i].rgbGreen != theirs[i].rgbGreen
            || mine[i].rgbBlue != theirs[i].rgbBlue)
            return false;
        if (checkAlpha && mine[i].rgbReserved != theirs[i].rgbReserved)
            return false;
    }
    return true;
}

// Finds the entry with the smallest squared distance over blue, green and red. The reserved byte
// plays no part in the distance, though it must match for the remembered answer to be reused.
BYTE CPicture::GetNearestIndex(RGBQUAD color)
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return 0;
    const RGBQUAD& cached = m_info.nearestColor;
    if (m_info.nearestValid && cached.rgbBlue == color.rgbBlue && cached.rgbGreen == color.rgbGreen
        && cached.rgbRed == color.rgbRed && cached.rgbReserved == color.rgbReserved)
        return m_info.nearestIndex;

    // A nonzero biClrImportant limits the search to the first entries; the minimum keeps it inside
    // the table.
    DWORD n = m_header.biClrImportant != 0 ? m_header.biClrImportant : m_header.biClrUsed;
    n = std::min(n, m_header.biClrUsed);
    // Larger than any possible distance, 3 * 255 * 255 = 195075, so the first entry always
    // replaces it. The strict comparison below lets the lowest index win a tie.
    long best = 200000;
    BYTE bestIndex = 0;
    for (DWORD i = 0; i < n; ++i) {
        const long db = static_cast<long>(palette[i].rgbBlue) - color.rgbBlue;
        const long dg = static_cast<long>(palette[i].rgbGreen) - color.rgbGreen;
        const long dr = static_cast<long>(palette[i].rgbRed) - color.rgbRed;
        const long distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<BYTE>(i);
            if (distance == 0)
                break;
        }
    }
    m_info.nearestColor = color;
    m_info.nearestIndex = bestIndex;
    m_info.nearestValid = true;
    return bestIndex;
}

void CPicture::SetClrImportant(DWORD count)
{
    // Zero, or a count beyond 256, lifts the limit: GetNearestIndex then searches the whole table.
    if (count == 0 || count > 256) {
        m_header.biClrImportant = 0;
    } else {
        switch (GetBpp()) {
        case 1:
            m_header.biClrImportant = std::min<DWORD>(count, 2);
            break;
        case 4:
            m_header.biClrImportant = std::min<DWORD>(count, 16);
            break;
        case 8:
            m_header.biClrImportant = count;
            break;
        default:
            // Nothing has changed at other depths, so the remembered colour stays valid.
            return;
        }
    }
    // The remembered index may lie outside the new search range.
    m_info.nearestValid = false;
    SyncHeader();
}
