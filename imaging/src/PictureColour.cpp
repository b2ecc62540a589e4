/*
 * Converts a picture to grey levels or to its negative. GrayScale ends with an 8-bit picture on a
 * grey palette, where a pixel's index is its grey level; true-colour and low-depth pictures get
 * there through a second picture handed to Transfer, while 8-bit ones are rewritten in place.
 * Negative works in place and chooses what to invert by the kind of picture: colour bytes, palette
 * entries or grey indexes. Both return false when there is no pixel block.
 */
#include "imaging/Picture.h"

#include <cstring>

namespace {

// The weights add up to 1024, so the shift by 10 divides by their sum and the result fits a byte:
// white gives 255, pure red 255 * 306 >> 10 = 76.
BYTE GreyLevel(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<BYTE>((red * 306 + green * 601 + blue * 117) >> 10);
}

} // namespace

bool CPicture::GrayScale()
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;

    if (!IsIndexed()) {
        CPicture grey;
        grey.CopyInfo(*this);
        if (grey.Create(GetWidth(), GetHeight(), 8, GetType()) == nullptr)
            return false;
        grey.SetGrayPalette();
        for (LONG y = 0; y < height; ++y) {
            const BYTE* src = GetBits(static_cast<DWORD>(y));
            BYTE* dst = grey.GetBits(static_cast<DWORD>(y));
            // Pixels are stored as blue, green, red, hence the reversed order of the arguments.
            for (LONG x = 0; x < width; ++x, src += 3)
                dst[x] = GreyLevel(src[2], src[1], src[0]);
        }
        grey.SelectionCopy(*this);
        grey.AlphaCopy(*this);
        return Transfer(grey);
    }

    // Zero-filled for all 256 byte values, so an 8-bit pixel whose index lies past the palette
    // still reads a defined level, 0.
    BYTE levels[256] = {};
    const RGBQUAD* palette = GetPalette();
    for (DWORD i = 0; i < GetNumColors(); ++i)
        levels[i] = GreyLevel(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
    // The transparent index must follow its pixels, whose indexes are about to become grey levels.
    // The old value is kept for the failure path below.
    const LONG transIndex = m_info.transIndex;
    if (transIndex >= 0 && transIndex < static_cast<LONG>(GetNumColors()))
        m_info.transIndex = levels[transIndex];

    if (GetBpp() == 8) {
        for (LONG y = 0; y < height; ++y) {
            BYTE* row = GetBits(static_cast<DWORD>(y));
            for (LONG x = 0; x < width; ++x)
                row[x] = levels[row[x]];
        }
        SetGrayPalette();
        return true;
    }

    CPicture grey;
    grey.CopyInfo(*this);
    if (grey.Create(GetWidth(), GetHeight(), 8, GetType()) == nullptr) {
        // The pixels still hold their old indexes, so the transparent index changed above has to
        // be put back.
        m_info.transIndex = transIndex;
        return false;
    }
    grey.SetGrayPalette();
    for (LONG y = 0; y < height; ++y) {
        BYTE* dst = grey.GetBits(static_cast<DWORD>(y));
        for (LONG x = 0; x < width; ++x)
            dst[x] = levels[BlindGetPixelIndex(x, y)];
    }
    grey.SelectionCopy(*this);
    grey.AlphaCopy(*this);
    return Transfer(grey);
}

bool CPicture::Negative()
{
    if (m_block == nullptr)
        return false;
    const LONG width = m_header.biWidth;
    const LONG height = m_header.biHeight;

    if (!IsIndexed()) {
        if (m_selection == nullptr) {
            BYTE* bytes = m_info.pixels;
            for (DWORD i = 0; i < m_header.biSizeImage; ++i)
                bytes[i] = static_cast<BYTE>(~bytes[i]);
        } else {
            for (LONG y = 0; y < height; ++y) {
                for (LONG x = 0; x < width; ++x) {
                    if (!SelectionIsInside(x, y))
                        continue;
                    BYTE* p = BlindGetPixelPointer(x, y);
                    p[0] = static_cast<BYTE>(~p[0]);
                    p[1] = static_cast<BYTE>(~p[1]);
                    p[2] = static_cast<BYTE>(~p[2]);
                }
            }
        }
        // The transparent colour is inverted with the pixels so that it still matches them;
        // rgbReserved is left alone.
        RGBQUAD& t = m_info.transColor;
        t.rgbBlue = static_cast<BYTE>(~t.rgbBlue);
        t.rgbGreen = static_cast<BYTE>(~t.rgbGreen);
        t.rgbRed = static_cast<BYTE>(~t.rgbRed);
        return true;
    }

    if (!IsGrayScale()) {
        RGBQUAD* palette = GetPalette();
        for (DWORD i = 0; i < GetNumColors(); ++i) {
            palette[i].rgbBlue = static_cast<BYTE>(~palette[i].rgbBlue);
            palette[i].rgbGreen = static_cast<BYTE>(~palette[i].rgbGreen);
            palette[i].rgbRed = static_cast<BYTE>(~palette[i].rgbRed);
        }
        m_info.nearestValid = false;
        return true;
    }

    // In a grey picture the index is the level, so the indexes are inverted and the palette stays:
    // 200 becomes 55. Working per pixel lets the selection limit the change.
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            if (SelectionIsInside(x, y))
                BlindSetPixelIndex(x, y, static_cast<BYTE>(255 - BlindGetPixelIndex(x, y)));
        }
    }
    return true;
}
