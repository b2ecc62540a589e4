/*
 * Turns a caller's BITMAPINFO into a DibFormat and lays a Surface over the rows it describes.
 * readDibFormat must run first, because wrapDib repeats none of its checks and takes size, depth,
 * colours and masks as they stand. defaultColorTable is independent of both and makes standard
 * colours for a depth alone.
 */
#include "Dib.h"

#include <cstdint>
#include <cstring>

namespace platform::gdi {

namespace {

// Put together from single bytes, so p needs no alignment.
DWORD readDword(const uint8_t* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)
        | (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

// Takes the old core header and the info header with its longer successors, told apart by the size
// in the first four bytes. Pass a fresh DibFormat: a failed call may leave it partly filled, and
// depths above 8 do not touch its colors.
bool readDibFormat(const BITMAPINFO* info, UINT usage, const DeviceContext* dc, DibFormat& out)
{
    if (!info)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(info);
    const DWORD headerSize = readDword(bytes);
    const uint8_t* table = bytes + headerSize;
    size_t entrySize = 4;
    // The core form has no compression field, its rows run bottom-up, and its colours take three
    // bytes instead of four.
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, bytes, sizeof core);
        out.width = core.bcWidth;
        out.height = core.bcHeight;
        out.bitsPerPixel = core.bcBitCount;
        out.topDown = false;
        out.compression = BI_RGB;
        entrySize = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 1024) {
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes, sizeof h);
        // This value has no positive counterpart in 32 bits, so the negation below would overflow.
        if (h.biHeight == INT32_MIN)
            return false;
        out.width = h.biWidth;
        out.topDown = h.biHeight < 0;
        out.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        out.bitsPerPixel = h.biBitCount;
        out.compression = h.biCompression;
        if (h.biCompression == BI_BITFIELDS) {
            // Headers of 52 bytes or more hold the three masks themselves, at offset 40; shorter
            // ones are followed by them.
            const uint8_t* m = headerSize >= 52 ? bytes + 40 : table;
            out.masks[0] = readDword(m);
            out.masks[1] = readDword(m + 4);
            out.masks[2] = readDword(m + 8);
            if (headerSize < 52)
                table += 12;
        }
        if (out.bitsPerPixel <= 8) {
            const DWORD full = 1u << out.bitsPerPixel;
            // A count of 0 or one beyond the depth's maximum means a full table: at 8 bits, 16
            // stays 16 but 0 and 300 become 256.
            const DWORD used = h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
            out.colors.resize(used);
        }
    } else {
        return false;
    }
    const int bpp = out.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // Masks make sense for 16 and 32 bits only, and everything else must be uncompressed, so
    // run-length coded bitmaps are refused.
    if (out.compression == BI_BITFIELDS ? (bpp != 16 && bpp != 32) : out.compression != BI_RGB)
        return false;
    // The product is formed in 64 bits so that it cannot wrap before the comparison. 16384 x 16384
    // is exactly 2^28 and still passes.
    if (out.width <= 0 || out.height <= 0
        || static_cast<int64_t>(out.width) * out.height > (int64_t{1} << 28))
        return false;
    out.stride = dibStride(out.width, bpp);
    if (out.stride == 0)
        return false;
    if (bpp <= 8) {
        if (headerSize == sizeof(BITMAPCOREHEADER))
            out.colors.resize(size_t{1} << bpp);
        for (size_t i = 0; i < out.colors.size(); ++i) {
            // Here the table holds 16-bit palette indices, two bytes apart whatever the header
            // form.
            if (usage == DIB_PAL_COLORS) {
                WORD index = 0;
                std::memcpy(&index, table + 2 * i, 2);
                RGBQUAD q;
                if (dc && dc->state.palette && index < dc->state.palette->entries.size()) {
                    const PALETTEENTRY& e = dc->state.palette->entries[index];
                    // Palette entries run red, green, blue, while RGBQUAD starts with blue.
                    q = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                }
                out.colors[i] = q;
            } else {
                const uint8_t* e = table + entrySize * i;
                out.colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
            }
        }
    } else if (out.compression != BI_BITFIELDS) {
        if (bpp == 16) {
            // Without masks of its own a 16-bit bitmap has five bits for each colour.
            out.masks[0] = 0x7C00;
            out.masks[1] = 0x03E0;
            out.masks[2] = 0x001F;
        } else {
            out.masks[0] = 0xFF0000;
            out.masks[1] = 0x00FF00;
            out.masks[2] = 0x0000FF;
        }
    }
    return true;
}

// Aligned rows are used where they lie, so bits must outlive the surface. Otherwise the surface
// owns a copy, and drawing on it does not reach the caller's rows.
std::shared_ptr<Surface> wrapDib(const DibFormat& format, const void* bits)
{
    std::shared_ptr<Surface> surface;
    if (reinterpret_cast<uintptr_t>(bits) % alignof(uint32_t) == 0) {
        surface = std::make_shared<Surface>(format.width, format.height, format.bitsPerPixel, format.topDown,
            static_cast<uint8_t*>(const_cast<void*>(bits)));
    } else {
        // Rows are read a word at a time. A metafile keeps its records to 16-bit boundaries, so the
        // rows of a picture inside one may start between words: they are read from a copy.
        surface = std::make_shared<Surface>(format.width, format.height, format.bitsPerPixel, format.topDown);
        std::memcpy(surface->bits(), bits, surface->byteSize());
    }
    surface->palette() = format.colors;
    if (format.bitsPerPixel > 8)
        surface->setMasks(format.masks[0], format.masks[1], format.masks[2]);
    return surface;
}

// Gives 2, 16 or 256 entries for 1, 4 or 8 bits, and an empty table for other depths.
std::vector<RGBQUAD> defaultColorTable(int bitsPerPixel)
{
    std::vector<RGBQUAD> table;
    if (bitsPerPixel == 1) {
        table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else if (bitsPerPixel == 4) {
        // Written as red, green, blue and turned round when pushed.
        static const BYTE vga[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128},
            {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},
            {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga)
            table.push_back(RGBQUAD{c[2], c[1], c[0], 0});
    } else if (bitsPerPixel == 8) {
        // A 6 x 6 x 6 colour cube followed by a grey ramp.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back(RGBQUAD{
                        static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
        // The cube takes 216 entries, with red 1, green 0, blue 0 at index 36; these 40 greys from
        // 0 to 255 fill it up to 256.
        for (int i = 0; i < 40; ++i) {
            const BYTE v = static_cast<BYTE>(i * 255 / 39);
            table.push_back(RGBQUAD{v, v, v, 0});
        }
    }
    return table;
}

} // namespace platform::gdi
