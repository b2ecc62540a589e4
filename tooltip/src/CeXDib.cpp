/*
 * Keeps a bitmap as one packed block in memory: header, then colour table, then pixel rows stored
 * bottom-up. Create lays out the block, the palette and pixel methods edit it in place, and Draw
 * copies it into a GDI section that it makes on first use and keeps. Until Create succeeds the
 * block is empty, and the editing and drawing calls then do nothing.
 */
#include "tooltip/CeXDib.h"

#include <algorithm>
#include <cstring>

namespace {
// The packed block may not outgrow what one drawing surface accepts.
constexpr uint64_t kMaxBlockBytes = uint64_t{1} << 31;
} // namespace

CCeXDib::~CCeXDib()
{
    FreeResources();
}

void CCeXDib::FreeResources()
{
    // The bitmap must be selected out of the memory DC before either is deleted, since GDI does
    // not delete a bitmap that is still selected.
    if (m_memoryDC) {
        SelectObject(m_memoryDC, m_oldBitmap);
        DeleteDC(m_memoryDC);
    }
    if (m_section)
        DeleteObject(m_section);
    m_memoryDC = nullptr;
    m_oldBitmap = nullptr;
    m_section = nullptr;
    m_sectionPixels = nullptr;
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_header = BITMAPINFOHEADER{};
    m_rowWidth = 0;
    m_colorCount = 0;
}

// Whatever was held before is freed first, so a failed call leaves the object empty and earlier
// pointers into the block are dead. On success the block is zeroed: black palette, every pixel
// index 0.
void* CCeXDib::Create(int width, int height, int bitCount)
{
    FreeResources();
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return nullptr;
    // Rows are padded to whole 32-bit words: 5 pixels at 8 bits give (40 + 31) / 32 = 2 words, so
    // 8 bytes.
    const uint64_t rowWidth = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t imageSize = rowWidth * static_cast<uint64_t>(height);
    const WORD colorCount = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    const uint64_t total = sizeof(BITMAPINFOHEADER) + colorCount * sizeof(RGBQUAD) + imageSize;
    // Checked before the sizes are narrowed to DWORD below, so those casts lose nothing.
    if (total > kMaxBlockBytes)
        return nullptr;
    try {
        m_memory.assign(static_cast<size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = static_cast<WORD>(bitCount);
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = static_cast<DWORD>(imageSize);
    m_rowWidth = static_cast<DWORD>(rowWidth);
    m_colorCount = colorCount;
    std::memcpy(m_memory.data(), &m_header, sizeof m_header);
    return m_memory.data();
}

RGBQUAD* CCeXDib::palette()
{
    return m_memory.empty() ? nullptr
                            : reinterpret_cast<RGBQUAD*>(m_memory.data() + sizeof(BITMAPINFOHEADER));
}

BYTE* CCeXDib::GetBits()
{
    if (m_memory.empty())
        return nullptr;
    return m_memory.data() + sizeof(BITMAPINFOHEADER) + m_colorCount * sizeof(RGBQUAD);
}

void CCeXDib::Clear(BYTE value)
{
    if (BYTE* bits = GetBits())
        std::memset(bits, value, m_header.biSizeImage);
}

void CCeXDib::SetPixelIndex(int x, int y, BYTE index)
{
    BYTE* bits = GetBits();
    if (!bits || m_header.biBitCount != 8 || x < 0 || y < 0 || x >= m_header.biWidth
        || y >= m_header.biHeight)
        return;
    // y counts from the top but rows lie bottom-up: in a height of 10, y = 0 is stored row 9.
    const size_t row = static_cast<size_t>(m_header.biHeight - 1 - y);
    bits[row * m_rowWidth + static_cast<size_t>(x)] = index;
}

void CCeXDib::SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue)
{
    // The count is 0 while the block is empty and for 24 and 32 bits, so this also keeps a null
    // palette from being written.
    if (index >= m_colorCount)
        return;
    palette()[index] = RGBQUAD{blue, green, red, 0};
}

RGBQUAD CCeXDib::GetPaletteEntry(BYTE index) const
{
    if (index >= m_colorCount)
        return RGBQUAD{};
    RGBQUAD entry;
    std::memcpy(&entry, m_memory.data() + sizeof(BITMAPINFOHEADER) + index * sizeof(RGBQUAD), sizeof entry);
    return entry;
}

void CCeXDib::BlendPalette(COLORREF color, int percent)
{
    RGBQUAD* entries = palette();
    if (!entries)
        return;
    const int p = std::clamp(percent, 0, 100);
    // At 25 percent, an entry of 100 moving toward 200 becomes (5000 + 7500) / 100 = 125.
    auto mix
        = [p](int toward, int entry) { return static_cast<BYTE>((toward * p + entry * (100 - p)) / 100); };
    for (int i = 0; i < m_colorCount; ++i) {
        RGBQUAD& e = entries[i];
        e.rgbRed = mix(GetRValue(color), e.rgbRed);
        e.rgbGreen = mix(GetGValue(color), e.rgbGreen);
        e.rgbBlue = mix(GetBValue(color), e.rgbBlue);
    }
}

void CCeXDib::Draw(HDC dc, int x, int y)
{
    if (m_memory.empty())
        return;
    // The section and its DC are reused until FreeResources; pixels are copied afresh below, so
    // later edits show.
    if (!m_section) {
        void* pixels = nullptr;
        m_section = CreateDIBSection(
            dc, reinterpret_cast<const BITMAPINFO*>(m_memory.data()), DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (!m_section)
            return;
        if (!pixels) {
            DeleteObject(m_section);
            m_section = nullptr;
            return;
        }
        m_sectionPixels = pixels;
        m_memoryDC = CreateCompatibleDC(dc);
        if (!m_memoryDC) {
            DeleteObject(m_section);
            m_section = nullptr;
            m_sectionPixels = nullptr;
            return;
        }
        m_oldBitmap = SelectObject(m_memoryDC, m_section);
    }
    // The palette may have changed since the section was made.
    SetDIBColorTable(m_memoryDC, 0, m_colorCount, palette());
    std::memcpy(m_sectionPixels, GetBits(), m_header.biSizeImage);
    BitBlt(dc, x, y, m_header.biWidth, m_header.biHeight, m_memoryDC, 0, 0, SRCCOPY);
}
