/*
 * Creates, copies, describes and destroys icons and cursors, which share one handle table, and
 * draws icons, bitmaps, text and callback output in normal, disabled or monochrome states. An icon
 * owns a mask surface and may own a colour one; without colour, its mask is twice the icon's
 * height, with the AND half above the XOR half. Icons in the normal state are drawn by blitting
 * the mask and then the image. Icons in other states, and bitmaps, are first sampled into a
 * StateImage and painted from there. Text and callbacks draw through the DC itself, between SaveDC
 * and RestoreDC.
 */
#include "Blit.h"
#include "TextRender.h"

#include <cstring>

using namespace platform::gdi;

namespace {

std::shared_ptr<Surface> copySurface(const Surface& s)
{
    auto copy = std::make_shared<Surface>(s.width(), s.height(), s.bitsPerPixel(), s.topDown());
    // One block copy is enough because the new surface was made with the same size, depth and row
    // order; palette, colour masks and the monochrome flag are carried over separately.
    std::memcpy(copy->bits(), s.bits(), s.byteSize());
    copy->palette() = s.palette();
    copy->setMasks(s.masks()[0], s.masks()[1], s.masks()[2]);
    copy->setMonochrome(s.monochrome());
    return copy;
}

// A colour surface becomes a 32-bit device bitmap, a mask a monochrome one.
std::shared_ptr<Surface> asDeviceBitmap(const Surface& s, bool mono)
{
    auto result = std::make_shared<Surface>(s.width(), s.height(), mono ? 1 : 32, true);
    result->setMonochrome(mono);
    // Goes pixel by pixel because the source may differ in depth and row order from the result.
    // For a mask, any nonzero pixel counts as set.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            result->setPixel(x, y, mono ? (s.pixel(x, y) ? 0xFFFFFF : 0) : s.pixel(x, y));
    return result;
}

HICON addIcon(std::shared_ptr<Icon> icon)
{
    return handleOf<HICON>(iconTable().add(std::move(icon)));
}

int iconWidth(const Icon& icon)
{
    return icon.mask->width();
}
int iconHeight(const Icon& icon)
{
    // A mask without colour stacks two images, so a 32 x 64 mask is a 32 x 32 icon.
    return icon.color ? icon.mask->height() : icon.mask->height() / 2;
}

// Blits part of a surface with an explicit monochrome mapping (black text, white background).
void blitSurface(
    DeviceContext& dc, int x, int y, int w, int h, const Surface& src, int sy, int sh, uint8_t rop)
{
    BlitRequest q;
    q.dst = &dc;
    // Both corners are mapped and then subtracted, so the blit's size follows the DC's mapping as
    // well as its position.
    const POINT d0 = dc.toSurface(x, y);
    const POINT d1 = dc.toSurface(x + w, y + h);
    q.dx = d0.x;
    q.dy = d0.y;
    q.dw = d1.x - d0.x;
    q.dh = d1.y - d0.y;
    q.src = &src;
    q.sx = 0;
    q.sy = sy;
    q.sw = src.width();
    q.sh = sh;
    q.rop = rop;
    q.stretchMode = COLORONCOLOR;
    // With black for 0 and white for 1, a mask works as all-clear or all-set bits in the AND and
    // XOR blits, whatever the DC's text and background colours are.
    if (src.monochrome() && !dc.isMonochrome()) {
        q.monoToColor = true;
        q.monoZero = 0;
        q.monoOne = 0xFFFFFF;
    }
    runBlit(q);
}

// An image to draw in a state: its colours and which of its pixels are ink.
struct StateImage {
    std::shared_ptr<Surface> pixels; // 32 bits
    // Both flag lists run row by row: pixel (x, y) is at y * width + x.
    std::vector<bool> opaque;
    std::vector<bool> ink;
};

StateImage imageOfIcon(const Icon& icon, int w, int h)
{
    StateImage img;
    img.pixels = std::make_shared<Surface>(w, h, 32, true);
    img.opaque.assign(static_cast<size_t>(w) * static_cast<size_t>(h), false);
    img.ink = img.opaque;
    const int iw = iconWidth(icon);
    const int ih = iconHeight(icon);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Nearest lower source pixel: drawing a 32-wide icon 16 wide, x = 5 reads column 10.
            // As x stays below w, the result stays below iw; the 64-bit product cannot overflow.
            const int sx = static_cast<int>(static_cast<int64_t>(x) * iw / w);
            const int sy = static_cast<int>(static_cast<int64_t>(y) * ih / h);
            const bool transparent = icon.mask->pixel(sx, sy) != 0;
            // Without a colour surface the image is the mask's lower half, ih rows further down.
            uint32_t c = icon.color ? icon.color->pixel(sx, sy) : icon.mask->pixel(sx, sy + ih);
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            img.opaque[i] = !transparent;
            img.pixels->setPixel(x, y, c);
            // Weighted brightness from 0 to 255, where anything under 192 is ink. Pure red gives
            // 255 * 30 / 100 = 76 and is ink; yellow gives 226 and is not, and grey 0xC0C0C0 gives
            // exactly 192 and is not either.
            const uint32_t luma = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
            img.ink[i] = !transparent && luma < 192;
        }
    return img;
}

void paintMask(DeviceContext& dc, int x, int y, int w, int h, const std::vector<bool>& mask, uint32_t color)
{
    std::vector<std::vector<Span>> rows(static_cast<size_t>(h));
    // Only the origin goes through the mapping; from there each mask entry covers one surface
    // pixel. Spans exclude their right end, hence the + 1.
    const POINT o = dc.toSurface(x, y);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (mask[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)])
                rows[static_cast<size_t>(yy)].push_back({o.x + xx, o.x + xx + 1});
    paintRegion(dc, Region::fromRows(o.y, rows), solidPaint(color), R2_COPYPEN);
}

void drawStateImage(DeviceContext& dc, HBRUSH hbrush, int x, int y, const StateImage& img, UINT flags)
{
    const int w = img.pixels->width();
    const int h = img.pixels->height();
    // Mono is tested first, so it wins when both state flags are set. Every opaque pixel gets one
    // colour: the brush's, or the DC's text colour when there is no such brush.
    if (flags & DSS_MONO) {
        auto brush = findBrush(hbrush);
        const uint32_t color
            = brush ? toPixel(plainColor(brush->color)) : toPixel(plainColor(dc.state.textColor));
        paintMask(dc, x, y, w, h, img.opaque, color);
        return;
    }
    if (flags & DSS_DISABLED) {
        // Embossed: the dark parts in the highlight colour one pixel down and right, then in the shadow
        // colour.
        paintMask(dc, x + 1, y + 1, w, h, img.ink, toPixel(GetSysColor(COLOR_3DHILIGHT)));
        // Must come second: where the two copies overlap, the shadow has to cover the highlight.
        paintMask(dc, x, y, w, h, img.ink, toPixel(GetSysColor(COLOR_3DSHADOW)));
        return;
    }
    const POINT o = dc.toSurface(x, y);
    // Pixels are written straight to the surface below, so the clip has to be tested here for each
    // one.
    const Region clip = dc.effectiveClip();
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            if (img.opaque[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)]
                && clip.contains(o.x + xx, o.y + yy))
                dc.surface->setPixel(o.x + xx, o.y + yy, img.pixels->pixel(xx, yy));
}

} // namespace

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info)
        return nullptr;
    auto mask = findBitmap(info->hbmMask);
    auto color = info->hbmColor ? findBitmap(info->hbmColor) : nullptr;
    // A colour handle that names no bitmap is an error, not a request for a monochrome icon.
    if (!mask || (info->hbmColor && !color))
        return nullptr;
    auto icon = std::make_shared<Icon>();
    // The icon gets surfaces of its own, so later changes to the caller's bitmaps do not reach it.
    icon->mask = asDeviceBitmap(*mask->surface, true);
    if (color) {
        icon->color = asDeviceBitmap(*color->surface, false);
        if (icon->color->width() != icon->mask->width() || icon->color->height() != icon->mask->height())
            return nullptr;
    } else if (icon->mask->height() % 2 != 0) {
        // An odd height cannot be split into an AND half and an XOR half.
        return nullptr;
    }
    icon->isIcon = info->fIcon != 0;
    // An icon's hotspot is its centre, (16, 16) for 32 x 32, and the caller's values are ignored;
    // a cursor keeps the ones given.
    if (icon->isIcon)
        icon->hotspot = {iconWidth(*icon) / 2, iconHeight(*icon) / 2};
    else
        icon->hotspot = {static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return addIcon(icon);
}

namespace platform::gdi {

// The shared flag makes DestroyIcon report success but leave the icon in the table.
HICON CreateSharedIconIndirect(const ICONINFO* info)
{
    HICON h = CreateIconIndirect(info);
    if (auto icon = findIcon(h))
        icon->shared = true;
    return h;
}

} // namespace platform::gdi

BOOL GetIconInfo(HICON hicon, ICONINFO* info)
{
    auto icon = findIcon(hicon);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
    // The caller receives new bitmaps, to be deleted by the caller; drawing on them leaves the
    // icon unchanged. A null hbmColor means that hbmMask holds both halves.
    info->hbmMask = addBitmap(copySurface(*icon->mask), false);
    info->hbmColor = icon->color ? addBitmap(copySurface(*icon->color), false) : nullptr;
    return TRUE;
}

HICON CopyIcon(HICON hicon)
{
    auto icon = findIcon(hicon);
    if (!icon)
        return nullptr;
    // Copying the Icon copies only its pointers to the surfaces, so each surface is then
    // duplicated.
    auto copy = std::make_shared<Icon>(*icon);
    copy->mask = copySurface(*icon->mask);
    if (icon->color)
        copy->color = copySurface(*icon->color);
    // A copy of a shared icon is an ordinary one that DestroyIcon removes.
    copy->shared = false;
    return addIcon(copy);
}

BOOL DestroyIcon(HICON hicon)
{
    auto icon = findIcon(hicon);
    if (!icon)
        return FALSE;
    // Shared system icons and cursors stay: destroying one is harmless.
    if (!icon->shared)
        iconTable().remove(valueOf(hicon));
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return DestroyIcon(cursor);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON hicon, int width, int height, UINT, HBRUSH, UINT flags)
{
    auto dc = findDC(hdc);
    auto icon = findIcon(hicon);
    if (!dc || !icon)
        return FALSE;
    // Zero means the system's size with DI_DEFAULTSIZE, otherwise the icon's own; each dimension
    // is settled separately.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->isIcon ? SM_CXICON : SM_CXCURSOR)
                                         : iconWidth(*icon);
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(icon->isIcon ? SM_CYICON : SM_CYCURSOR)
                                          : iconHeight(*icon);
    // Flags that name neither part draw both.
    if ((flags & DI_NORMAL) == 0)
        flags |= DI_NORMAL;
    const int ih = iconHeight(*icon);
    const bool mask = flags & DI_MASK;
    const bool image = flags & DI_IMAGE;
    // The AND comes first: mask 0 blackens the target and mask 1 keeps it. The XOR then puts the
    // image on the black, and where the mask is 1, a black image pixel leaves the target alone and
    // a white one inverts it.
    if (mask)
        blitSurface(*dc, x, y, width, height, *icon->mask, 0, ih, 0x88 /* SRCAND */);
    if (image) {
        // Without the mask step there is no blackened area to XOR into, so the image is copied as
        // an opaque block.
        const uint8_t rop = mask ? 0x66 /* SRCINVERT */ : 0xCC /* SRCCOPY */;
        if (icon->color)
            blitSurface(*dc, x, y, width, height, *icon->color, 0, ih, rop);
        else
            blitSurface(*dc, x, y, width, height, *icon->mask, ih, ih, rop);
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx,
    int cy, UINT flags)
{
    auto dc = findDC(hdc);
    if (!dc)
        return FALSE;
    const UINT type = flags & 0x000F;
    const UINT state = flags & 0x7FF0;
    if (type == DST_ICON) {
        auto icon = findIcon(handleOf<HICON>(static_cast<uintptr_t>(data)));
        if (!icon)
            return FALSE;
        const int w = cx > 0 ? cx : iconWidth(*icon);
        const int h = cy > 0 ? cy : iconHeight(*icon);
        if ((state & (DSS_MONO | DSS_DISABLED)) == 0)
            return DrawIconEx(
                hdc, x, y, handleOf<HICON>(static_cast<uintptr_t>(data)), w, h, 0, nullptr, DI_NORMAL);
        drawStateImage(*dc, brush, x, y, imageOfIcon(*icon, w, h), state);
        return TRUE;
    }
    if (type == DST_BITMAP) {
        auto bitmap = findBitmap(handleOf<HBITMAP>(static_cast<uintptr_t>(data)));
        if (!bitmap)
            return FALSE;
        const Surface& s = *bitmap->surface;
        // A bitmap is cropped to the requested size, never stretched, unlike an icon.
        const int w = cx > 0 ? std::min(cx, s.width()) : s.width();
        const int h = cy > 0 ? std::min(cy, s.height()) : s.height();
        StateImage img;
        img.pixels = std::make_shared<Surface>(w, h, 32, true);
        img.opaque.assign(static_cast<size_t>(w) * static_cast<size_t>(h), true);
        img.ink.assign(img.opaque.size(), false);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                // In a monochrome bitmap, set bits take the DC's background colour and clear bits
                // its text colour, so these colours also decide what counts as ink.
                const uint32_t c = s.monochrome()
                    ? (s.pixel(xx, yy) ? toPixel(plainColor(dc->state.bkColor))
                                       : toPixel(plainColor(dc->state.textColor)))
                    : s.pixel(xx, yy);
                img.pixels->setPixel(xx, yy, c);
                const uint32_t luma
                    = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
                img.ink[static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(xx)]
                    = luma < 192;
            }
        // All pixels of a bitmap start opaque; without this, mono would fill the whole rectangle
        // with one colour.
        if (state & DSS_MONO)
            img.opaque = img.ink;
        drawStateImage(*dc, brush, x, y, img, state);
        return TRUE;
    }
    if (type == DST_TEXT || type == DST_PREFIXTEXT) {
        const auto* text = reinterpret_cast<const char*>(data);
        if (!text)
            return FALSE;
        // A zero count becomes -1, which tells DrawTextA to read up to the terminating null.
        const int length = wdata ? static_cast<int>(wdata) : -1;
        UINT format = DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0);
        if (state & DSS_HIDEPREFIX)
            format |= DT_HIDEPREFIX;
        const int saved = SaveDC(hdc);
        SetBkMode(hdc, TRANSPARENT);
        RECT r{x, y, x + (cx > 0 ? cx : 10000), y + (cy > 0 ? cy : 10000)};
        if (state & DSS_DISABLED) {
            SetTextColor(hdc, GetSysColor(COLOR_3DHILIGHT));
            // The highlight copy is drawn one unit down and right, and the shadow copy from the
            // shared call below then goes over it.
            RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            DrawTextA(hdc, text, length, &shifted, format);
            SetTextColor(hdc, GetSysColor(COLOR_3DSHADOW));
        } else if (state & DSS_MONO) {
            if (auto b = findBrush(brush))
                SetTextColor(hdc, b->color);
        }
        DrawTextA(hdc, text, length, &r, format);
        RestoreDC(hdc, saved);
        return TRUE;
    }
    if (type == DST_COMPLEX && proc) {
        // The callback draws at (0, 0); states other than normal are not drawn differently.
        const int saved = SaveDC(hdc);
        OffsetViewportOrgEx(hdc, x, y, nullptr);
        // The result is held so that the DC is restored before returning, undoing the moved origin
        // and whatever saved state the callback changed.
        const BOOL result = proc(hdc, data, wdata, cx, cy);
        RestoreDC(hdc, saved);
        return result;
    }
    return FALSE;
}
