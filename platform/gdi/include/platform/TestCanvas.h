/*
 * Gives a test a picture of its own that it draws into through a device context and inspects as
 * plain memory. The constructor makes the context, selects a new DIB section into it and fills it;
 * drawing then goes through dc(), while raw() and at() read the same pixels through the pointer
 * CreateDIBSection handed back. The searching helpers are built on at(), and the destructor undoes
 * the setup in reverse.
 */
#pragma once

// A memory device context over a 32-bit bitmap, for tests that draw and read pixels back.

#include "platform/gdi.h"

#include <cstdint>
#include <string>
#include <vector>

class TestCanvas {
public:
    TestCanvas(int width, int height, COLORREF background = RGB(255, 255, 255))
        : m_width(width)
        , m_height(height)
    {
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory, so y * width + x finds a pixel
        // without flipping y.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        // Rows of 32-bit pixels need no padding, which the index sums in raw() and at() rely on.
        info.bmiHeader.biBitCount = 32;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
        fill(background);
    }
    ~TestCanvas()
    {
        // A bitmap cannot be deleted while a context holds it, so the old one goes back in first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would delete the same bitmap and context a second time.
    TestCanvas(const TestCanvas&) = delete;
    TestCanvas& operator=(const TestCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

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
        // Pixel (3, 2) of a canvas 10 wide is word 23; coordinates are not checked.
        return static_cast<uint32_t*>(m_bits)[static_cast<size_t>(y) * m_width + x];
    }

    // The colour of a pixel straight from the bitmap's memory.
    COLORREF at(int x, int y) const
    {
        // The bytes lie blue, green, red, alpha; alpha is left out, so pixels differing only there
        // compare equal.
        const auto* p = static_cast<const uint8_t*>(m_bits) + (static_cast<size_t>(y) * m_width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }

    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> result;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                result.push_back(at(x, y));
        return result;
    }

    // One character per pixel: '#' where the colour is `ink`, '.' elsewhere.
    std::string mask(COLORREF ink) const
    {
        // Each row ends in a line feed, so a canvas of 3 by 2 gives 8 characters.
        std::string s;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                s += at(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }

    int count(COLORREF color) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += at(x, y) == color;
        return n;
    }

    bool all(COLORREF color) const { return count(color) == m_width * m_height; }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    // Memory of m_bitmap, gone once that is deleted.
    void* m_bits = nullptr;
};
