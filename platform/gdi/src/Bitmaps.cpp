/*
 * Creates bitmaps and copies pixels between them and callers' buffers. The creating calls check
 * their arguments, get a surface from makeSurface, fill it if asked and turn it into a handle with
 * addBitmap as the last step, so a failure before that leaves no handle behind. The copying calls
 * look the handle up, describe the caller's buffer as a surface too, and go row by row, moving
 * bytes where the formats agree and converting pixels where they do not. Surface rows count from
 * the top, DIB scans from the bottom unless the picture is top-down, and much of the arithmetic is
 * the step between the two. Refused input gives null or 0, not an exception.
 */
#include "Dib.h"
#include "Objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace platform::gdi;

namespace {

// Turns an exception from the surface, such as memory running out, into null, which the callers
// pass on as a null handle.
std::shared_ptr<Surface> makeSurface(int width, int height, int bpp, bool topDown)
{
    try {
        return std::make_shared<Surface>(width, height, bpp, topDown);
    } catch (const std::exception&) {
        return nullptr;
    }
}

HBITMAP monoBitmap(int width, int height)
{
    auto surface = makeSurface(width, height, 1, true);
    if (!surface)
        return nullptr;
    // The mark is set apart from the depth: CreateDIBSection can make a surface of one bit with a
    // colour table and does not call this.
    surface->setMonochrome(true);
    return addBitmap(surface, false);
}

// Copies rows of a caller's DIB into a surface, converting each pixel.
void copyFromDib(Surface& target, const DibFormat& format, const void* bits, int firstScan, int scans)
{
    // The buffer holds only the scans passed, so it is described as a picture of that height, not
    // of the full one.
    DibFormat part = format;
    part.height = scans;
    auto source = wrapDib(part, bits);
    for (int j = 0; j < scans; ++j) {
        // Scan numbers count from the bottom of a bottom-up picture.
        const int scan = firstScan + j;
        // For a bottom-up picture 10 high, with firstScan 2 and 3 scans, j = 0 is scan 2: target
        // row 7, taken from row 2, the lowest of the three.
        const int targetRow = format.topDown ? scan : format.height - 1 - scan;
        const int sourceRow = format.topDown ? j : scans - 1 - j;
        if (targetRow < 0 || targetRow >= target.height())
            continue;
        const int width = std::min(target.width(), source->width());
        // Bytes may be copied only if they mean the same colours. Up to 8 bits they are indices
        // into tables that may differ, so those depths go pixel by pixel.
        if (target.bitsPerPixel() == source->bitsPerPixel() && target.bitsPerPixel() > 8
            && std::memcmp(target.masks(), source->masks(), sizeof(DWORD) * 3) == 0) {
            std::memcpy(
                target.row(targetRow), source->row(sourceRow), dibStride(width, target.bitsPerPixel()));
            continue;
        }
        for (int x = 0; x < width; ++x)
            target.setPixel(x, targetRow, source->pixel(x, sourceRow));
    }
}

// A row of 24-bit pixels as 32-bit ones (blue, green, red, 0), as pixel() and setPixel() give.
void copy24To32(const uint8_t* in, uint8_t* out, int width)
{
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0;
    }
}

// A row of 32-bit pixels (blue, green, red, unused) as 24-bit ones; the row's padding is left
// as it was.
void copy32To24(const uint8_t* in, uint8_t* out, int width)
{
    // Four pixels at a time as words (rows are little-endian words, as plain32() says): three
    // words out for four in.
    int x = 0;
    // Runs only while four whole pixels are left, so it neither reads nor writes past the row; a
    // width of 6 is one round here and two pixels in the loop below.
    for (; x + 4 <= width; x += 4, in += 16, out += 12) {
        uint32_t p[4];
        std::memcpy(p, in, sizeof p);
        // The shifts and masks drop each unused top byte and close the gaps. With p[0] =
        // 0x00332211 and p[1] = 0x00665544 the first word is 0x44332211, that is bytes 11 22 33
        // 44, and the second starts with 55 66.
        const uint32_t packed[3] = {(p[0] & 0xFFFFFF) | (p[1] << 24), ((p[1] >> 8) & 0xFFFF) | (p[2] << 16),
            ((p[2] >> 16) & 0xFF) | (p[3] << 8)};
        std::memcpy(out, packed, sizeof packed);
    }
    for (; x < width; ++x, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    auto dc = findDC(hdc);
    if (!dc || width < 0 || height < 0)
        return nullptr;
    // An empty size is no error: the caller gets a bitmap of one monochrome pixel, a real handle
    // to delete.
    if (width == 0 || height == 0)
        return monoBitmap(1, 1);
    // In the desktop API a new memory context holds a monochrome bitmap, so a bitmap compatible
    // with it is monochrome as well; for colour, pass the window's context.
    if (dc->isMonochrome())
        return monoBitmap(width, height);
    auto surface = makeSurface(width, height, 32, true);
    return surface ? addBitmap(surface, false) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || planes != 1)
        return nullptr;
    if (width == 0 || height == 0)
        return monoBitmap(1, 1);
    int bpp = static_cast<int>(bitsPerPixel);
    if (bpp == 2)
        bpp = 4;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    auto surface = makeSurface(width, height, bpp, true);
    if (!surface)
        return nullptr;
    surface->setMonochrome(bpp == 1);
    // The caller's rows and the surface's can differ in length, so they are copied one at a time,
    // and no more than the shorter of the two. Ten pixels of one bit take (10 + 15) / 16 * 2 = 2
    // bytes in the caller's buffer.
    if (bits) {
        // Device bitmap rows are padded to 2 bytes.
        const size_t source = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 15) / 16) * 2;
        const auto* in = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(
                surface->row(y), in + source * static_cast<size_t>(y), std::min(source, surface->stride()));
    }
    return addBitmap(surface, false);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm)
        return nullptr;
    // bmWidthBytes is not passed on: the rows must have the 2-byte padding that CreateBitmap works
    // out.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateDIBitmap(
    HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!header)
        return nullptr;
    // No context is allowed and gives a 32-bit bitmap; a handle that is not found is refused.
    auto dc = hdc ? findDC(hdc) : nullptr;
    if (hdc && !dc)
        return nullptr;
    int width = 0;
    int height = 0;
    // The old header has 16-bit sizes at other offsets, so biWidth and biHeight would read the
    // wrong bytes.
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(static_cast<void*>(&core), static_cast<const void*>(header), sizeof core);
        width = core.bcWidth;
        height = core.bcHeight;
    } else {
        width = header->biWidth;
        // The smallest 32-bit number has no positive counterpart, so abs would overflow; as 0 it
        // is refused below.
        height = header->biHeight == INT32_MIN ? 0 : std::abs(header->biHeight);
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    const bool mono = dc && dc->isMonochrome();
    auto surface = makeSurface(width, height, mono ? 1 : 32, true);
    if (!surface)
        return nullptr;
    surface->setMonochrome(mono);
    // Without CBM_INIT both bits and info are ignored. With it, the size still comes from header
    // and the pixels from info; copyFromDib cuts the picture to the bitmap.
    if ((init & CBM_INIT) && bits) {
        DibFormat format;
        if (!readDibFormat(info, usage, dc.get(), format))
            return nullptr;
        copyFromDib(*surface, format, bits, 0, format.height);
    }
    return addBitmap(surface, false);
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    // Cleared before any check, so a failed call does not leave the caller with an old pointer.
    if (bits)
        *bits = nullptr;
    auto dc = hdc ? findDC(hdc) : nullptr;
    DibFormat format;
    if (!readDibFormat(info, usage, dc.get(), format))
        return nullptr;
    // Keeps the header's row order, as the caller writes into this memory directly and expects
    // that layout.
    auto surface = makeSurface(format.width, format.height, format.bitsPerPixel, format.topDown);
    if (!surface)
        return nullptr;
    if (format.bitsPerPixel <= 8)
        surface->palette() = format.colors;
    else
        surface->setMasks(format.masks[0], format.masks[1], format.masks[2]);
    // Points into the surface's own memory, so it is good only as long as that surface lives.
    if (bits)
        *bits = surface->bits();
    return addBitmap(surface, true);
}

int GetDIBits(HDC hdc, HBITMAP hbitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage)
{
    auto bitmap = findBitmap(hbitmap);
    // The smaller core header is refused: the fields written below would not fit it.
    if (!findDC(hdc) || !bitmap || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const Surface& surface = *bitmap->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // The call has three uses: a bit count of 0 asks for the bitmap's description, a null buffer
    // for the completed header and colour table, a buffer for the pixels too.
    if (h.biBitCount == 0) {
        // Only the description is asked for.
        h.biWidth = surface.width();
        h.biHeight = surface.height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(surface.bitsPerPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage
            = static_cast<DWORD>(dibStride(surface.width(), surface.bitsPerPixel()) * surface.height());
        return 1;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return 0;
    // The sign of the caller's height chooses the row order, so it is read before the height is
    // overwritten.
    const bool topDown = h.biHeight < 0;
    h.biWidth = surface.width();
    h.biHeight = topDown ? -surface.height() : surface.height();
    h.biPlanes = 1;
    const size_t stride = dibStride(surface.width(), bpp);
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(surface.height()));

    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        // The bitmap's own colours serve only at its own depth; at another depth pixels are
        // matched to the default table, so that is the one to hand out.
        table = (surface.bitsPerPixel() == bpp && !surface.palette().empty()) ? surface.palette()
                                                                              : defaultColorTable(bpp);
        // The full table is written whatever the bitmap uses: at 8 bits 256 * 4 = 1024 bytes after
        // the header, for which the caller must have room.
        table.resize(size_t{1} << bpp);
        if (usage == DIB_RGB_COLORS)
            std::memcpy(
                reinterpret_cast<uint8_t*>(info) + h.biSize, table.data(), table.size() * sizeof(RGBQUAD));
        h.biClrUsed = 0;
    }
    // The layouts used when the caller gives no masks: five bits a channel at 16 bits, eight at
    // the larger depths.
    DWORD masks[3]
        = {bpp == 16 ? 0x7C00u : 0xFF0000u, bpp == 16 ? 0x03E0u : 0xFF00u, bpp == 16 ? 0x1Fu : 0xFFu};
    if (h.biCompression == BI_BITFIELDS) {
        // A header of 52 bytes or more contains the masks at offset 40; with a plain header of 40
        // bytes they follow it, at the same offset.
        const uint8_t* m = reinterpret_cast<const uint8_t*>(info) + (h.biSize >= 52 ? 40 : h.biSize);
        std::memcpy(masks, m, sizeof masks);
    }
    if (!bits)
        return static_cast<int>(surface.height());
    if (start >= static_cast<UINT>(surface.height()))
        return 0;
    // start is below the height by now, so the unsigned subtraction cannot wrap. Height 100, start
    // 90 and 20 lines give 10 scans.
    const int scans = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(surface.height()) - start));
    // Laid over the caller's buffer, so writing a row fills it directly. It is top-down whatever
    // the header says, because row j has to be the j-th in memory.
    Surface out(surface.width(), scans, bpp, true, static_cast<uint8_t*>(bits));
    out.palette() = table;
    if (bpp > 8)
        out.setMasks(masks[0], masks[1], masks[2]);
    const bool sameFormat = surface.bitsPerPixel() == bpp
        && (bpp <= 8 || std::memcmp(surface.masks(), masks, sizeof masks) == 0);
    std::vector<uint32_t> pixels(sameFormat ? 0 : static_cast<size_t>(surface.width()));
    for (int j = 0; j < scans; ++j) {
        const int scan = static_cast<int>(start) + j;
        // At height 100, scan 0 of a bottom-up request is row 99 and scan 99 is row 0.
        const int row = topDown ? scan : surface.height() - 1 - scan;
        // Output rows are in scan order from the given start.
        const int outRow = j;
        if (sameFormat) {
            std::memcpy(out.row(outRow), surface.row(row), stride);
            continue;
        }
        if (surface.bitsPerPixel() == 24 && out.plain32()) {
            // The common read of a picture into words: bytes moved, no pixel decoded.
            copy24To32(surface.row(row), out.row(outRow), surface.width());
            continue;
        }
        if (surface.plain32() && bpp == 24) {
            // The read of a drawing into a picture of 24 bits.
            copy32To24(surface.row(row), out.row(outRow), surface.width());
            continue;
        }
        // Other pairs of formats go through a row of 32-bit colours, which the output surface fits
        // to its masks or table.
        surface.readRow(row, surface.width(), pixels.data());
        out.writeRow(outRow, surface.width(), pixels.data());
    }
    return scans;
}

int SetDIBits(
    HDC hdc, HBITMAP hbitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto dc = hdc ? findDC(hdc) : nullptr;
    auto bitmap = findBitmap(hbitmap);
    DibFormat format;
    if (!bitmap || !bits || !readDibFormat(info, usage, dc.get(), format))
        return 0;
    // Has to come before the subtraction below, which is unsigned and would wrap.
    if (start >= static_cast<UINT>(format.height))
        return 0;
    const int scans = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(format.height) - start));
    DibFormat target = format;
    Surface& surface = *bitmap->surface;
    // Scan positions follow the DIB's height; the bitmap takes the rows it has.
    DibFormat sized = format;
    sized.height = format.height;
    (void)target;
    DibFormat part = sized;
    part.height = scans;
    auto source = wrapDib(part, bits);
    const int width = std::min(surface.width(), source->width());
    std::vector<uint32_t> pixels(static_cast<size_t>(std::max(width, 0)));
    for (int j = 0; j < scans; ++j) {
        const int scan = static_cast<int>(start) + j;
        // Counted from the DIB's height, not the bitmap's. A bottom-up DIB 10 high set into a
        // bitmap 8 high has scans 0 and 1 at rows 9 and 8, which are skipped; scan 2 lands on row
        // 7. Skipped scans still count in the result.
        const int row = format.topDown ? scan : format.height - 1 - scan;
        const int sourceRow = format.topDown ? j : scans - 1 - j;
        if (row < 0 || row >= surface.height())
            continue;
        source->readRow(sourceRow, width, pixels.data());
        surface.writeRow(row, width, pixels.data());
    }
    return scans;
}

LONG GetBitmapBits(HBITMAP hbitmap, LONG size, LPVOID bits)
{
    auto bitmap = findBitmap(hbitmap);
    if (!bitmap || size < 0)
        return 0;
    const Surface& s = *bitmap->surface;
    const size_t rowBytes
        = ((static_cast<size_t>(s.width()) * static_cast<size_t>(s.bitsPerPixel()) + 15) / 16) * 2;
    const size_t total = rowBytes * static_cast<size_t>(s.height());
    // With no buffer the answer is the size needed for the whole bitmap.
    if (!bits)
        return static_cast<LONG>(total);
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < s.height() && done < static_cast<size_t>(size); ++y) {
        // The last row may be cut: with rows of 6 bytes and a size of 10, the second gives 4.
        const size_t n = std::min(rowBytes, static_cast<size_t>(size) - done);
        std::memcpy(out + done, s.row(y), std::min(n, s.stride()));
        done += n;
    }
    return static_cast<LONG>(done);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors)
{
    auto dc = findDC(hdc);
    // The table is reached through the context, so the DIB section must be selected into a memory
    // context at the time of the call.
    if (!dc || !dc->memory || !dc->state.bitmap || !dc->state.bitmap->dibSection || !colors)
        return 0;
    const auto& palette = dc->surface->palette();
    UINT n = 0;
    // Stops at the end of the table or of the request, whichever is first: 16 colours, start 10
    // and count 20 give 6. A start past the end gives 0.
    for (UINT i = start; i < palette.size() && n < count; ++i, ++n)
        colors[n] = palette[i];
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors)
{
    auto dc = findDC(hdc);
    if (!dc || !dc->memory || !dc->state.bitmap || !dc->state.bitmap->dibSection || !colors)
        return 0;
    // A reference to the surface's own table: pixels are indices into it, so those already drawn
    // change colour without being touched.
    auto& palette = dc->surface->palette();
    UINT n = 0;
    // Replaces existing entries only; the table does not grow, and colours beyond its end are
    // ignored.
    for (UINT i = start; i < palette.size() && n < count; ++i, ++n)
        palette[i] = colors[n];
    return n;
}
