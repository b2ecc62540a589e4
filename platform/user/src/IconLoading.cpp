/*
 * Turns icon and cursor images into handles. LoadIconA and LoadImageA pick the source: the stock
 * set, a resource or a file. Bytes from a resource or file go through readIconFile, which chooses
 * one image, and then through makeIcon, which builds a colour bitmap and a one-bit mask from it.
 * Stock and resource handles are kept in function-local maps, so a repeated request gets the
 * handle made before; a file is read again at each call.
 */
#include "IconFile.h"
#include "StockIcons.h"
#include "platform/gdi_surface.h"
#include "platform/user.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace platform::user {

namespace {

// Both bitmaps belong to this function and are deleted once the icon call returns, whether or not
// an icon came of it, so the caller has just the handle to deal with.
HICON makeIcon(const IconImage& image, bool isIcon, bool shared)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width;
    // A negative height asks for a top-down bitmap. Row 0 is then the top row, as in image.pixels,
    // and 32-bit rows have no padding, so one running index serves both.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour || !bits)
        return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        out[i] = image.transparent[i]
            ? 0
            : (image.pixels[i] & 0x00FFFFFF); // nothing to add where it shows through
    // The mask: rows padded to 16 bits, a set bit where the background shows.
    const size_t stride = ((static_cast<size_t>(image.width) + 15) / 16) * 2;
    // A width of 20 gives (20 + 15) / 16 = 2 words, a stride of 4 bytes. The leftmost pixel takes
    // the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    std::vector<uint8_t> maskBits(stride * static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.transparent[static_cast<size_t>(y) * static_cast<size_t>(image.width)
                    + static_cast<size_t>(x)])
                maskBits[stride * static_cast<size_t>(y) + static_cast<size_t>(x) / 8]
                    |= static_cast<uint8_t>(0x80 >> (x % 8));
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, maskBits.data());
    ICONINFO icon;
    icon.fIcon = isIcon ? TRUE : FALSE;
    icon.xHotspot = static_cast<DWORD>(image.hotspot.x);
    icon.yHotspot = static_cast<DWORD>(image.hotspot.y);
    icon.hbmMask = mask;
    icon.hbmColor = colour;
    HICON result = shared ? gdi::CreateSharedIconIndirect(&icon) : CreateIconIndirect(&icon);
    DeleteObject(mask);
    DeleteObject(colour);
    return result;
}

// The system's icons, made once and shared.
HICON standardIcon(WORD id)
{
    static std::map<WORD, HICON> made;
    // A new id starts as a null slot. If making the icon fails the slot stays null, and the next
    // request tries again.
    HICON& slot = made[id];
    if (!slot)
        slot = makeIcon(stockIconImage(id), true, true);
    return slot;
}

// The integer test comes first because such a name is a number, not an address to read: id 101
// gives "#101".
std::string keyOf(LPCSTR name)
{
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
}

// The wanted size only guides the choice of image; the icon keeps the chosen image's own size.
HICON fromBytes(const uint8_t* data, size_t size, bool isIcon, int width, int height, bool shared)
{
    auto image = readIconFile(data, size, width, height);
    return image ? makeIcon(*image, isIcon, shared) : nullptr;
}

HICON fromResource(HINSTANCE instance, LPCSTR name, bool isIcon, int width, int height)
{
    // What the resources give is shared: loaded once and never destroyed.
    static std::map<std::string, HICON> loaded;
    // For example "icon #101 32x32", so an icon and a cursor with one id, or two sizes of one
    // icon, get separate entries.
    const std::string key = std::string(isIcon ? "icon " : "cursor ") + keyOf(name) + " "
        + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = loaded.find(key); it != loaded.end())
        return it->second;
    HRSRC found = FindResourceA(instance, name, isIcon ? "ICON" : "CURSOR");
    HGLOBAL data = found ? LoadResource(instance, found) : nullptr;
    if (!data)
        return nullptr;
    HICON icon = fromBytes(static_cast<const uint8_t*>(LockResource(data)), SizeofResource(instance, found),
        isIcon, width, height, true);
    if (icon)
        loaded[key] = icon;
    return icon;
}

} // namespace

HCURSOR cursorFromResource(HINSTANCE instance, LPCSTR name)
{
    return fromResource(instance, name, false, GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
}

} // namespace platform::user

using namespace platform::user;

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // A null name would otherwise pass for integer id 0.
    if (!name)
        return nullptr;
    if (!instance && IS_INTRESOURCE(name)) {
        const auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        if (id >= IDI_APPLICATION_ID && id <= IDI_ASTERISK_ID)
            return standardIcon(id);
    }
    return fromResource(instance, name, true, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    if (!name || (type != IMAGE_ICON && type != IMAGE_CURSOR))
        return nullptr;
    const bool isIcon = type == IMAGE_ICON;
    if (width == 0 || (flags & LR_DEFAULTSIZE))
        width = GetSystemMetrics(isIcon ? SM_CXICON : SM_CXCURSOR);
    if (height == 0 || (flags & LR_DEFAULTSIZE))
        height = GetSystemMetrics(isIcon ? SM_CYICON : SM_CYCURSOR);
    if (flags & LR_LOADFROMFILE) {
        if (IS_INTRESOURCE(name))
            return nullptr;
        std::ifstream in(name, std::ios::binary);
        if (!in)
            return nullptr;
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<uint8_t> bytes(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return fromBytes(bytes.data(), bytes.size(), isIcon, width, height, (flags & LR_SHARED) != 0);
    }
    if (isIcon && !instance)
        return LoadIconA(nullptr, name);
    if (!isIcon && !instance)
        return LoadCursorA(nullptr, name);
    return fromResource(instance, name, isIcon, width, height);
}
