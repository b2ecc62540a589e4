#pragma once

// The drawing layer's pixel memory and the hooks the window system builds on.
//
// A Surface is the pixels of a bitmap or of the virtual screen. Bitmaps and DIB sections own
// one; the window system owns the virtual screen's and makes device contexts over it for its
// windows with CreateSurfaceDC: the context draws at an origin (the window's or client area's
// top-left corner on the screen) and never outside a visible region (the parts of the window
// that no other window covers), both in surface pixels. Clip regions the program selects are
// relative to the origin, as they are for any device context.

#include "platform/gditypes.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace platform::gdi {

class Surface {
public:
    // Zeroed pixels of 1, 4, 8, 16, 24 or 32 bits. Rows are padded to 4 bytes; topDown tells
    // whether the first row in memory is the top one. Bitmaps of 1 bit start with a black and
    // white palette, others of up to 8 bits with a grey ramp.
    Surface(int width, int height, int bitsPerPixel, bool topDown = true);
    // Over rows that someone else owns and keeps alive for the surface's lifetime.
    Surface(int width, int height, int bitsPerPixel, bool topDown, uint8_t* externalBits);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bpp; }
    bool topDown() const { return m_topDown; }
    size_t stride() const { return m_stride; }
    size_t byteSize() const { return m_stride * static_cast<size_t>(m_height); }
    uint8_t* bits() { return m_bits; }
    const uint8_t* bits() const { return m_bits; }

    // Row y counted from the top of the picture.
    uint8_t* row(int y) { return m_bits + m_stride * static_cast<size_t>(m_topDown ? y : m_height - 1 - y); }
    const uint8_t* row(int y) const
    {
        return m_bits + m_stride * static_cast<size_t>(m_topDown ? y : m_height - 1 - y);
    }

    // Colour table of surfaces up to 8 bits.
    std::vector<RGBQUAD>& palette() { return m_palette; }
    const std::vector<RGBQUAD>& palette() const { return m_palette; }

    // Channel masks of 16- and 32-bit surfaces (red, green, blue).
    void setMasks(DWORD red, DWORD green, DWORD blue);
    const DWORD* masks() const { return m_masks; }
    // 32 bits with the usual blue, green, red byte order: rows can be read as 0x00RRGGBB words.
    bool plain32() const
    {
        return m_bpp == 32 && m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 && m_masks[2] == 0xFF;
    }

    // A monochrome device bitmap: blits map it to and from colour through the text and
    // background colours of the device contexts involved.
    bool monochrome() const { return m_monochrome; }
    void setMonochrome(bool mono) { m_monochrome = mono; }

    // Pixel values as 0x00RRGGBB, the layout of a 32-bit pixel in memory. Coordinates must lie
    // inside the surface.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t rgb);
    // The first `count` pixels of row y, as pixel() and setPixel() give and take them, for a
    // whole row at once: the format is looked at once, not at every pixel.
    void readRow(int y, int count, uint32_t* rgb) const;
    void writeRow(int y, int count, const uint32_t* rgb);

    // The palette index nearest to a colour (surfaces up to 8 bits).
    int nearestIndex(uint32_t rgb) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 32;
    bool m_topDown = true;
    bool m_monochrome = false;
    size_t m_stride = 0;
    struct FreeBlock {
        void operator()(uint8_t* block) const;
    };
    std::unique_ptr<uint8_t, FreeBlock> m_owned;
    uint8_t* m_bits = nullptr;
    std::vector<RGBQUAD> m_palette;
    DWORD m_masks[3] = {};
    mutable uint32_t m_lastRgb = 0xFFFFFFFF;
    mutable int m_lastIndex = 0;
};

// Bytes of one row of a DIB, padded to 4 bytes; 0 when it would not fit in 32 bits.
size_t dibStride(LONG width, int bitsPerPixel);

// A device context over a surface, drawing at an origin and clipped to a visible region
// (null: the whole surface). The region is copied.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, HRGN visible);
// Moves a surface context's origin or replaces its visible region (null: the whole surface).
bool SetSurfaceDCOrigin(HDC dc, POINT origin);
bool SetSurfaceDCVisibleRegion(HDC dc, HRGN visible);
// The surface a context draws into, and the surface of a bitmap.
std::shared_ptr<Surface> surfaceOfDC(HDC dc);
std::shared_ptr<Surface> surfaceOfBitmap(HBITMAP bitmap);

// The virtual screen: 32 bits per pixel, 96 dots per inch, 1024 x 768 unless set otherwise.
// Resizing makes a new surface cleared to the desktop colour.
std::shared_ptr<Surface> screenSurface();
void setScreenSize(int width, int height);

// GetDC, GetWindowDC and ReleaseDC of a window are answered by the window system, which
// installs its provider here; GetDC(nullptr) is always a context over the whole screen.
struct WindowDCProvider {
    std::function<HDC(HWND window, bool wholeWindow)> get;
    std::function<int(HWND window, HDC dc)> release;
};
void setWindowDCProvider(WindowDCProvider provider);

// Called after SetSysColors changed the table, so that the window system can tell its windows.
void setSysColorChangeListener(std::function<void()> listener);

// An icon or cursor of the system's own, which DestroyIcon and DestroyCursor leave alone.
HICON CreateSharedIconIndirect(const ICONINFO* info);

// Test settings: system metrics and colours, back to their defaults with resetSystemSettings.
void setSystemMetric(int index, int value);
void resetSystemSettings();

} // namespace platform::gdi
