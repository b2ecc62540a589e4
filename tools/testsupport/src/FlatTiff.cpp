/*
 * Builds a large flat-colour TIFF while compressing only 64 rows. A one-strip scratch file lets
 * libtiff do the LZW coding, its raw bytes are read back, and these are then written as every
 * strip of the real page without coding them again.
 */
#include "testsupport/FlatTiff.h"

#include <tiffio.h>

#include <memory>
#include <vector>

namespace testsupport {

namespace {

constexpr uint32_t kRowsPerStrip = 64;

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Sets the layout before any strip is written, as libtiff requires. Both files go through here, so
// a strip coded for one has the row width, sample layout and compression that the other declares.
void setPage(TIFF* tif, uint32_t width, uint32_t height)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
}

} // namespace

bool WriteFlatLzwTiff(
    const std::filesystem::path& path, uint32_t width, uint32_t height, std::array<uint8_t, 3> colour)
{
    // One full strip, compressed by libtiff into a file of its own and read back raw.
    const std::filesystem::path stripPath = path.string() + ".strip.tif";
    std::vector<uint8_t> raw;
    {
        // The block closes the file at its end: closing writes the directory, which the reopening
        // below needs to find the strip.
        TiffHandle strip(TIFFOpen(stripPath.c_str(), "w"));
        if (!strip)
            return false;
        setPage(strip.get(), width, kRowsPerStrip);
        std::vector<uint8_t> pixels(size_t{width} * 3 * kRowsPerStrip);
        // Rows are packed without padding, three bytes a pixel, so the index modulo 3 picks the
        // channel across the whole strip.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = colour[i % 3];
        if (TIFFWriteEncodedStrip(strip.get(), 0, pixels.data(), static_cast<tmsize_t>(pixels.size())) < 0)
            return false;
    }
    {
        TiffHandle strip(TIFFOpen(stripPath.c_str(), "r"));
        if (!strip)
            return false;
        // The compressed length is known only from the scratch file's directory, so the buffer
        // takes its size from there.
        raw.resize(static_cast<size_t>(TIFFRawStripSize(strip.get(), 0)));
        if (TIFFReadRawStrip(strip.get(), 0, raw.data(), static_cast<tmsize_t>(raw.size())) < 0)
            return false;
    }
    std::filesystem::remove(stripPath);

    // The last strip, shorter, decodes its rows from the start of the same data.
    TiffHandle tif(TIFFOpen(path.c_str(), "w"));
    if (!tif)
        return false;
    setPage(tif.get(), width, height);
    // Rounds up: a height of 100 gives 163 / 64 = 2 strips, the second showing 36 rows.
    const uint32_t strips = (height + kRowsPerStrip - 1) / kRowsPerStrip;
    for (uint32_t s = 0; s < strips; ++s)
        if (TIFFWriteRawStrip(tif.get(), s, raw.data(), static_cast<tmsize_t>(raw.size())) < 0)
            return false;
    return true;
}

} // namespace testsupport
