/*
 * Renders a metafile into an ordinary bitmap picture. Decode tries the stream as a placeable
 * metafile, then rewinds and tries it as an enhanced one; the size comes from the header, within a
 * limit. The metafile is played into a memory DC and the pixels are copied into the picture's own
 * block. Encoding is refused.
 */
#include "imaging/PictureWMF.h"

#include "imaging/ByteStream.h"
#include "platform/gdiscope.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int64_t kLargestSide = 4000;
constexpr WORD kLogPaletteVersion = 0x300;

constexpr char kMessageCorrupted[] = "corrupted WMF";
constexpr char kMessageCancelled[] = "Cancelled";
constexpr char kMessageEmpty[] = "empty WMF";
constexpr char kMessageNoSave[] = "Save WMF not supported";
constexpr char kMessageNoPaletteMemory[] = "WMF: no memory for the palette";

// The metafile's own palette as a logical palette, made in a zeroed global block; null when
// the metafile has none. Sets outOfMemory when the block cannot be had.
HPALETTE MakePalette(HENHMETAFILE metafile, bool& outOfMemory)
{
    outOfMemory = false;
    const UINT count = GetEnhMetaFilePaletteEntries(metafile, 0, nullptr);
    // palNumEntries is a WORD, so a larger count could not be stored in the logical palette.
    if (count == 0 || count == GDI_ERROR || count > 0xFFFF)
        return nullptr;
    // LOGPALETTE already contains one entry, hence count - 1: 256 colours need 255 more.
    const size_t size = sizeof(LOGPALETTE) + (count - 1) * sizeof(PALETTEENTRY);
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* palette = block != nullptr ? static_cast<LOGPALETTE*>(GlobalLock(block)) : nullptr;
    if (palette == nullptr) {
        GlobalFree(block);
        outOfMemory = true;
        return nullptr;
    }
    palette->palVersion = kLogPaletteVersion;
    palette->palNumEntries = static_cast<WORD>(count);
    GetEnhMetaFilePaletteEntries(metafile, count, palette->palPalEntry);
    // CreatePalette copies the entries, so the block can be freed at once. Should it fail, null
    // comes back with outOfMemory still false, and Decode plays without a palette.
    HPALETTE made = CreatePalette(palette);
    GlobalUnlock(block);
    GlobalFree(block);
    return made;
}

} // namespace

CPictureWMF::CPictureWMF()
    : CPicture(kFormat)
{ }

bool CPictureWMF::Encode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    SetLastError(kMessageNoSave);
    return false;
}

void CPictureWMF::ShrinkToLimit(int32_t& width, int32_t& height)
{
    // In 64 bits, and never below one pixel: a long thin metafile stays a line.
    int64_t w = width;
    int64_t h = height;
    // The second check works on the result of the first: 8000 x 12000 becomes 4000 x 6000, then
    // 2666 x 4000. A 40000 x 2 line would round to height 0 and is held at 1.
    if (w > kLargestSide) {
        h = std::max<int64_t>(1, h * kLargestSide / w);
        w = kLargestSide;
    }
    if (h > kLargestSide) {
        w = std::max<int64_t>(1, w * kLargestSide / h);
        h = kLargestSide;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
}

bool CPictureWMF::Decode(CByteStream* stream, int32_t forcedWidth, int32_t forcedHeight)
{
    if (stream == nullptr)
        return false;
    const int32_t start = stream->Tell();

    int64_t width = 0;
    int64_t height = 0;
    gdiscope::EnhMetaFile metafile;
    {
        const gdiscope::ScreenDC screen;
        PlaceableHeader placeable;
        // The placeable fields are read only when a metafile came back, since a failed read may
        // leave them unset.
        metafile.reset(ReadPlaceableMetafile(stream, placeable));
        if (metafile) {
            width = int64_t{placeable.right - placeable.left} * GetDeviceCaps(screen.get(), LOGPIXELSX)
                / placeable.unitsPerInch;
            height = int64_t{placeable.bottom - placeable.top} * GetDeviceCaps(screen.get(), LOGPIXELSY)
                / placeable.unitsPerInch;
        }
    }
    if (!metafile) {
        // The failed placeable attempt has consumed bytes, and the enhanced reader starts from the
        // current position.
        stream->Seek(start, SEEK_SET);
        ENHMETAHEADER header;
        metafile.reset(ReadEnhancedMetafile(stream, header));
        if (!metafile) {
            SetLastError(kMessageCorrupted);
            return false;
        }
        width = int64_t{header.rclBounds.right} - header.rclBounds.left;
        height = int64_t{header.rclBounds.bottom} - header.rclBounds.top;
    }

    // Any nonzero escape value ends the decoding, here before the drawing work and again after it.
    if (GetEscape() != 0) {
        SetLastError(kMessageCancelled);
        return false;
    }
    // Reversed boxes are as empty as flat ones.
    if (width <= 0 || height <= 0) {
        SetLastError(kMessageEmpty);
        return false;
    }
    // Forced sides replace the metafile's own independently, without keeping its proportions. They
    // come after the empty check, so they cannot rescue an empty box, and before ShrinkToLimit, so
    // they are still capped.
    if (forcedWidth > 0)
        width = forcedWidth;
    if (forcedHeight > 0)
        height = forcedHeight;
    int32_t w = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    int32_t h = static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
    ShrinkToLimit(w, h);

    // Played onto a bitmap of the screen's kind, cleared to the window colour.
    gdiscope::Object<HBITMAP> bitmap;
    gdiscope::MemoryDC memory;
    {
        const gdiscope::ScreenDC screen;
        // Made from the screen DC because a bitmap compatible with a fresh memory DC would be
        // monochrome.
        bitmap.reset(CreateCompatibleBitmap(screen.get(), w, h));
        memory.reset(CreateCompatibleDC(screen.get()));
    }
    if (!bitmap || !memory)
        return false;

    int depth = 0;
    gdiscope::Object<HPALETTE> palette;
    {
        // The selection lasts only for this block: GetDIBits below requires that the bitmap is no
        // longer selected into a device context.
        const gdiscope::Selection selected(memory.get(), bitmap.get());
        // Asked only once the bitmap is selected; before that the memory DC holds its default
        // one-bit bitmap.
        depth = GetDeviceCaps(memory.get(), BITSPIXEL);
        const RECT area{0, 0, w, h};
        const COLORREF formerBackground = SetBkColor(memory.get(), GetSysColor(COLOR_WINDOW));
        // With a length of 0 no text is drawn, and ETO_OPAQUE fills the rectangle with the
        // background colour just set.
        ExtTextOutA(memory.get(), 0, 0, ETO_OPAQUE, &area, "", 0, nullptr);
        SetBkColor(memory.get(), formerBackground);

        bool outOfMemory = false;
        palette.reset(MakePalette(metafile.get(), outOfMemory));
        if (outOfMemory) {
            SetLastError(kMessageNoPaletteMemory);
            return false;
        }
        HPALETTE formerPalette = nullptr;
        if (palette) {
            // The former palette is kept so that it can be selected back after playing; a palette
            // still selected into a DC must not be deleted.
            formerPalette = SelectPalette(memory.get(), palette.get(), FALSE);
            RealizePalette(memory.get());
        }
        PlayEnhMetaFile(memory.get(), metafile.get(), &area);
        if (palette)
            SelectPalette(memory.get(), formerPalette, FALSE);
    }
    metafile.reset();

    if (GetEscape() != 0) {
        SetLastError(kMessageCancelled);
        return false;
    }
    if (Create(static_cast<DWORD>(w), static_cast<DWORD>(h), static_cast<DWORD>(depth), kFormat) == nullptr)
        return false;
    // m_block serves both ways: its header, set up by Create, tells GetDIBits which format to
    // deliver, and the call may write to it. A return of 0 rows means the copy failed.
    const int rows = GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(h), GetBits(),
        static_cast<BITMAPINFO*>(m_block), DIB_RGB_COLORS);
    // The call may rewrite header fields of the block; the picture's own stand.
    std::memcpy(m_block, &m_header, sizeof m_header);
    return rows > 0;
}
