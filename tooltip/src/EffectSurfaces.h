#pragma once

// Scoped device contexts and 32-bit pixel sections for the drawing effects: each frees what it
// made when it goes out of scope, so an effect that gives up half-way leaks nothing.

#include "platform/gdi.h"
#include "platform/gdiscope.h"
#include "tooltip/HtmlLimits.h"

#include <cstdint>

namespace tooltip {

// Whether width × height is a picture the effects may allocate.
inline bool pictureSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPictureArea;
}

// A memory device context compatible with the screen or another context, with one bitmap selected.
class SelectedBitmap {
public:
    SelectedBitmap(HDC reference, HBITMAP bitmap)
    {
        m_dc = CreateCompatibleDC(reference);
        if (m_dc && bitmap)
            m_old = SelectObject(m_dc, bitmap);
    }
    ~SelectedBitmap()
    {
        if (m_dc) {
            if (m_old)
                SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    HDC dc() const { return m_dc; }
    bool ok() const { return m_dc && m_old; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// A top-down 32-bit DIB section selected into its own memory context; pixels are read and
// written as 32-bit numbers (blue in the low byte).
class PixelSection {
public:
    PixelSection(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        if (!pictureSizeAllowed(width, height))
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        if (!m_dc)
            return;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_bitmap || !bits) {
            release();
            return;
        }
        m_bits = static_cast<uint32_t*>(bits);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~PixelSection() { release(); }
    PixelSection(const PixelSection&) = delete;
    PixelSection& operator=(const PixelSection&) = delete;

    bool ok() const { return m_bits != nullptr; }
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    uint32_t* bits() const { return m_bits; }
    size_t count() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    uint32_t& at(int x, int y) { return m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_width) + x]; }

    // Deselects the section and hands it over; the caller deletes it.
    HBITMAP detach()
    {
        HBITMAP bitmap = m_bitmap;
        if (m_dc && m_old)
            SelectObject(m_dc, m_old);
        m_old = nullptr;
        m_bitmap = nullptr;
        m_bits = nullptr;
        return bitmap;
    }

private:
    void release()
    {
        if (m_dc && m_old)
            SelectObject(m_dc, m_old);
        if (m_bitmap)
            DeleteObject(m_bitmap);
        if (m_dc)
            DeleteDC(m_dc);
        m_dc = nullptr;
        m_old = nullptr;
        m_bitmap = nullptr;
        m_bits = nullptr;
    }

    int m_width = 0;
    int m_height = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

} // namespace tooltip
