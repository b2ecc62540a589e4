// Stretching a picture onto a device context: whole, with a transparent colour kept out by a
// mask, and tiled over a rectangle.

#include "imaging/Picture.h"
#include "platform/gdiscope.h"

#include <algorithm>

namespace {

// Stretch mode, text and background colours of a context, put back at the end of the scope.
class SavedColours {
public:
    explicit SavedColours(HDC dc)
        : m_dc(dc)
        , m_stretchMode(GetStretchBltMode(dc))
        , m_text(GetTextColor(dc))
        , m_background(GetBkColor(dc))
    { }
    ~SavedColours()
    {
        SetStretchBltMode(m_dc, m_stretchMode);
        SetTextColor(m_dc, m_text);
        SetBkColor(m_dc, m_background);
    }
    SavedColours(const SavedColours&) = delete;
    SavedColours& operator=(const SavedColours&) = delete;

private:
    HDC m_dc;
    int m_stretchMode;
    COLORREF m_text;
    COLORREF m_background;
};

} // namespace

LONG CPicture::Draw2(HDC dc, const RECT& rect) const
{
    return Draw2(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

LONG CPicture::Draw2(HDC dc, LONG x, LONG y, LONG width, LONG height) const
{
    if (m_block == nullptr || dc == nullptr || width == 0 || height == 0 || !m_info.enabled)
        return 0;
    const LONG pictureWidth = static_cast<LONG>(GetWidth());
    const LONG pictureHeight = static_cast<LONG>(GetHeight());
    if (width < 0)
        width = pictureWidth;
    if (height < 0)
        height = pictureHeight;
    const auto* info = static_cast<const BITMAPINFO*>(m_block);
    const SavedColours saved(dc);
    SetStretchBltMode(dc, COLORONCOLOR);

    if (!IsTransparent()) {
        StretchDIBits(dc, x, y, width, height, 0, 0, pictureWidth, pictureHeight, m_info.pixels, info,
            DIB_RGB_COLORS, SRCCOPY);
        return 1;
    }

    const RECT destination{x, y, x + width, y + height};
    if (!RectVisible(dc, &destination))
        return 1;

    // The picture in the device's format, and a mask that is white where it shows the
    // transparent colour.
    const gdiscope::MemoryDC pictureDC(CreateCompatibleDC(dc));
    const gdiscope::MemoryDC maskDC(CreateCompatibleDC(dc));
    const gdiscope::Object<HBITMAP> pictureBitmap(CreateCompatibleBitmap(dc, pictureWidth, pictureHeight));
    const gdiscope::Object<HBITMAP> maskBitmap(CreateBitmap(pictureWidth, pictureHeight, 1, 1, nullptr));
    if (!pictureDC || !maskDC || !pictureBitmap || !maskBitmap)
        return 1;
    const gdiscope::Selection pictureSelected(pictureDC.get(), pictureBitmap.get());
    const gdiscope::Selection maskSelected(maskDC.get(), maskBitmap.get());
    SetDIBitsToDevice(pictureDC.get(), 0, 0, static_cast<DWORD>(pictureWidth),
        static_cast<DWORD>(pictureHeight), 0, 0, 0, static_cast<UINT>(pictureHeight), m_info.pixels, info,
        DIB_RGB_COLORS);

    const RGBQUAD key
        = IsIndexed() ? GetPaletteColor(static_cast<BYTE>(m_info.transIndex)) : m_info.transColor;
    SetBkColor(pictureDC.get(), RGB(key.rgbRed, key.rgbGreen, key.rgbBlue));
    BitBlt(maskDC.get(), 0, 0, pictureWidth, pictureHeight, pictureDC.get(), 0, 0, SRCCOPY);

    // Destination xor picture, cleared where the picture is opaque, xor picture again: the
    // transparent places get their own pixels back, the opaque ones the picture's.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    StretchBlt(dc, x, y, width, height, pictureDC.get(), 0, 0, pictureWidth, pictureHeight, SRCINVERT);
    StretchBlt(dc, x, y, width, height, maskDC.get(), 0, 0, pictureWidth, pictureHeight, SRCAND);
    StretchBlt(dc, x, y, width, height, pictureDC.get(), 0, 0, pictureWidth, pictureHeight, SRCINVERT);
    return 1;
}

LONG CPicture::Stretch(HDC dc, const RECT& rect, DWORD rop) const
{
    return Stretch(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop);
}

LONG CPicture::Stretch(HDC dc, LONG x, LONG y, LONG width, LONG height, DWORD rop) const
{
    if (m_block == nullptr || dc == nullptr)
        return 0;
    const int formerMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, 0, 0, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()),
        m_info.pixels, static_cast<const BITMAPINFO*>(m_block), DIB_RGB_COLORS, rop);
    SetStretchBltMode(dc, formerMode);
    return 1;
}

LONG CPicture::Tile(HDC dc, const RECT* rect) const
{
    if (m_block == nullptr || dc == nullptr || rect == nullptr)
        return 0;
    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    // Each copy at the picture's own size, clipped to the part of its cell inside the rectangle.
    for (int64_t top = rect->top; top < rect->bottom; top += height) {
        for (int64_t left = rect->left; left < rect->right; left += width) {
            const RECT cell{static_cast<LONG>(left), static_cast<LONG>(top),
                static_cast<LONG>(std::min<int64_t>(left + width, rect->right)),
                static_cast<LONG>(std::min<int64_t>(top + height, rect->bottom))};
            Draw(dc, cell.left, cell.top, -1, -1, &cell);
        }
    }
    return 1;
}
