/*
 * Reads and sets a picture's sizes, row addresses, resolution, transparency and codec options. The
 * values live in m_header and m_info, and the resolution setters also call SyncHeader so that the
 * header inside the block stays equal to m_header. Row offsets and pixel counts are computed in
 * size_t, since width times height can pass 32 bits.
 */
#include "imaging/Picture.h"

#include <cmath>

namespace {

constexpr DWORD kFormatCount = 10;

LONG PixelsPerMetre(LONG dpi)
{
    // A metre is about 39.37 inches: 96 dpi gives 3779.5, rounded to 3780. Large values stop at
    // INT32_MAX, since casting a larger double would be undefined.
    const double ppm = std::floor(dpi * 39.37007874015748 + 0.5);
    return ppm >= INT32_MAX ? INT32_MAX : static_cast<LONG>(ppm);
}

} // namespace

DWORD CPicture::GetSize() const
{
    return m_header.biSize + m_header.biSizeImage + 4 * m_header.biClrUsed;
}

size_t CPicture::PixelCount() const
{
    return static_cast<size_t>(GetWidth()) * GetHeight();
}

size_t CPicture::RowOffset(LONG y) const
{
    return static_cast<size_t>(y) * m_info.effWidth;
}

BYTE* CPicture::GetBits(DWORD row) const
{
    if (m_block == nullptr || m_info.pixels == nullptr)
        return nullptr;
    if (row == 0)
        return m_info.pixels;
    if (row >= GetHeight())
        return nullptr;
    return m_info.pixels + static_cast<size_t>(row) * m_info.effWidth;
}

bool CPicture::IsInside(LONG x, LONG y) const
{
    return x >= 0 && y >= 0 && x < m_header.biWidth && y < m_header.biHeight;
}

BYTE CPicture::GetColorType() const
{
    if (m_alpha != nullptr)
        return 4;
    return GetBpp() > 8 ? 2 : 1;
}

RGBQUAD CPicture::GetTransColor() const
{
    // Below 24 bits, a transIndex other than -1 wins over the stored colour.
    if (GetBpp() < 24 && m_info.transIndex != -1)
        return GetPaletteColor(static_cast<BYTE>(m_info.transIndex));
    return m_info.transColor;
}

void CPicture::SetTransColor(RGBQUAD color)
{
    color.rgbReserved = 0;
    m_info.transColor = color;
}

void CPicture::SetXDPI(LONG dpi)
{
    if (dpi < 1)
        dpi = 96;
    m_info.xDpi = dpi;
    m_header.biXPelsPerMeter = PixelsPerMetre(dpi);
    SyncHeader();
}

void CPicture::SetYDPI(LONG dpi)
{
    if (dpi < 1)
        dpi = 96;
    m_info.yDpi = dpi;
    m_header.biYPelsPerMeter = PixelsPerMetre(dpi);
    SyncHeader();
}

void CPicture::SetFlags(DWORD flags, bool lockReserved)
{
    // With the lock, only the low 16 bits get through and the upper ones are cleared.
    m_info.flags = lockReserved ? (flags & 0xFFFF) : flags;
}

void CPicture::GetOffset(LONG* x, LONG* y) const
{
    if (x != nullptr)
        *x = m_info.xOffset;
    if (y != nullptr)
        *y = m_info.yOffset;
}

void CPicture::SetOffset(LONG x, LONG y)
{
    m_info.xOffset = x;
    m_info.yOffset = y;
}

const char* CPicture::GetVersion()
{
    return "CPicture 1.0";
}

float CPicture::GetVersionNumber()
{
    return 1.0f;
}

DWORD CPicture::GetCodecOption(DWORD type) const
{
    // Type 0 stands for the picture's own type; types from kFormatCount up read as 0 and cannot be
    // set.
    if (type == 0)
        type = m_info.type;
    if (type >= kFormatCount)
        return 0;
    return m_info.codecOptions[type];
}

bool CPicture::SetCodecOption(DWORD option, DWORD type)
{
    if (type == 0)
        type = m_info.type;
    if (type >= kFormatCount)
        return false;
    m_info.codecOptions[type] = option;
    return true;
}
