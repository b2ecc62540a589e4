// Bitmap resources as device bitmaps, with the classic colours optionally taken as the
// desktop's own.

#include "platform/afx/AppGlobals.h"
#include "platform/afx/GdiObjects.h"
#include "platform/afx/ToolBar.h"

#include <cstring>
#include <vector>

namespace {

// Replaces exact matches of the map's colours.
COLORREF mapped(COLORREF color, const std::vector<COLORMAP>& map)
{
    // The first matching entry wins, and its result is not looked up again, so a map may swap two
    // colours.
    for (const COLORMAP& entry : map)
        if (entry.from == color)
            return entry.to;
    return color;
}

// The resource checked whole before use (a missing or damaged one gives no bitmap), made a
// bitmap of the screen with the map's colours replaced.
HBITMAP bitmapFromResource(LPCSTR name, const std::vector<COLORMAP>* map)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, name, platform::afx::bitmapResourceType());
    std::vector<BYTE> dib = platform::afx::bitmapResourceBits(module, found);
    if (dib.empty())
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    const WORD bits = header.biBitCount;
    // A biClrUsed of zero stands for the full table, 16 entries at 4 bits or 256 at 8. Above 8
    // bits no table is counted here.
    const size_t colours = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : size_t{1} << bits) : 0;
    // Changing a table entry recolours all pixels that use it. It has to happen before
    // CreateDIBitmap, which resolves the indices through this table.
    if (map)
        for (size_t i = 0; i < colours; ++i) {
            auto* quad = reinterpret_cast<RGBQUAD*>(dib.data() + header.biSize + i * sizeof(RGBQUAD));
            // An RGBQUAD starts with blue and a COLORREF with red, so the components are carried
            // over by name and not copied as a block.
            const COLORREF to = mapped(RGB(quad->rgbRed, quad->rgbGreen, quad->rgbBlue), *map);
            quad->rgbRed = GetRValue(to);
            quad->rgbGreen = GetGValue(to);
            quad->rgbBlue = GetBValue(to);
        }
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap
        = ::CreateDIBitmap(screen, &header, CBM_INIT, dib.data() + header.biSize + colours * sizeof(RGBQUAD),
            reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
    // Without a colour table the pixels themselves must be compared, which is done on the finished
    // bitmap selected into a memory context.
    if (bitmap && map && bits > 8) {
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        // A negative height marks a bitmap stored top row first; its magnitude is still the number
        // of rows.
        const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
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
    // A failed load skips Attach, so the object keeps whatever it held.
    return bitmap && Attach(bitmap);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    // Resource ids are 16 bits wide; the macro packs the id into the name pointer.
    return LoadBitmap(MAKEINTRESOURCEA(static_cast<WORD>(id)));
}

// Ignores its second argument. A map from the caller replaces the default table entirely and is
// not merged with it.
BOOL CBitmap::LoadMappedBitmap(UINT id, UINT, const COLORMAP* map, int mapSize)
{
    std::vector<COLORMAP> table;
    if (map && mapSize > 0) {
        table.assign(map, map + mapSize);
    } else {
        // Black, dark grey, light grey and white become the desktop's button text, shadow, face
        // and highlight, so the picture follows the user's colour scheme.
        table = {{RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)},
            {RGB(128, 128, 128), ::GetSysColor(COLOR_BTNSHADOW)},
            {RGB(192, 192, 192), ::GetSysColor(COLOR_BTNFACE)},
            {RGB(255, 255, 255), ::GetSysColor(COLOR_BTNHIGHLIGHT)}};
    }
    HBITMAP bitmap = bitmapFromResource(MAKEINTRESOURCEA(static_cast<WORD>(id)), &table);
    return bitmap && Attach(bitmap);
}
