// The images of owner-drawn menus: one list shared by all of them, where each image may be
// followed by its lighter, shadow and disabled variants under the same command id.

#include "controls/OwnerMenu.h"

#include "OwnerMenuState.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/ToolBar.h"

#include <algorithm>
#include <cstring>

using controls_detail::ownerMenuState;

namespace {

// A working copy of a bitmap in a memory context, pixel by pixel.
class PixelCopy {
public:
    // Works at the screen's colour depth. A null source, an empty size or a failed allocation
    // leaves m_old null, which valid() reports, so a valid copy has at least one pixel.
    explicit PixelCopy(HBITMAP source)
    {
        BITMAP shape = {};
        if (!source || !::GetObjectA(source, sizeof shape, &shape) || shape.bmWidth <= 0
            || shape.bmHeight <= 0)
            return;
        m_width = shape.bmWidth;
        m_height = shape.bmHeight;
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        // Made from the screen and not from m_dc: a new memory context holds a monochrome bitmap,
        // and one compatible with it would lose the colours.
        m_bitmap = ::CreateCompatibleBitmap(screen, m_width, m_height);
        ::ReleaseDC(nullptr, screen);
        if (!m_dc || !m_bitmap)
            return;
        m_old = ::SelectObject(m_dc, m_bitmap);
        HDC from = ::CreateCompatibleDC(m_dc);
        HGDIOBJ old = ::SelectObject(from, source);
        ::BitBlt(m_dc, 0, 0, m_width, m_height, from, 0, 0, SRCCOPY);
        ::SelectObject(from, old);
        ::DeleteDC(from);
    }
    // GDI does not delete a bitmap that is still selected, so the old one goes back in first.
    ~PixelCopy()
    {
        if (m_dc) {
            if (m_old)
                ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    PixelCopy(const PixelCopy&) = delete;
    PixelCopy& operator=(const PixelCopy&) = delete;

    bool valid() const { return m_dc && m_bitmap && m_old; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    COLORREF get(int x, int y) const { return ::GetPixel(m_dc, x, y); }
    void set(int x, int y, COLORREF c) { ::SetPixel(m_dc, x, y, c); }
    // The value a system colour takes in this bitmap.
    COLORREF stored(COLORREF c)
    {
        // Writing the colour and reading it back rounds it as the screen's colour depth does, so
        // the result can be compared with copied pixels by ==. The pixel borrowed for this is put
        // back.
        const COLORREF keep = get(0, 0);
        set(0, 0, c);
        const COLORREF result = get(0, 0);
        set(0, 0, keep);
        return result;
    }
    // Hands the bitmap to the caller, who must delete it; valid() is false afterwards.
    HBITMAP release()
    {
        ::SelectObject(m_dc, m_old);
        m_old = nullptr;
        HBITMAP b = m_bitmap;
        m_bitmap = nullptr;
        return b;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// An icon with the same mask as `icon` and the variant of its colours.
HICON variantIcon(HICON icon, COwnerMenu::Variant variant)
{
    // GetIconInfo creates both bitmaps for the caller, so they are deleted below even when no
    // variant was made. A monochrome icon has no hbmColor, and the result is then null.
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return nullptr;
    HICON made = nullptr;
    if (HBITMAP colours = COwnerMenu::MakeVariant(info.hbmColor, variant)) {
        ICONINFO out = info;
        out.hbmColor = colours;
        made = ::CreateIconIndirect(&out);
        ::DeleteObject(colours);
    }
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return made;
}

} // namespace

// Created on first use with the icon size set at that moment; a later change of size needs
// ResetSharedImages to take effect.
CImageList& COwnerMenu::SharedImages()
{
    auto& shared = ownerMenuState().shared;
    if (!shared) {
        shared = std::make_unique<CImageList>();
        const Settings& s = GetSettings();
        shared->Create(s.iconWidth, s.iconHeight, ILC_MASK | ILC_COLORDDB, 1, 1);
    }
    return *shared;
}

const std::vector<UINT>& COwnerMenu::SharedImageIds()
{
    return ownerMenuState().sharedIds;
}

// The list and the ids go together, because a position in one is a position in the other.
// References from SharedImages() dangle after this.
void COwnerMenu::ResetSharedImages()
{
    ownerMenuState().shared.reset();
    ownerMenuState().sharedIds.clear();
}

// The first match is the plain image, since its variants are stored after it under the same id.
int COwnerMenu::FindSharedImage(UINT commandId)
{
    const auto& ids = ownerMenuState().sharedIds;
    const auto found = std::find(ids.begin(), ids.end(), commandId);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

// Judges by the ids alone: the next two entries must repeat this one. With ids {10, 10, 10, 10,
// 20}, position 0 gives true and position 4 gives false, because 4 + 2 is past the end.
bool COwnerMenu::SharedImageHasVariants(int position)
{
    const auto& ids = ownerMenuState().sharedIds;
    if (position < 0 || static_cast<size_t>(position) + 2 >= ids.size())
        return false;
    const size_t p = static_cast<size_t>(position);
    return ids[p + 1] == ids[p] && ids[p + 2] == ids[p];
}

// Adds the image, or replaces it when the id is already listed, and returns its position or -1. If
// all three variants are made, a first image under id 100 takes positions 0 to 3 and the next id
// starts at 4.
int COwnerMenu::AddSharedImage(CImageList& list, int index, UINT commandId)
{
    HICON icon = list.ExtractIcon(index);
    if (!icon)
        return -1;
    CImageList& shared = SharedImages();
    auto& ids = ownerMenuState().sharedIds;
    HICON variants[3] = {};
    if (IsFlatLook() && GetSettings().imageVariants)
        for (int v = 0; v < 3; ++v)
            variants[v] = variantIcon(icon, static_cast<Variant>(v));
    int position = FindSharedImage(commandId);
    if (position < 0) {
        position = shared.Add(icon);
        if (position >= 0) {
            // Keeps the ids in step with the image list; a variant's id is pushed only once its
            // image has been added.
            ids.resize(static_cast<size_t>(position) + 1, 0);
            ids[static_cast<size_t>(position)] = commandId;
            for (HICON variant : variants)
                if (variant && shared.Add(variant) >= 0)
                    ids.push_back(commandId);
        }
    } else {
        // An image first added without variants gains none here: Add only appends, so they could
        // not follow it once other images do.
        const bool hadVariants = SharedImageHasVariants(position);
        shared.Replace(position, icon);
        if (hadVariants)
            for (int v = 0; v < 3; ++v)
                if (variants[v] && static_cast<size_t>(position + 1 + v) < ids.size())
                    shared.Replace(position + 1 + v, variants[v]);
    }
    for (HICON variant : variants)
        if (variant)
            ::DestroyIcon(variant);
    ::DestroyIcon(icon);
    return position;
}

// Returns a new bitmap the caller must delete, or null when the image cannot be copied. Button
// face pixels count as background and stay as they are, unless the disabled variant is given a
// disabledBackground other than 0.
HBITMAP COwnerMenu::MakeVariant(HBITMAP image, Variant variant, COLORREF disabledBackground)
{
    PixelCopy copy(image);
    if (!copy.valid())
        return nullptr;
    const COLORREF background = copy.stored(::GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF shadowVariant = IsWindowsXP() ? shadow : LightenColor(shadow, 0.49);
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            const COLORREF pixel = copy.get(x, y);
            if (pixel == background) {
                if (variant == Variant::Disabled && disabledBackground != 0)
                    copy.set(x, y, disabledBackground);
                continue;
            }
            switch (variant) {
            case Variant::Lighter:
                copy.set(x, y, LightenColor(pixel, 0.3));
                break;
            case Variant::Shadow:
                copy.set(x, y, shadowVariant);
                break;
            case Variant::Disabled: {
                // The brightness becomes a factor from 0 to 1: pure red (255, 0, 0) has a mean of
                // 85, so the factor is 85 / 255, about 0.33.
                const int mean = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
                copy.set(x, y, LightenColor(shadow, mean / 255.0));
                break;
            }
            }
        }
    return copy.release();
}

// Draws the image off screen to find which pixels form its shape, then paints only that shape on
// dc, in highlight and shadow colours.
void COwnerMenu::DrawEmbossed(
    CDC* dc, CImageList& list, int index, POINT at, COLORREF background, bool oldStyle)
{
    const Settings& s = GetSettings();
    // The image on the button face, so that its transparent parts count as background.
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, s.iconWidth, s.iconHeight);
    CBitmap* old = image.SelectObject(&bitmap);
    image.FillSolidRect(0, 0, s.iconWidth, s.iconHeight, ::GetSysColor(COLOR_BTNFACE));
    list.Draw(&image, index, CPoint(0, 0), ILD_TRANSPARENT);
    const COLORREF face = image.GetPixel(0, 0) == ::GetSysColor(COLOR_BTNFACE) ? ::GetSysColor(COLOR_BTNFACE)
                                                                               : image.GetPixel(0, 0);
    std::vector<bool> shape(static_cast<size_t>(s.iconWidth * s.iconHeight));
    for (int y = 0; y < s.iconHeight; ++y)
        for (int x = 0; x < s.iconWidth; ++x) {
            const COLORREF p = image.GetPixel(x, y);
            bool inShape = false;
            if (oldStyle) {
                // A one-bit copy: dark pixels are the shape.
                inShape = (GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3 < 128;
            } else {
                inShape = p != face && p != ::GetSysColor(COLOR_BTNFACE)
                    && p != ::GetSysColor(COLOR_BTNHIGHLIGHT);
            }
            shape[static_cast<size_t>(y * s.iconWidth + x)] = inShape;
        }
    // The bitmap is destroyed before the context, and must not be selected then.
    image.SelectObject(old);

    dc->FillSolidRect(at.x, at.y, s.iconWidth, s.iconHeight, background);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF darker = ::GetSysColor(COLOR_BTNSHADOW);
    // The highlight lies one pixel right and down, clipped to the icon. Its pass comes first, so
    // the shadow wins where both fall: a lone pixel at (3, 3) leaves shadow there and highlight at
    // (4, 4).
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < s.iconHeight; ++y)
            for (int x = 0; x < s.iconWidth; ++x)
                if (shape[static_cast<size_t>(y * s.iconWidth + x)]) {
                    if (pass == 0) {
                        if (x + 1 < s.iconWidth && y + 1 < s.iconHeight)
                            dc->SetPixel(at.x + x + 1, at.y + y + 1, highlight);
                    } else {
                        dc->SetPixel(at.x + x, at.y + y, darker);
                    }
                }
}

// The id must fit in 16 bits, as MAKEINTRESOURCE carries it in a WORD; a larger one would be cut
// down to another resource's id.
int COwnerMenu::loadItemImage(int imageId, UINT commandId)
{
    if (imageId < 0 || imageId > 0xFFFF)
        return -1;
    const LPCSTR name = MAKEINTRESOURCEA(static_cast<WORD>(imageId));
    HMODULE module = AfxGetResourceHandle();
    const std::vector<BYTE> dib = platform::afx::bitmapResourceBits(
        module, ::FindResourceA(module, name, platform::afx::bitmapResourceType()));
    if (dib.empty())
        return -1;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    // A biClrUsed of 0 stands for the full palette of the bit depth: a 4-bit image counts as 16
    // colours, while a 24-bit one stays at 0.
    DWORD colours = header.biClrUsed;
    if (colours == 0)
        colours = header.biBitCount == 1 ? 2 : header.biBitCount == 4 ? 16 : header.biBitCount == 8 ? 256 : 0;

    CBitmap bitmap;
    if (colours == 16) {
        if (!bitmap.LoadMappedBitmap(static_cast<UINT>(imageId)))
            return -1;
    } else {
        if (!bitmap.LoadBitmap(static_cast<UINT>(imageId)))
            return -1;
        // Its silver is the button face of this desktop.
        PixelCopy copy(bitmap);
        if (copy.valid()) {
            const COLORREF silver = copy.stored(RGB(192, 192, 192));
            for (int y = 0; y < copy.height(); ++y)
                for (int x = 0; x < copy.width(); ++x)
                    if (copy.get(x, y) == silver)
                        copy.set(x, y, ::GetSysColor(COLOR_BTNFACE));
            // Attach does not free a handle already held, so the loaded bitmap is deleted first;
            // release() keeps `copy` from deleting the new one.
            bitmap.DeleteObject();
            bitmap.Attach(copy.release());
        }
        GetSettings().disabledImage = 1;
    }
    const COLORREF mask = m_bUseImageBackground ? m_crImageBackground : ::GetSysColor(COLOR_BTNFACE);
    const Settings& s = GetSettings();
    CImageList images;
    // Pixels of the mask colour become transparent. A bitmap wider than one icon is cut into
    // several images, and the first is shared.
    if (!images.Create(s.iconWidth, s.iconHeight, ILC_MASK | ILC_COLORDDB, 1, 1)
        || images.Add(&bitmap, mask) < 0)
        return -1;
    return AddSharedImage(images, 0, commandId);
}
