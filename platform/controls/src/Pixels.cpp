/*
 * Converts between drawing-layer bitmaps and plain arrays of 32-bit pixels, and packs flags into
 * one-bit masks. Reading and making colour bitmaps share one header description, so both agree
 * that the array starts at the top left pixel. No state is kept between calls.
 */
#include "Pixels.h"

#include <cstring>

namespace platform::controls {

namespace {

BITMAPINFO topDown32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first; with a positive one the rows would run from
    // the bottom up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

bool readPixels(HBITMAP bitmap, Pixels& out)
{
    BITMAP facts{};
    if (!bitmap || !GetObjectA(bitmap, sizeof facts, &facts) || facts.bmWidth <= 0 || facts.bmHeight <= 0)
        return false;
    out.width = facts.bmWidth;
    out.height = facts.bmHeight;
    out.data.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    BITMAPINFO info = topDown32(out.width, out.height);
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines
        = GetDIBits(dc, bitmap, 0, static_cast<UINT>(out.height), out.data.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    // BI_RGB leaves the top byte undefined, so it is cleared to let pixels compare equal to
    // toPixel() values.
    for (uint32_t& p : out.data)
        p &= 0x00FFFFFF;
    return lines == out.height;
}

// The copy is sized by the data, so it must hold no more than width * height pixels.
HBITMAP makeBitmap(const Pixels& pixels)
{
    BITMAPINFO info = topDown32(pixels.width, pixels.height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits)
        std::memcpy(bits, pixels.data.data(), pixels.data.size() * sizeof(uint32_t));
    return bitmap;
}

HBITMAP makeMask(int width, int height, const std::vector<bool>& set)
{
    // Rows are padded to 16 bits, as CreateBitmap expects: 17 pixels take 32 / 16 * 2 = 4 bytes.
    // The leftmost pixel is the high bit, so x = 10 sets 0x20 in byte 1.
    const size_t stride = static_cast<size_t>((width + 15) / 16 * 2);
    std::vector<BYTE> rows(stride * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (set[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
                rows[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]
                    |= static_cast<BYTE>(0x80 >> (x % 8));
    return CreateBitmap(width, height, 1, 1, rows.data());
}

} // namespace platform::controls
