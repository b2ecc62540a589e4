/*
 * Writes the part of a surface that lies inside its bounds to a PNG file through libpng, one
 * converted row at a time. The file closes itself through its unique_ptr, while the libpng structs
 * are destroyed by hand on each way out.
 */
#include "Png.h"

#include <cstdio>
#include <memory>
#include <png.h>
#include <vector>

namespace platform::display {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

bool writePng(const gdi::Surface& surface, RECT area, const std::string& path)
{
    // Clipped to the surface, so the pixel loops stay in range: an area from -5 to 20 on a surface
    // 10 wide becomes 0 to 10. An area left empty returns before the file is opened, so an
    // existing file is not truncated.
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, surface.width());
    area.bottom = std::min<LONG>(area.bottom, surface.height());
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp, so that a jump back does not skip its destructor.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // libpng reports errors by jumping back here; nothing below owns anything but the row.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = surface.pixel(x, y);
            png_byte* out = row.data() + static_cast<size_t>(x - area.left) * 3;
            // Red sits in bits 16 to 23: a pixel 0x00112233 is written as 0x11, 0x22, 0x33, and
            // the top byte is dropped.
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace platform::display
