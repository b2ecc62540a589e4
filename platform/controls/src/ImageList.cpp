/*
 * Stores equally sized images as pixels with a transparency flag for each pixel, and draws them or
 * turns them into icons. The ImageList_ functions look up the handle, read GDI bitmaps into pixels
 * and pass them to the list object. The object's mutex guards the size, the background and the
 * images, and is held only while these are read or changed. Drawing therefore works on a copy
 * taken under the lock, and GDI is called without it. Changing the image size empties the list.
 */
#include "ImageList.h"

#include "HandleTags.h"
#include "platform/HandleTable.h"

#include <algorithm>
#include <utility>

namespace platform::controls {

ImageList::ImageList(int width, int height, UINT flags)
    : m_width(width)
    , m_height(height)
    , m_masked((flags & ILC_MASK) != 0)
{ }

int ImageList::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_images.size());
}

// Reads both under one lock, so a resize on another thread can't leave a width and height that
// don't belong together.
void ImageList::size(int& width, int& height) const
{
    std::lock_guard lock(m_mutex);
    width = m_width;
    height = m_height;
}

// Copies one image out of a strip of images side by side. It takes no lock itself: add and replace
// call it with the mutex held. The flags must have the source's dimensions, as they are read at
// the same offsets as the pixels.
ImageList::Image ImageList::cut(const Pixels& source, const std::vector<bool>* transparent, int column) const
{
    Image image;
    image.pixels.width = m_width;
    image.pixels.height = m_height;
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    image.transparent.assign(count, false);
    // Whole rows at a time, with no blank laid first where the source covers the image: lists
    // of large thumbnails take their pictures in quick succession.
    const int from = column * m_width;
    // Limits the copy to what the source has. A source 20 wide for a 32 wide image gives 20 pixels
    // a row, and the remaining 12 stay zero.
    const int across = std::clamp(source.width - from, 0, m_width);
    const int down = std::min(m_height, source.height);
    const bool covered = across == m_width && down == m_height;
    // Where the source covers the image, the rows are appended to reserved storage; otherwise the
    // image is zeroed first and the rows are written over it.
    if (covered)
        image.pixels.data.reserve(count);
    else
        image.pixels.data.assign(count, 0);
    for (int y = 0; y < down; ++y) {
        const auto in = static_cast<std::ptrdiff_t>(
            static_cast<size_t>(y) * static_cast<size_t>(source.width) + static_cast<size_t>(from));
        const auto at = static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(m_width));
        if (covered)
            image.pixels.data.insert(
                image.pixels.data.end(), source.data.begin() + in, source.data.begin() + in + across);
        else
            std::copy_n(source.data.begin() + in, across, image.pixels.data.begin() + at);
        // A list made without ILC_MASK keeps its flags false, whatever mask is given.
        if (m_masked && transparent)
            std::copy_n(transparent->begin() + in, across, image.transparent.begin() + at);
    }
    return image;
}

// Cuts the source into as many whole images as fit and returns the index of the first. A source
// 100 wide with images 32 wide adds three and drops the last 4 columns; one narrower than an image
// is refused with -1.
int ImageList::add(const Pixels& source, const std::vector<bool>* transparent)
{
    std::lock_guard lock(m_mutex);
    if (m_width <= 0 || m_height <= 0 || source.width < m_width)
        return -1;
    const int first = static_cast<int>(m_images.size());
    for (int column = 0; column < source.width / m_width; ++column)
        m_images.push_back(cut(source, transparent, column));
    return first;
}

bool ImageList::replace(int index, const Pixels& source, const std::vector<bool>* transparent)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return false;
    // Only the first image of a wider source is used. A smaller source is accepted here, unlike in
    // add, and leaves the rest blank.
    m_images[static_cast<size_t>(index)] = cut(source, transparent, 0);
    return true;
}

// An index of -1 empties the list. Removing a single image moves the later ones down by one, so
// indices kept by callers change.
bool ImageList::remove(int index)
{
    std::lock_guard lock(m_mutex);
    if (index == -1) {
        m_images.clear();
        return true;
    }
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return false;
    m_images.erase(m_images.begin() + index);
    return true;
}

// Shrinking drops images from the end; growing adds black images without transparent pixels, to be
// filled in by replace.
bool ImageList::setCount(int count)
{
    std::lock_guard lock(m_mutex);
    if (count < 0)
        return false;
    Image blank;
    blank.pixels.width = m_width;
    blank.pixels.height = m_height;
    blank.pixels.data.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    blank.transparent.assign(blank.pixels.data.size(), false);
    m_images.resize(static_cast<size_t>(count), blank);
    return true;
}

void ImageList::resize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    m_width = width;
    m_height = height;
    // The stored images have the old dimensions and are not scaled, so they can't stay; callers
    // have to add them again.
    m_images.clear();
}

COLORREF ImageList::setBackground(COLORREF color)
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_background, color);
}

COLORREF ImageList::background() const
{
    std::lock_guard lock(m_mutex);
    return m_background;
}

// Hands out copies, so the caller can change them and use them after the lock is released.
bool ImageList::image(int index, Pixels& pixels, std::vector<bool>& transparent) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return false;
    pixels = m_images[static_cast<size_t>(index)].pixels;
    transparent = m_images[static_cast<size_t>(index)].transparent;
    return true;
}

// Recolours a copy of the image and then blits it. The mutex must not be held here, since image()
// and background() each take it.
bool ImageList::draw(int index, HDC dc, int x, int y, UINT style) const
{
    Pixels pixels;
    std::vector<bool> transparent;
    if (!image(index, pixels, transparent))
        return false;
    const COLORREF background = this->background();
    // Masked pixels show the destination when the list has no background colour or ILD_TRANSPARENT
    // is given; ILD_IMAGE overrules both.
    const bool seeThrough
        = m_masked && (background == CLR_NONE || (style & ILD_TRANSPARENT)) && !(style & ILD_IMAGE);
    if (style & (ILD_SELECTED | ILD_FOCUS)) {
        // Selected images are blended with the highlight colour: half for selected, a quarter for focus.
        const uint32_t highlight = toPixel(GetSysColor(COLOR_HIGHLIGHT));
        // The highlight gets one part in share. A channel of 100 against a highlight of 200
        // becomes (100 + 200) / 2 = 150 for selected and (300 + 200) / 4 = 125 for focus. With
        // both styles set, selected wins.
        const int share = (style & ILD_SELECTED) ? 2 : 4;
        for (uint32_t& p : pixels.data) {
            uint32_t out = 0;
            // Blends the three colour channels one by one, so no carry runs from one into the
            // next; the top byte comes out as zero.
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t a = (p >> shift) & 0xFF;
                const uint32_t b = (highlight >> shift) & 0xFF;
                out |= ((a * static_cast<uint32_t>(share - 1) + b) / static_cast<uint32_t>(share)) << shift;
            }
            p = out;
        }
    }
    // Done after the blending, so the background is not tinted by the highlight. For see-through
    // drawing masked pixels must be zero, because the OR below would otherwise add their colour to
    // the destination.
    for (size_t i = 0; i < pixels.data.size(); ++i)
        if (m_masked && transparent[i])
            pixels.data[i] = seeThrough ? 0 : toPixel(background == CLR_NONE ? 0 : background);
    HDC source = CreateCompatibleDC(dc);
    HBITMAP colour = makeBitmap(pixels);
    HGDIOBJ oldBitmap = SelectObject(source, colour);
    if (seeThrough) {
        // Where the mask is set the destination stays: AND with the mask, then OR the image.
        HDC maskDC = CreateCompatibleDC(dc);
        HBITMAP mask = makeMask(pixels.width, pixels.height, transparent);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        // A blit from a monochrome bitmap takes its colours from the destination DC: set bits
        // become the background colour and clear bits the text colour. White then keeps the
        // destination under AND, and black clears it for the image.
        const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        BitBlt(dc, x, y, pixels.width, pixels.height, maskDC, 0, 0, SRCAND);
        BitBlt(dc, x, y, pixels.width, pixels.height, source, 0, 0, SRCPAINT);
        SetBkColor(dc, oldBk);
        SetTextColor(dc, oldText);
        // A bitmap can't be deleted properly while it is selected into a DC, so the old one goes
        // back first.
        SelectObject(maskDC, oldMask);
        DeleteObject(mask);
        DeleteDC(maskDC);
    } else {
        BitBlt(dc, x, y, pixels.width, pixels.height, source, 0, 0, SRCCOPY);
    }
    SelectObject(source, oldBitmap);
    DeleteObject(colour);
    DeleteDC(source);
    return true;
}

namespace {

HandleTable<ImageList>& lists()
{
    static HandleTable<ImageList> table(kImageListHandleTag);
    return table;
}

// The shared pointer keeps the list alive for the length of a call, even if another thread
// destroys the handle meanwhile. Callers have to check for null.
std::shared_ptr<ImageList> find(HIMAGELIST list)
{
    return lists().get(reinterpret_cast<uintptr_t>(list));
}

// Any pixel that isn't zero counts as transparent. The result has the mask's own size, which
// callers compare with the image's before using it.
bool readMask(HBITMAP mask, std::vector<bool>& transparent)
{
    Pixels pixels;
    if (!readPixels(mask, pixels))
        return false;
    transparent.resize(pixels.data.size());
    for (size_t i = 0; i < pixels.data.size(); ++i)
        transparent[i] = pixels.data[i] != 0;
    return true;
}

} // namespace

} // namespace platform::controls

using namespace platform::controls;

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    return reinterpret_cast<HIMAGELIST>(lists().add(std::make_shared<ImageList>(width, height, flags)));
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    // Only the table's reference goes; a call still using the list finishes with its own.
    return lists().remove(reinterpret_cast<uintptr_t>(list)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    auto l = find(list);
    return l ? l->count() : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count)
{
    auto l = find(list);
    // A count above the int range turns negative in the cast and is refused by setCount.
    return l && l->setCount(static_cast<int>(count)) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    auto l = find(list);
    Pixels pixels;
    if (!l || !readPixels(image, pixels))
        return -1;
    std::vector<bool> transparent;
    // A mask that can't be read or has another number of pixels is ignored, and the image is then
    // added without transparent pixels.
    const bool hasMask = mask && readMask(mask, transparent) && transparent.size() == pixels.data.size();
    return l->add(pixels, hasMask ? &transparent : nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor)
{
    auto l = find(list);
    Pixels pixels;
    if (!l || !readPixels(image, pixels))
        return -1;
    std::vector<bool> transparent(pixels.data.size());
    // The key colour is brought into the pixel layout once, then compared exactly; a nearly equal
    // colour stays opaque.
    const uint32_t key = toPixel(maskColor);
    for (size_t i = 0; i < pixels.data.size(); ++i)
        transparent[i] = pixels.data[i] == key;
    return l->add(pixels, &transparent);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask)
{
    auto l = find(list);
    Pixels pixels;
    if (!l || !readPixels(image, pixels))
        return FALSE;
    std::vector<bool> transparent;
    const bool hasMask = mask && readMask(mask, transparent) && transparent.size() == pixels.data.size();
    return l->replace(index, pixels, hasMask ? &transparent : nullptr) ? TRUE : FALSE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon)
{
    auto l = find(list);
    ICONINFO info{};
    if (!l || !GetIconInfo(icon, &info))
        return -1;
    Pixels pixels;
    std::vector<bool> transparent;
    bool ok = info.hbmColor && readPixels(info.hbmColor, pixels);
    ok = ok && info.hbmMask && readMask(info.hbmMask, transparent);
    // Such a mask is twice the image's height: for a 32 by 32 icon it has 2048 pixels, of which
    // the first 1024 are the transparency.
    if (ok && transparent.size() > pixels.data.size())
        transparent.resize(pixels.data.size()); // a mask with an XOR half below it
    // GetIconInfo creates both bitmaps for the caller, so they are deleted before the checks below
    // can return.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (!ok || transparent.size() != pixels.data.size())
        return -1;
    // An index of -1 appends the icon; any other must name an existing image.
    if (index == -1)
        return l->add(pixels, &transparent);
    return l->replace(index, pixels, &transparent) ? index : -1;
}

BOOL ImageList_Remove(HIMAGELIST list, int index)
{
    auto l = find(list);
    return l && l->remove(index) ? TRUE : FALSE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    auto l = find(list);
    return l && l->draw(index, dc, x, y, style) ? TRUE : FALSE;
}

BOOL ImageList_DrawEx(
    HIMAGELIST list, int index, HDC dc, int x, int y, int, int, COLORREF, COLORREF, UINT style)
{
    return ImageList_Draw(list, index, dc, x, y, style);
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT)
{
    auto l = find(list);
    Pixels pixels;
    std::vector<bool> transparent;
    if (!l || !l->image(index, pixels, transparent))
        return nullptr;
    // An icon is drawn by masking the screen and then XORing the colour in, so a transparent pixel
    // has to be zero to leave the screen unchanged.
    for (size_t i = 0; i < pixels.data.size(); ++i)
        if (transparent[i])
            pixels.data[i] = 0;
    ICONINFO info;
    info.fIcon = TRUE;
    info.hbmColor = makeBitmap(pixels);
    info.hbmMask = makeMask(pixels.width, pixels.height, transparent);
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the bitmaps, so these two still belong to this
    // function.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height)
{
    auto l = find(list);
    if (!l || !width || !height)
        return FALSE;
    l->size(*width, *height);
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int width, int height)
{
    auto l = find(list);
    if (!l || width <= 0 || height <= 0)
        return FALSE;
    l->resize(width, height);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    auto l = find(list);
    return l ? l->setBackground(color) : CLR_NONE;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    auto l = find(list);
    return l ? l->background() : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    auto l = find(list);
    if (!l || !info || index < 0 || index >= l->count())
        return FALSE;
    int width = 0;
    int height = 0;
    l->size(width, height);
    info->rcImage = RECT{0, 0, width, height};
    return TRUE;
}
