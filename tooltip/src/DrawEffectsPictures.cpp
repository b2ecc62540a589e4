// Image effects, shadows, and bitmaps, icons and strip frames drawn with masks and shadows.
#include "tooltip/DrawEffects.h"

#include "EffectSurfaces.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

using tooltip::pictureSizeAllowed;
using tooltip::PixelSection;
using tooltip::SelectedBitmap;

namespace {

// A COLORREF in the order of a 32-bit DIB pixel (red and blue swapped).
uint32_t toPixel(COLORREF color)
{
    // Example: RGB(255, 128, 0) is stored as 0x000080FF and comes out as 0x00FF8000. The top byte
    // is left at zero, so the result can be compared with a pixel whose alpha byte has been masked
    // off.
    return static_cast<uint32_t>(GetBValue(color)) | (static_cast<uint32_t>(GetGValue(color)) << 8)
        | (static_cast<uint32_t>(GetRValue(color)) << 16);
}

// A compatible bitmap of width × height holding the bitmap, copied or stretched.
HBITMAP copyBitmap(HDC reference, HBITMAP bitmap, int width, int height)
{
    // A null handle, or one GetObject cannot read, gives a size of 0 × 0 and ends here, before
    // anything is allocated.
    const SIZE size = CDrawEffects::GetSizeOfBitmap(bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    HBITMAP copy = CreateCompatibleBitmap(reference, width, height);
    if (!copy)
        return nullptr;
    SelectedBitmap from(reference, bitmap);
    SelectedBitmap to(reference, copy);
    if (!from.ok() || !to.ok()) {
        DeleteObject(copy);
        return nullptr;
    }
    if (size.cx == width && size.cy == height)
        BitBlt(to.dc(), 0, 0, width, height, from.dc(), 0, 0, SRCCOPY);
    else
        StretchBlt(to.dc(), 0, 0, width, height, from.dc(), 0, 0, size.cx, size.cy, SRCCOPY);
    // The copy is still selected at this point; the destructors of from and to put the old bitmaps
    // back before the caller can select it elsewhere. The caller deletes it.
    return copy;
}

// A position moved by an offset, held within int.
int shifted(int position, int offset)
{
    // The sum is made in 64 bits because a signed int overflow is undefined: INT_MAX moved by 10
    // stays INT_MAX.
    return static_cast<int>(std::clamp<int64_t>(int64_t{position} + offset, INT_MIN, INT_MAX));
}

} // namespace

// Works the size out from the hotspot, which GetIconInfo reports at the centre of an icon: a
// hotspot of 16, 16 gives 32 × 32. A null icon or a failed query gives 0 × 0.
SIZE CDrawEffects::GetSizeOfIcon(HICON icon)
{
    SIZE size{};
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return size;
    size.cx = static_cast<LONG>(2 * info.xHotspot);
    size.cy = static_cast<LONG>(2 * info.yHotspot);
    // GetIconInfo makes new bitmaps for each call and leaves them to the caller, so both must be
    // deleted even though only the hotspot was wanted.
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return size;
}

SIZE CDrawEffects::GetSizeOfBitmap(HBITMAP bitmap)
{
    SIZE size{};
    BITMAP bm{};
    if (bitmap && GetObject(bitmap, sizeof bm, &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

// Scales the mask and the colour bitmap separately and builds a new icon from the two. The caller
// owns the result and must call DestroyIcon; the icon passed in is left as it was.
HICON CDrawEffects::StretchIcon(HICON icon, int width, int height)
{
    if (!icon || !pictureSizeAllowed(width, height))
        return nullptr;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return nullptr;
    gdiscope::Object<HBITMAP> oldMask{info.hbmMask};
    gdiscope::Object<HBITMAP> oldColor{info.hbmColor};
    const int fromWidth = static_cast<int>(2 * info.xHotspot);
    const int fromHeight = static_cast<int>(2 * info.yHotspot);

    // The screen serves as the reference because a fresh memory context holds a 1 × 1 monochrome
    // bitmap, and a bitmap made compatible with that would lose its colours.
    const gdiscope::ScreenDC screenDC;
    HDC screen = screenDC.get();
    gdiscope::Object<HBITMAP> newColor{
        info.hbmColor ? CreateCompatibleBitmap(screen, width, height) : nullptr};
    gdiscope::Object<HBITMAP> newMask{CreateBitmap(width, height, 1, 1, nullptr)};
    // Both selections end with each call, so the new bitmaps are free of any context by the time
    // CreateIconIndirect reads them.
    auto stretch = [&](HBITMAP from, HBITMAP to) {
        SelectedBitmap source(screen, from);
        SelectedBitmap target(screen, to);
        if (source.ok() && target.ok())
            StretchBlt(target.dc(), 0, 0, width, height, source.dc(), 0, 0, fromWidth, fromHeight, SRCCOPY);
    };
    if (info.hbmColor && newColor.get())
        stretch(info.hbmColor, newColor.get());
    if (info.hbmMask && newMask.get())
        stretch(info.hbmMask, newMask.get());

    ICONINFO made{};
    made.fIcon = info.fIcon;
    // For an icon the system puts the hotspot at the centre by itself; these values count when
    // fIcon is false.
    made.xHotspot = static_cast<DWORD>(width / 2);
    made.yHotspot = static_cast<DWORD>(height / 2);
    made.hbmMask = newMask.get();
    made.hbmColor = newColor.get();
    // CreateIconIndirect copies both bitmaps, so the scoped owners can still free theirs on
    // return.
    return made.hbmMask ? CreateIconIndirect(&made) : nullptr;
}

// Copies the bitmap 1:1 into a 32-bit section and rewrites each pixel, so the bitmap should
// already measure width × height. Pixels that match the mask colour become black, the others pass
// through the effects in a fixed order, and inversion comes last for both kinds. The caller owns
// the returned bitmap; null means a failure.
HBITMAP CDrawEffects::CreateImageEffect(
    HBITMAP bitmap, int width, int height, int flags, bool useMask, COLORREF maskColor, COLORREF newColor)
{
    if (!bitmap)
        return nullptr;
    PixelSection section(width, height);
    if (!section.ok())
        return nullptr;
    {
        SelectedBitmap source(nullptr, bitmap);
        if (!source.ok())
            return nullptr;
        // A monochrome source, such as an icon mask, is expanded here with the default colours of
        // the section's context: 0 bits become black and 1 bits white.
        BitBlt(section.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCCOPY);
    }
    const uint32_t mask = toPixel(maskColor);
    const uint32_t recolour = toPixel(newColor);
    uint32_t* pixels = section.bits();
    for (size_t i = 0, n = section.count(); i < n; ++i) {
        const uint32_t p = pixels[i];
        // One pixel with a non-zero top byte is enough. The flag is only ever raised here, so the
        // drawing methods clear it before their first call and read it after the last.
        if (p >> 24)
            m_sourceHasAlpha = true;
        uint32_t result = 0;
        // The comparison uses the source pixel, before any effect, and leaves out the alpha byte.
        if (!useMask || (p & 0x00FFFFFFu) != mask) {
            result = p;
            if (flags & 1)
                result = GetGrayColor(result);
            if (flags & 2)
                result = DarkenColor(result, 0.75);
            if (flags & 4)
                result = LightenColor(result, 0.25);
            // Replaces whatever grey, darken and lighten produced, so these have no visible effect
            // together with 8.
            if (flags & 8)
                result = recolour;
        }
        // Masked pixels are inverted too. With flags 8 + 32768 and white as the new colour, a kept
        // pixel goes to white and then black, while a masked one goes from black to white: the AND
        // mask that DrawImage needs.
        if (flags & 32768)
            result = InvertColor(result);
        pixels[i] = (result & 0x00FFFFFFu) | (p & 0xFF000000u);
    }
    return section.detach();
}

// Reads back what is already on dst, darkens it by the mask and writes it back. The blue byte of
// the mask is the factor: 255 passes 1.0 to DarkenColor and 0 passes 0.0. With gradient the mask
// is first blurred by a box of depthX × depthY.
void CDrawEffects::DrawShadow(
    HDC dst, int x, int y, int width, int height, HBITMAP mask, bool gradient, int depthX, int depthY)
{
    if (!mask)
        return;
    PixelSection shade(width, height);
    PixelSection area(width, height);
    if (!shade.ok() || !area.ok())
        return;
    // A window wider than the picture reads nothing but the white outside it.
    depthX = std::clamp(depthX, 1, 2 * width + 1);
    // The lower limit of 1 keeps the blur window, and with it the divisor below, above zero.
    depthY = std::clamp(depthY, 1, 2 * height + 1);
    {
        SelectedBitmap source(nullptr, mask);
        if (!source.ok())
            return;
        // An odd depth gives the window a centre pixel: 4 becomes 5, which reaches two pixels to
        // each side. The upper limits are odd already, so this cannot pass them.
        if (gradient) {
            depthX |= 1;
            depthY |= 1;
            std::fill(shade.bits(), shade.bits() + shade.count(), 0x00FFFFFFu);
            const SIZE size = GetSizeOfBitmap(mask);
            // The mask is shrunk and inset to leave the blur room to fade out. With width 20 and
            // depthX 5 it covers 15 columns from column 2, leaving 2 free on the left and 3 on the
            // right. If the depth uses up the picture, the section stays white and each factor
            // comes out as 1.0.
            if (width - depthX > 0 && height - depthY > 0)
                StretchBlt(shade.dc(), depthX / 2, depthY / 2, width - depthX, height - depthY, source.dc(),
                    0, 0, size.cx, size.cy, SRCCOPY);
        } else {
            BitBlt(shade.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCCOPY);
        }
    }
    BitBlt(area.dc(), 0, 0, width, height, dst, x, y, SRCCOPY);

    if (!gradient) {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                area.at(col, row) = DarkenColor(area.at(col, row), (shade.at(col, row) & 0xFF) / 255.0);
    } else {
        // Sums of the blue bytes over depthX columns, then over depthY rows of those sums; what
        // lies outside the mask counts as white.
        const int rx = depthX / 2;
        const int ry = depthY / 2;
        const size_t w = static_cast<size_t>(width);
        std::vector<int64_t> rows(w * static_cast<size_t>(height));
        // prefix[k] is the sum of the first k pixels of a row, so the sum from a to b is prefix[b
        // + 1] - prefix[a]. The cost per pixel therefore does not grow with the depth.
        std::vector<int64_t> prefix(w + 1);
        for (int row = 0; row < height; ++row) {
            prefix[0] = 0;
            for (int col = 0; col < width; ++col)
                prefix[static_cast<size_t>(col) + 1]
                    = prefix[static_cast<size_t>(col)] + (shade.at(col, row) & 0xFF);
            for (int col = 0; col < width; ++col) {
                const int from = col - rx;
                const int to = col + rx; // inclusive
                const int inFrom = std::max(from, 0);
                const int inTo = std::min(to, width - 1);
                // With depthX 5, column 0 has the window -2 to 2, of which three columns are
                // inside; the two outside add 2 × 255 = 510.
                const int64_t outside = int64_t{depthX} - (inTo - inFrom + 1);
                rows[static_cast<size_t>(row) * w + static_cast<size_t>(col)]
                    = prefix[static_cast<size_t>(inTo) + 1] - prefix[static_cast<size_t>(inFrom)]
                    + 255 * outside;
            }
        }
        std::vector<int64_t> column(static_cast<size_t>(height) + 1);
        // The largest sum possible, reached when the whole window is white, so the factor stays
        // between 0 and 1.
        const double window = static_cast<double>(depthX) * depthY * 255.0;
        for (int col = 0; col < width; ++col) {
            column[0] = 0;
            for (int row = 0; row < height; ++row)
                column[static_cast<size_t>(row) + 1] = column[static_cast<size_t>(row)]
                    + rows[static_cast<size_t>(row) * w + static_cast<size_t>(col)];
            for (int row = 0; row < height; ++row) {
                const int inFrom = std::max(row - ry, 0);
                const int inTo = std::min(row + ry, height - 1);
                // A row outside the picture stands for depthX white pixels, hence 255 * depthX for
                // each.
                const int64_t outside = int64_t{depthY} - (inTo - inFrom + 1);
                const int64_t sum = column[static_cast<size_t>(inTo) + 1]
                    - column[static_cast<size_t>(inFrom)] + int64_t{255} * depthX * outside;
                area.at(col, row) = DarkenColor(area.at(col, row), static_cast<double>(sum) / window);
            }
        }
    }
    BitBlt(dst, x, y, width, height, area.dc(), 0, 0, SRCCOPY);
}

// Without alpha this takes two steps: the AND with the mask blackens the picture's shape on dst
// and keeps the rest, then the OR fills the shape in. It relies on the picture being black
// wherever the mask is white, which CreateImageEffect provides.
void CDrawEffects::DrawImage(
    HDC dst, int x, int y, int width, int height, HBITMAP image, HBITMAP transparency)
{
    SelectedBitmap picture(nullptr, image);
    if (!picture.ok())
        return;
    // Set by the CreateImageEffect calls made beforehand. The alpha of the picture then decides
    // what shows, and the mask is not used.
    if (m_sourceHasAlpha) {
        AlphaChannelBitBlt(dst, x, y, width, height, picture.dc(), 0, 0);
        return;
    }
    SelectedBitmap cut(nullptr, transparency);
    // Checked before the first BitBlt, since an OR without the AND would mix the picture with the
    // background.
    if (!cut.ok())
        return;
    BitBlt(dst, x, y, width, height, cut.dc(), 0, 0, SRCAND);
    BitBlt(dst, x, y, width, height, picture.dc(), 0, 0, SRCPAINT);
}

void CDrawEffects::DrawBitmap(HDC dst, int x, int y, int width, int height, HBITMAP bitmap, bool useMask,
    COLORREF maskColor, int flags, bool shadow, int dx, int dy, int depthX, int depthY, COLORREF color)
{
    // Must come before the CreateImageEffect calls, or the alpha of an earlier picture would
    // choose the route for this one.
    m_sourceHasAlpha = false;
    if (!bitmap || !pictureSizeAllowed(width, height))
        return;
    // Scaling comes first, so the mask and the image are both made from the same pixels at the
    // final size and match exactly.
    gdiscope::Object<HBITMAP> copy{copyBitmap(dst, bitmap, width, height)};
    if (!copy.get())
        return;
    auto* copied = copy.get();
    gdiscope::Object<HBITMAP> transparency{
        CreateImageEffect(copied, width, height, 8 + 32768, useMask, maskColor, RGB(255, 255, 255))};
    gdiscope::Object<HBITMAP> image{
        CreateImageEffect(copied, width, height, flags, useMask, maskColor, color)};
    if (!transparency.get() || !image.get())
        return;
    if (shadow) {
        // 512 selects the blurred shadow and 256 the hard one. With neither, the shadow is the
        // picture itself drawn at the offset.
        if (flags & (256 | 512)) {
            // The colour goes in inverted because 32768 inverts it back. DrawShadow reads the blue
            // byte alone, so RGB(128, 128, 128) gives a factor of about 0.5.
            gdiscope::Object<HBITMAP> shadowMask{
                CreateImageEffect(copied, width, height, 8 + 32768, useMask, maskColor, InvertColor(color))};
            if (shadowMask.get())
                DrawShadow(dst, shifted(x, dx), shifted(y, dy), width, height, shadowMask.get(),
                    (flags & 512) != 0, depthX, depthY);
        } else {
            DrawImage(dst, shifted(x, dx), shifted(y, dy), width, height, image.get(), transparency.get());
        }
    }
    // Drawn last so that it covers the part of the shadow beneath it.
    DrawImage(dst, x, y, width, height, image.get(), transparency.get());
}

void CDrawEffects::DrawIcon(HDC dst, int x, int y, int width, int height, HICON icon, int flags, bool shadow,
    int dx, int dy, int depthX, int depthY, COLORREF color)
{
    m_sourceHasAlpha = false;
    if (!icon || !pictureSizeAllowed(width, height))
        return;
    const SIZE natural = GetSizeOfIcon(icon);
    // Either branch yields a new icon, so the DestroyIcon calls below never touch the caller's
    // handle.
    HICON sized
        = natural.cx == width && natural.cy == height ? CopyIcon(icon) : StretchIcon(icon, width, height);
    if (!sized)
        return;
    ICONINFO info{};
    if (!GetIconInfo(sized, &info)) {
        DestroyIcon(sized);
        return;
    }
    gdiscope::Object<HBITMAP> maskBitmap{info.hbmMask};
    gdiscope::Object<HBITMAP> colorBitmap{info.hbmColor};
    gdiscope::Object<HBITMAP> image;
    // The mask bitmap is the source when just the silhouette is wanted or there is no colour
    // bitmap; its white part is see-through. In the colour bitmap black is named as the mask
    // colour, so that lightening cannot tint the see-through area, which has to stay black for the
    // OR.
    if ((flags & 8) || !info.hbmColor)
        image.reset(CreateImageEffect(info.hbmMask, width, height, flags, true, RGB(255, 255, 255), color));
    else
        image.reset(CreateImageEffect(info.hbmColor, width, height, flags, true, RGB(0, 0, 0), color));
    if (image.get() && info.hbmMask) {
        if (shadow && (flags & (256 | 512))) {
            gdiscope::Object<HBITMAP> shadowMask{
                CreateImageEffect(info.hbmMask, width, height, 8 + 32768, false, 0, InvertColor(color))};
            if (shadowMask.get())
                DrawShadow(dst, shifted(x, dx), shifted(y, dy), width, height, shadowMask.get(),
                    (flags & 512) != 0, depthX, depthY);
        }
        SelectedBitmap picture(nullptr, image.get());
        if (picture.ok()) {
            if (m_sourceHasAlpha) {
                AlphaChannelBitBlt(dst, x, y, width, height, picture.dc(), 0, 0);
            } else {
                SelectedBitmap cut(nullptr, info.hbmMask);
                // Blitting a monochrome bitmap to a colour context paints its 0 bits in the text
                // colour of the target. That has to be black for the AND to clear the icon's
                // shape; the old colour is put back afterwards.
                const COLORREF oldText = SetTextColor(dst, RGB(0, 0, 0));
                if (cut.ok())
                    BitBlt(dst, x, y, width, height, cut.dc(), 0, 0, SRCAND);
                BitBlt(dst, x, y, width, height, picture.dc(), 0, 0, SRCPAINT);
                SetTextColor(dst, oldText);
            }
        }
    }
    DestroyIcon(sized);
}

// Cuts one frame out of the strip, counting from left to right and then down, and passes it to
// DrawBitmap, which scales it to width × height and adds the effects.
void CDrawEffects::DrawImageList(HDC dst, int x, int y, int width, int height, HBITMAP strip, int index,
    int frameWidth, int frameHeight, bool useMask, COLORREF maskColor, int flags, bool shadow, int dx, int dy,
    int depthX, int depthY, COLORREF color)
{
    // Frame sizes below 1 must be refused before the divisions below.
    if (!strip || frameWidth < 1 || frameHeight < 1 || index < 0
        || !pictureSizeAllowed(frameWidth, frameHeight))
        return;
    const SIZE size = GetSizeOfBitmap(strip);
    // Only whole frames count: a strip 100 wide with frames of 32 has three columns, and the last
    // 4 pixels are ignored.
    const int64_t columns = size.cx / frameWidth;
    const int64_t rows = size.cy / frameHeight;
    if (columns == 0 || rows == 0 || index >= columns * rows)
        return;
    // With three columns of 32 × 32 frames, index 5 is column 2 of row 1, at 64, 32.
    const int fx = static_cast<int>((index % columns) * frameWidth);
    const int fy = static_cast<int>((index / columns) * frameHeight);
    gdiscope::Object<HBITMAP> frame{CreateCompatibleBitmap(dst, frameWidth, frameHeight)};
    if (!frame.get())
        return;
    {
        // The scope ends both selections before DrawBitmap runs, because GDI lets a bitmap be
        // selected into one context at a time.
        SelectedBitmap from(dst, strip);
        SelectedBitmap to(dst, frame.get());
        if (!from.ok() || !to.ok())
            return;
        BitBlt(to.dc(), 0, 0, frameWidth, frameHeight, from.dc(), fx, fy, SRCCOPY);
    }
    DrawBitmap(dst, x, y, width, height, frame.get(), useMask, maskColor, flags, shadow, dx, dy, depthX,
        depthY, color);
}
