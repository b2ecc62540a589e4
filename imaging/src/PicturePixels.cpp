/*
 * Reads and writes single pixels, draws lines and unpacks 16- and 32-bit rows into the picture.
 * The Blind methods do the address and bit work without checking the block or the coordinates; the
 * other accessors check first and then use them. A colour written to an indexed picture becomes
 * the index of its nearest palette entry, while a 24-bit picture stores blue, green, red. Alpha
 * lives in its own plane, one byte per pixel without row padding.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

BYTE GreyLevel(const RGBQUAD& c)
{
    // The weights add up to 1024, so the shift divides them out: white stays 255 and pure red
    // gives 78030 >> 10 = 76.
    return static_cast<BYTE>((c.rgbRed * 306 + c.rgbGreen * 601 + c.rgbBlue * 117) >> 10);
}

} // namespace

// The caller must ensure that the block exists and that x and y are inside. A 24-bit picture has
// no indices and gives 0.
BYTE CPicture::BlindGetPixelIndex(LONG x, LONG y) const
{
    const BYTE* row = m_info.pixels + RowOffset(y);
    switch (GetBpp()) {
    case 8:
        return row[x];
    case 4: {
        const BYTE b = row[x >> 1];
        // The left pixel of a pair is in the high half: x = 5 reads the low half of byte 2.
        return (x & 1) != 0 ? (b & 0x0F) : static_cast<BYTE>(b >> 4);
    }
    case 1:
        // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

// Changes only the bits of this pixel, since its neighbours can share the byte. Index bits beyond
// the depth are dropped.
void CPicture::BlindSetPixelIndex(LONG x, LONG y, BYTE index)
{
    BYTE* row = m_info.pixels + RowOffset(y);
    switch (GetBpp()) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        BYTE& b = row[x >> 1];
        if ((x & 1) != 0)
            b = static_cast<BYTE>((b & 0xF0) | (index & 0x0F));
        else
            b = static_cast<BYTE>((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        BYTE& b = row[x >> 3];
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        b = (index & 1) != 0 ? (b | mask) : (b & ~mask);
        break;
    }
    default:
        break;
    }
}

RGBQUAD CPicture::BlindGetPixelColor(LONG x, LONG y) const
{
    if (IsIndexed())
        return GetPaletteColor(BlindGetPixelIndex(x, y));
    const BYTE* p = m_info.pixels + RowOffset(y) + 3 * static_cast<size_t>(x);
    RGBQUAD c;
    c.rgbBlue = p[0];
    c.rgbGreen = p[1];
    c.rgbRed = p[2];
    // Without an alpha plane the reserved byte is 0 here, whereas GetPixelColor fills in the one
    // of transColor.
    c.rgbReserved = m_alpha != nullptr ? BlindAlphaGet(x, y) : 0;
    return c;
}

BYTE* CPicture::BlindGetPixelPointer(LONG x, LONG y) const
{
    // An indexed pixel has no three-byte colour to point at, so callers must test the depth first.
    if (IsIndexed())
        return nullptr;
    return m_info.pixels + RowOffset(y) + 3 * static_cast<size_t>(x);
}

BYTE CPicture::GetPixelIndex(LONG x, LONG y) const
{
    if (m_block == nullptr || !IsIndexed())
        return 0;
    if (!IsInside(x, y)) {
        // A transparent index of -1 means that none is set.
        if (m_info.transIndex != -1)
            return static_cast<BYTE>(m_info.transIndex);
        return m_info.pixels[0];
    }
    return BlindGetPixelIndex(x, y);
}

void CPicture::SetPixelIndex(LONG x, LONG y, BYTE index)
{
    if (m_block == nullptr || !IsIndexed() || !IsInside(x, y))
        return;
    BlindSetPixelIndex(x, y, index);
}

RGBQUAD CPicture::GetPixelColor(LONG x, LONG y, bool getAlpha) const
{
    if (m_block == nullptr || !IsInside(x, y)) {
        // Outside the picture the transparent colour answers. If none is set, pixel (0, 0) does,
        // through one further call that ends because that pixel is inside.
        if (m_info.transIndex == -1)
            return m_block != nullptr ? GetPixelColor(0, 0, true) : m_info.transColor;
        if (GetBpp() < 24)
            return GetPaletteColor(static_cast<BYTE>(m_info.transIndex));
        return m_info.transColor;
    }
    RGBQUAD c;
    if (IsIndexed()) {
        c = GetPaletteColor(BlindGetPixelIndex(x, y));
    } else {
        const BYTE* p = BlindGetPixelPointer(x, y);
        c.rgbBlue = p[0];
        c.rgbGreen = p[1];
        c.rgbRed = p[2];
        // IsTransparent compares all four bytes with transColor. Taking the reserved byte from
        // there leaves the decision to the three colour channels.
        c.rgbReserved = m_info.transColor.rgbReserved;
    }
    if (getAlpha && m_alpha != nullptr)
        c.rgbReserved = BlindAlphaGet(x, y);
    return c;
}

void CPicture::SetPixelColor(LONG x, LONG y, RGBQUAD color, bool setAlpha)
{
    if (m_block == nullptr || !IsInside(x, y))
        return;
    // Indexed pictures end here, so setAlpha has no effect on them.
    if (IsIndexed()) {
        BlindSetPixelIndex(x, y, GetNearestIndex(color));
        return;
    }
    BYTE* p = BlindGetPixelPointer(x, y);
    p[0] = color.rgbBlue;
    p[1] = color.rgbGreen;
    p[2] = color.rgbRed;
    if (setAlpha && m_alpha != nullptr)
        m_alpha[static_cast<size_t>(y) * GetWidth() + x] = color.rgbReserved;
}

void CPicture::SetPixelColor(LONG x, LONG y, COLORREF color)
{
    SetPixelColor(x, y, RGBtoRGBQUAD(color), false);
}

BYTE CPicture::GetPixelGray(LONG x, LONG y) const
{
    return GreyLevel(GetPixelColor(x, y, true));
}

// The weight runs from 0 to 256, so a blend of 1 gives exactly the new colour. At 0.5, 200 over
// 100 becomes (128 * 200 + 128 * 100) >> 8 = 150. The reserved byte is taken from color unblended.
void CPicture::BlendPixelColor(LONG x, LONG y, RGBQUAD color, float blend, bool setAlpha)
{
    if (m_block == nullptr || !IsInside(x, y))
        return;
    // A blend outside 0 to 1 would give weights that push channels out of a byte.
    const int a = static_cast<int>(std::clamp(blend, 0.0f, 1.0f) * 256);
    const RGBQUAD current = BlindGetPixelColor(x, y);
    RGBQUAD mixed;
    mixed.rgbBlue = static_cast<BYTE>((a * color.rgbBlue + (256 - a) * current.rgbBlue) >> 8);
    mixed.rgbGreen = static_cast<BYTE>((a * color.rgbGreen + (256 - a) * current.rgbGreen) >> 8);
    mixed.rgbRed = static_cast<BYTE>((a * color.rgbRed + (256 - a) * current.rgbRed) >> 8);
    mixed.rgbReserved = color.rgbReserved;
    if (IsIndexed()) {
        BlindSetPixelIndex(x, y, GetNearestIndex(mixed));
        return;
    }
    SetPixelColor(x, y, mixed, setAlpha);
}

// Note the argument order: both x values come before both y values. Both end points are drawn, and
// points outside the picture are dropped by SetPixelColor.
void CPicture::DrawLine(LONG startX, LONG endX, LONG startY, LONG endY, RGBQUAD color, bool setAlpha)
{
    if (m_block == nullptr)
        return;
    // In 64 bits the distance between two far-apart LONG values cannot overflow.
    const int64_t dx = std::abs(static_cast<int64_t>(endX) - startX);
    const int64_t dy = std::abs(static_cast<int64_t>(endY) - startY);
    const int64_t stepX = endX >= startX ? 1 : -1;
    const int64_t stepY = endY >= startY ? 1 : -1;
    int64_t x = startX;
    int64_t y = startY;
    // The longer axis advances on each step and the other when the error drops below zero. From
    // (0, 0) to (4, 2) the error starts at 2 and the points are (0,0), (1,0), (2,1), (3,1), (4,2).
    if (dx >= dy) {
        int64_t error = dx / 2;
        for (int64_t i = 0; i <= dx; ++i) {
            SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y), color, setAlpha);
            error -= dy;
            if (error < 0) {
                y += stepY;
                error += dx;
            }
            x += stepX;
        }
    } else {
        int64_t error = dy / 2;
        for (int64_t i = 0; i <= dy; ++i) {
            SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y), color, setAlpha);
            error -= dx;
            if (error < 0) {
                x += stepX;
                error += dy;
            }
            y += stepY;
        }
    }
}

void CPicture::DrawLine(LONG startX, LONG endX, LONG startY, LONG endY, COLORREF color)
{
    DrawLine(startX, endX, startY, endY, RGBtoRGBQUAD(color), false);
}

bool CPicture::IsTransparent(LONG x, LONG y) const
{
    if (m_block == nullptr)
        return false;
    // transIndex also switches the colour test on for 24-bit pictures, where transColor is what
    // gets compared. A pixel that fails this test can still be transparent by its alpha.
    if (m_info.transIndex >= 0) {
        if (IsIndexed()) {
            if (GetPixelIndex(x, y) == m_info.transIndex)
                return true;
        } else {
            const RGBQUAD c = GetPixelColor(x, y, false);
            const RGBQUAD& t = m_info.transColor;
            if (c.rgbBlue == t.rgbBlue && c.rgbGreen == t.rgbGreen && c.rgbRed == t.rgbRed
                && c.rgbReserved == t.rgbReserved)
                return true;
        }
    }
    if (m_alpha != nullptr)
        return AlphaGet(x, y) == 0;
    return false;
}

RGBQUAD CPicture::RGBtoRGBQUAD(COLORREF color)
{
    RGBQUAD c;
    c.rgbRed = GetRValue(color);
    c.rgbGreen = GetGValue(color);
    c.rgbBlue = GetBValue(color);
    c.rgbReserved = 0;
    return c;
}

COLORREF CPicture::RGBQUADtoRGB(RGBQUAD color)
{
    return RGB(color.rgbRed, color.rgbGreen, color.rgbBlue);
}

// A comparison in the form qsort takes, ordering RGBQUAD entries from dark to light. Different
// colours with the same grey level compare as equal.
int CPicture::CompareColors(const void* first, const void* second)
{
    return GreyLevel(*static_cast<const RGBQUAD*>(first)) - GreyLevel(*static_cast<const RGBQUAD*>(second));
}

void CPicture::RGBtoBGR(BYTE* buffer, int length)
{
    if (buffer == nullptr || length <= 0 || GetBpp() != 24)
        return;
    // At most one row is converted per call.
    const DWORD n = std::min(static_cast<DWORD>(length), m_info.effWidth);
    // A trailing group of fewer than three bytes is left alone: with a length of 7, bytes 0 to 5
    // are swapped in two groups and byte 6 stays.
    for (DWORD i = 0; i + 2 < n; i += 3)
        std::swap(buffer[i], buffer[i + 2]);
}

namespace {

// One colour field of a 16-bit pixel: where it starts and how many bits it has.
struct BitField {
    WORD mask = 0;
    int shift = 0;
    int width = 0;

    // Moves the field to the top of a byte and leaves the low bits zero. With mask 0xF800 the
    // shift is 11 and the width 5, so a full field gives 31 << 3 = 248.
    BYTE Expand(WORD w) const
    {
        const unsigned value = static_cast<unsigned>(w & mask) >> shift;
        return static_cast<BYTE>(value << (8 - width));
    }
};

bool MakeBitField(WORD mask, BitField& field)
{
    if (mask == 0)
        return false;
    field.mask = mask;
    field.shift = std::countr_zero(mask);
    field.width = std::popcount(mask);
    // More than eight bits would make the shift count in Expand negative.
    return field.width <= 8;
}

} // namespace

// Fills the lowest-numbered rows of a 24-bit picture from packed source rows, at most the given
// number. Rows beyond that keep their contents, and src must hold a full stride for each row
// converted. Unsupported depths and masks are refused before a pixel is written.
bool CPicture::Bitfield2RGB(
    const BYTE* src, WORD redMask, WORD greenMask, WORD blueMask, BYTE bpp, DWORD rows)
{
    if (m_block == nullptr || src == nullptr || GetBpp() != 24)
        return false;
    const size_t width = GetWidth();
    const size_t height = std::min<size_t>(GetHeight(), rows);
    if (bpp == 16) {
        // The fields' shifts come from the masks themselves, so masks read from a file can
        // never make a shift count negative or wider than the value.
        BitField red, green, blue;
        if (!MakeBitField(redMask, red) || !MakeBitField(greenMask, green) || !MakeBitField(blueMask, blue))
            return false;
        // Source rows are padded to four bytes: 3 pixels take 6 bytes and occupy 8.
        const size_t srcStride = (width + 1) / 2 * 4;
        for (size_t y = height; y-- > 0;) {
            const BYTE* s = src + y * srcStride;
            BYTE* d = m_info.pixels + y * m_info.effWidth;
            for (size_t x = width; x-- > 0;) {
                // Joining the bytes low first gives the same value on any host and needs no
                // alignment of src.
                const WORD w = static_cast<WORD>(s[2 * x] | (s[2 * x + 1] << 8));
                d[3 * x] = blue.Expand(w);
                d[3 * x + 1] = green.Expand(w);
                d[3 * x + 2] = red.Expand(w);
            }
        }
        return true;
    }
    // Here the masks are ignored: the bytes are taken as blue, green, red, and the fourth is
    // dropped.
    if (bpp == 32) {
        const size_t srcStride = width * 4;
        for (size_t y = height; y-- > 0;) {
            const BYTE* s = src + y * srcStride;
            BYTE* d = m_info.pixels + y * m_info.effWidth;
            for (size_t x = width; x-- > 0;) {
                const BYTE b = s[4 * x], g = s[4 * x + 1], r = s[4 * x + 2];
                d[3 * x] = b;
                d[3 * x + 1] = g;
                d[3 * x + 2] = r;
            }
        }
        return true;
    }
    return false;
}
