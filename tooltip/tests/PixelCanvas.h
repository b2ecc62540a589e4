#pragma once

// A memory device context over a 32-bit picture, for tests that draw and read pixels back.

#include "platform/gdi.h"

#include <cstdint>
#include <functional>

class PixelCanvas {
public:
    PixelCanvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_width(width)
        , m_height(height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        fill(background);
    }
    ~PixelCanvas()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }

    void fill(COLORREF color) { fill(RECT{0, 0, m_width, m_height}, color); }
    void fill(RECT rect, COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(m_dc, &rect, brush);
        DeleteObject(brush);
    }
    // The raw 32-bit pixel (blue in the low byte, alpha in the top byte).
    uint32_t& raw(int x, int y)
    {
        return static_cast<uint32_t*>(m_bits)[static_cast<size_t>(y) * m_width + x];
    }
    COLORREF at(int x, int y)
    {
        const uint32_t p = raw(x, y);
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
    bool all(COLORREF color)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (at(x, y) != color)
                    return false;
        return true;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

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
