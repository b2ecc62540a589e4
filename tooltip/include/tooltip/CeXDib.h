#pragma once

// A small device-independent picture held in one packed block (header, palette, pixel rows),
// which the palette effects of CDrawEffects paint index by index and then copy to a device
// context through a DIB section made on the first draw.

#include "platform/gdi.h"

#include <cstdint>
#include <vector>

class CCeXDib {
public:
    CCeXDib() = default;
    virtual ~CCeXDib();
    CCeXDib(const CCeXDib&) = delete;
    CCeXDib& operator=(const CCeXDib&) = delete;

    // Deletes the memory context and the section, frees the block and clears header and counts.
    void FreeResources();
    // Replaces the picture by an empty one (bit count 1, 4, 8, 24 or 32); returns the block, or
    // null when the size is not positive or too large to allocate.
    void* Create(int width, int height, int bitCount);
    // The first pixel row (the bottom one) after header and palette, or null.
    BYTE* GetBits();
    // Sets every pixel byte to the value.
    void Clear(BYTE value);
    // 8-bit pictures only; y counts from the top; positions outside the picture are ignored.
    void SetPixelIndex(int x, int y, BYTE index);
    // An index at or beyond the colour count is ignored.
    void SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue);
    // Moves every palette entry percent (capped at 100) of the way toward the colour.
    void BlendPalette(COLORREF color, int percent);
    // Copies the whole picture to (x, y); draws nothing when the section cannot be made.
    void Draw(HDC dc, int x, int y);

    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    WORD GetColorCount() const { return m_colorCount; }
    // A palette entry as the picture stores it (blue, green, red, reserved).
    RGBQUAD GetPaletteEntry(BYTE index) const;

private:
    RGBQUAD* palette();

    std::vector<BYTE> m_memory; // header, palette and pixel rows
    BITMAPINFOHEADER m_header{};
    DWORD m_rowWidth = 0;
    WORD m_colorCount = 0;
    HBITMAP m_section = nullptr;
    HDC m_memoryDC = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    void* m_sectionPixels = nullptr;
};
