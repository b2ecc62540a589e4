#pragma once

// The canvas the tooltip tests draw into, and small bitmaps made for them.

#include "platform/TestCanvas.h"

#include <cstdint>
#include <functional>

using PixelCanvas = TestCanvas;

// The colour of a pixel of a bitmap that is not selected anywhere.
inline COLORREF pixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF color = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return color;
}

// A 32-bit picture (not selected anywhere) whose pixels the function gives.
inline HBITMAP makeBitmap(int width, int height, const std::function<COLORREF(int, int)>& color)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = color(x, y);
            p[static_cast<size_t>(y) * width + x] = GetBValue(c) | (GetGValue(c) << 8) | (GetRValue(c) << 16);
        }
    return bitmap;
}
