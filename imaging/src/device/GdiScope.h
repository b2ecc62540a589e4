#pragma once

// Owners of drawing-layer objects for one operation, so that every path out of a drawing
// function releases what it made.

#include "platform/gdi.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace gdiscope {

struct ObjectDeleter {
    void operator()(void* object) const { DeleteObject(object); }
};
// A pen, brush, font, bitmap, palette or region deleted at the end of the scope.
template <class Handle> using Object = std::unique_ptr<std::remove_pointer_t<Handle>, ObjectDeleter>;

struct DCDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
// A memory device context.
using MemoryDC = std::unique_ptr<HDC__, DCDeleter>;

struct EnhMetaFileDeleter {
    void operator()(HENHMETAFILE metafile) const { DeleteEnhMetaFile(metafile); }
};
// A metafile handle deleted at the end of the scope.
using EnhMetaFile = std::unique_ptr<HENHMETAFILE__, EnhMetaFileDeleter>;

// The screen's device context, released at the end of the scope.
class ScreenDC {
public:
    ScreenDC()
        : m_dc(GetDC(nullptr))
    { }
    ~ScreenDC()
    {
        if (m_dc != nullptr)
            ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// An object selected into a context for the scope; the former one goes back at the end.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_former(object != nullptr ? SelectObject(dc, object) : nullptr)
    { }
    ~Selection()
    {
        if (m_former != nullptr)
            SelectObject(m_dc, m_former);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_former;
};

// A 24-bit bottom-up DIB section, its header and its rows.
struct Dib24 {
    Object<HBITMAP> bitmap;
    BITMAPINFO info{};
    BYTE* bits = nullptr;
    size_t stride = 0;

    BYTE* row(LONG y) const { return bits + stride * static_cast<size_t>(y); }
};

// Null bitmap when the section cannot be made.
inline Dib24 MakeDib24(HDC dc, LONG width, LONG height)
{
    Dib24 dib;
    if (width <= 0 || height <= 0)
        return dib;
    dib.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dib.info.bmiHeader.biWidth = width;
    dib.info.bmiHeader.biHeight = height;
    dib.info.bmiHeader.biPlanes = 1;
    dib.info.bmiHeader.biBitCount = 24;
    dib.info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib.bitmap.reset(CreateDIBSection(dc, &dib.info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.bitmap || bits == nullptr) {
        dib.bitmap.reset();
        return dib;
    }
    dib.bits = static_cast<BYTE*>(bits);
    dib.stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    return dib;
}

} // namespace gdiscope
