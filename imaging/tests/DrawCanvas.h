#pragma once

// A memory device context over a 32-bit bitmap, for tests that draw pictures and read the
// pixels back.

#include "platform/gdi.h"

#include <cstdint>
#include <string>

class DrawCanvas {
public:
    DrawCanvas(int width, int height, COLORREF background)
        : m_width(width)
        , m_height(height)
        , m_dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_former = SelectObject(m_dc, m_bitmap);
        fill(background);
    }
    ~DrawCanvas()
    {
        SelectObject(m_dc, m_former);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    DrawCanvas(const DrawCanvas&) = delete;
    DrawCanvas& operator=(const DrawCanvas&) = delete;

    HDC dc() const { return m_dc; }

    void fill(COLORREF colour)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                SetPixelV(m_dc, x, y, colour);
    }

    // The colour of a pixel, x from the left and y from the top.
    COLORREF at(int x, int y) const
    {
        const auto* p = static_cast<const uint8_t*>(m_bits) + (static_cast<size_t>(y) * m_width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }

    // One character per pixel: '#' where the colour is ink, '.' elsewhere.
    std::string mask(COLORREF ink) const
    {
        std::string s;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                s += at(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_former = nullptr;
    void* m_bits = nullptr;
};

inline COLORREF ColourRef(const RGBQUAD& c)
{
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}
