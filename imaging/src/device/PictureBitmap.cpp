// Pictures to and from device bitmaps, icons and global memory blocks.

#include "imaging/Picture.h"
#include "platform/gdiscope.h"

#include <cstring>

namespace {

constexpr char kMessageGetDIBitsFailed[] = "GetDIBits failed";

} // namespace

HBITMAP CPicture::MakeBitmap(HDC dc) const
{
    if (m_block == nullptr)
        return nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(m_block);
    if (dc != nullptr)
        return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, m_info.pixels, info, DIB_RGB_COLORS);

    // Without a device: a section of the picture's own depth and palette, made through a
    // memory context of its own, so that worker threads can call this too.
    const gdiscope::MemoryDC memory(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory.get(), info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return nullptr;
    }
    std::memcpy(bits, m_info.pixels, m_header.biSizeImage);
    return bitmap;
}

HANDLE CPicture::CopyToHandle() const
{
    if (m_block == nullptr)
        return nullptr;
    const DWORD size = GetSize();
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr)
        return nullptr;
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, m_block, size);
    GlobalUnlock(block);
    return block;
}

bool CPicture::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette)
{
    if (!Destroy() || bitmap == nullptr)
        return false;
    BITMAP description{};
    if (GetObjectA(bitmap, sizeof description, &description) == 0)
        return false;
    if (description.bmWidth <= 0 || description.bmHeight <= 0)
        return false;
    if (Create(static_cast<DWORD>(description.bmWidth), static_cast<DWORD>(description.bmHeight),
            description.bmBitsPixel)
        == nullptr)
        return false;

    const gdiscope::ScreenDC screen;
    if (screen.get() == nullptr)
        return false;
    HPALETTE former = nullptr;
    if (palette != nullptr) {
        former = SelectPalette(screen.get(), palette, FALSE);
        RealizePalette(screen.get());
    }
    const int rows = GetDIBits(screen.get(), bitmap, 0, GetHeight(), m_info.pixels,
        static_cast<BITMAPINFO*>(m_block), DIB_RGB_COLORS);
    if (palette != nullptr)
        SelectPalette(screen.get(), former, FALSE);
    // The call fills the palette and rewrites header fields of its own; the picture's stay.
    SyncHeader();
    m_info.nearestValid = false;
    if (rows == 0) {
        SetLastError(kMessageGetDIBitsFailed);
        return false;
    }
    return true;
}

bool CPicture::CreateFromHICON(HICON icon)
{
    if (!Destroy() || icon == nullptr)
        return false;
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts))
        return false;
    // Both bitmaps belong to the caller of GetIconInfo.
    const gdiscope::Object<HBITMAP> colour(parts.hbmColor);
    const gdiscope::Object<HBITMAP> mask(parts.hbmMask);
    if (!CreateFromHBITMAP(parts.hbmColor))
        return false;

    // The mask is white where the icon is transparent: inverted grey levels make the alpha.
    CPicture opacity;
    if (opacity.CreateFromHBITMAP(parts.hbmMask) && opacity.GrayScale() && opacity.Negative())
        AlphaSet(opacity);
    return true;
}
