// Bitmap resources as device bitmaps, with the classic colours optionally taken as the
// desktop's own.

#include "platform/afx/AppGlobals.h"
#include "platform/afx/GdiObjects.h"

#include <cstring>
#include <vector>

namespace {

constexpr LONG kMaxSide = 16384;

// Replaces exact matches of the map's colours.
COLORREF mapped(COLORREF color, const std::vector<COLORMAP>& map)
{
    for (const COLORMAP& entry : map)
        if (entry.from == color)
            return entry.to;
    return color;
}

// The resource checked whole before use: header, colour table and every pixel row must lie
// inside it; anything else gives no bitmap.
HBITMAP bitmapFromResource(LPCSTR name, const std::vector<COLORMAP>* map)
{
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, name, "BITMAP");
    HGLOBAL data = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = data ? static_cast<const unsigned char*>(::LockResource(data)) : nullptr;
    const size_t size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const WORD bits = header.biBitCount;
    if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0
        || header.biWidth > kMaxSide || height <= 0 || height > kMaxSide || header.biPlanes != 1
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return nullptr;
    const bool masks = header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
    if (header.biCompression != BI_RGB && !masks)
        return nullptr;
    size_t colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t{1} << bits) : header.biClrUsed;
    if (bits <= 8 && colours > (size_t{1} << bits))
        return nullptr;
    const size_t table = (masks ? 3 : colours) * sizeof(RGBQUAD);
    const size_t stride = ((static_cast<size_t>(header.biWidth) * bits + 31) / 32) * 4;
    const size_t pixels = header.biSize + table;
    if (table > size || pixels > size || stride * static_cast<size_t>(height) > size - pixels)
        return nullptr;

    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + table);
    BITMAPINFOHEADER copy = header;
    copy.biSize = sizeof copy;
    std::memcpy(info.data(), &copy, sizeof copy);
    std::memcpy(info.data() + sizeof copy, bytes + header.biSize, table);
    if (map && bits <= 8 && !masks)
        for (size_t i = 0; i < colours; ++i) {
            auto* quad = reinterpret_cast<RGBQUAD*>(info.data() + sizeof copy + i * sizeof(RGBQUAD));
            const COLORREF to = mapped(RGB(quad->rgbRed, quad->rgbGreen, quad->rgbBlue), *map);
            quad->rgbRed = GetRValue(to);
            quad->rgbGreen = GetGValue(to);
            quad->rgbBlue = GetBValue(to);
        }
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateDIBitmap(screen, &copy, CBM_INIT, bytes + pixels,
        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    if (bitmap && map && bits > 8) {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < header.biWidth; ++x) {
                const COLORREF pixel = ::GetPixel(dc, x, y);
                const COLORREF to = mapped(pixel, *map);
                if (to != pixel)
                    ::SetPixel(dc, x, y, to);
            }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace

BOOL CBitmap::LoadBitmap(LPCSTR name)
{
    HBITMAP bitmap = bitmapFromResource(name, nullptr);
    return bitmap && Attach(bitmap);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return LoadBitmap(MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

BOOL CBitmap::LoadMappedBitmap(UINT id, UINT, const COLORMAP* map, int mapSize)
{
    std::vector<COLORMAP> table;
    if (map && mapSize > 0) {
        table.assign(map, map + mapSize);
    } else {
        table = {{RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)},
            {RGB(128, 128, 128), ::GetSysColor(COLOR_BTNSHADOW)},
            {RGB(192, 192, 192), ::GetSysColor(COLOR_BTNFACE)},
            {RGB(255, 255, 255), ::GetSysColor(COLOR_BTNHIGHLIGHT)}};
    }
    HBITMAP bitmap = bitmapFromResource(MAKEINTRESOURCEA(static_cast<WORD>(id)), &table);
    return bitmap && Attach(bitmap);
}
