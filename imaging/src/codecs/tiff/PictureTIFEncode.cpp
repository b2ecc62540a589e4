/*
 * Writes pictures as pages of a TIFF through libtiff. The first Encode handles one picture: it
 * opens a handle on the stream if none is open, has EncodeBody set the tags and write the rows,
 * then either ends the directory and keeps the handle for a next page, or flushes and closes. The
 * handle, the multipage mark and the page count are members that carry a series from call to call,
 * and a failure after the initial stream check clears them. The second Encode runs an array
 * through the first one on a local object.
 */
#include "imaging/PictureTIF.h"

#include "codecs/tiff/TiffClient.h"
#include "imaging/ByteStream.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A palette that is the grey ramp of its own depth (0 and 255 at 1 bit, steps of 17 at 4
// bits, the identity at 8 bits) is written as a grey page.
bool isGreyRamp(const RGBQUAD* palette, DWORD colours)
{
    // A single colour would make the divisor below zero.
    if (!palette || colours < 2)
        return false;
    // 16 colours give 255 / 15 = 17, so entry 3 must be 51 in all three channels.
    const DWORD step = 255 / (colours - 1);
    for (DWORD i = 0; i < colours; ++i) {
        const DWORD level = i * step;
        if (palette[i].rgbRed != level || palette[i].rgbGreen != level || palette[i].rgbBlue != level)
            return false;
    }
    return true;
}

// Takes the depth with alpha counted in for colour only: 24 bits with alpha arrives as 32, but 8
// bits with alpha still arrives as 8 and gets LZW.
uint16_t defaultCompression(WORD bpp)
{
    switch (bpp) {
    case 1:
        return COMPRESSION_CCITTFAX4;
    case 4:
    case 8:
        return COMPRESSION_LZW;
    case 24:
    case 32:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_NONE;
    }
}

} // namespace

bool CPictureTIF::Encode(CByteStream* stream, bool append)
{
    if (EncodeSafeCheck(stream))
        return false;
    const char* failure = nullptr;
    // While a series is open its pages go through the handle already held, so each call must pass
    // the stream that handle was opened on.
    if (!m_openTiff) {
        m_openTiff = TiffOpenOnCByteStream(stream, "a");
        if (!m_openTiff)
            failure = "initialization fail";
    }
    if (!failure) {
        // The mark sticks: after two appended pages, a last one with append false is still tagged
        // as a page, "Page 3".
        m_multiPage = m_multiPage || append || m_pagesWritten > 0;
        ++m_pagesWritten;
        if (!EncodeBody(m_openTiff, m_multiPage, m_pagesWritten, m_pagesWritten)) {
            failure = "Error saving TIFF file";
        } else if (append) {
            // Ends this page's directory, so the tags set by the next call start a new one.
            if (!TIFFWriteDirectory(m_openTiff))
                failure = "Error saving TIFF directory";
        } else {
            // Flushing writes the page; a failed write is reported before the handle closes.
            const bool flushed = TIFFFlush(m_openTiff) != 0 && stream->Flush() && stream->Error() == 0;
            TIFFClose(m_openTiff);
            m_openTiff = nullptr;
            m_multiPage = false;
            m_pagesWritten = 0;
            if (!flushed)
                failure = "Error saving TIFF file";
        }
    }
    if (!failure)
        return true;
    SetLastError(failure);
    TIFFCloseEx(m_openTiff);
    m_openTiff = nullptr;
    m_multiPage = false;
    m_pagesWritten = 0;
    return false;
}

// Every page is appended, so the handle stays open between pictures. A null entry is found only
// when its turn comes, after the pages before it have been written.
bool CPictureTIF::Encode(CByteStream* stream, CPicture** pictures, int32_t count)
{
    if (!stream)
        return Fail("invalid file pointer");
    if (!pictures || count <= 0)
        return Fail("multipage TIFF, no images!");
    CPictureTIF pages;
    for (int32_t i = 0; i < count; ++i) {
        if (!pictures[i])
            return Fail("Bad image pointer");
        pages.Ghost(pictures[i]);
        if (!pages.Encode(stream, true))
            return Fail("Error saving TIFF file");
    }
    return true; // the local object's end closes the file
}

bool CPictureTIF::EncodeBody(TIFF* tif, bool multipage, int32_t page, int32_t pageCount)
{
    const WORD pictureBpp = GetBpp();
    const bool hasAlpha = AlphaIsValid();
    const DWORD width = GetWidth();
    const DWORD height = GetHeight();

    WORD bpp = pictureBpp;
    uint16_t samples = pictureBpp == 24 ? 3 : 1;
    if (pictureBpp == 24 && hasAlpha) {
        bpp = 32;
        samples = 4;
    }
    // Worked out before grey or palette alpha raises samples to 2: 32 / 4 and 8 / 1 both give 8,
    // where 8 / 2 would give 4.
    const uint16_t bitsPerSample = static_cast<uint16_t>(bpp / samples);

    const RGBQUAD* palette = GetPalette();
    const DWORD colours = GetNumColors();
    uint16_t photometric = PHOTOMETRIC_RGB;
    bool invertBits = false;
    if (pictureBpp == 1) {
        // White is 0: a picture whose entry 0 is the darker one is written inverted.
        invertBits = palette && CompareColors(&palette[0], &palette[1]) < 0;
        photometric = PHOTOMETRIC_MINISWHITE;
    } else if (pictureBpp == 4 || pictureBpp == 8) {
        photometric = isGreyRamp(palette, colours) ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
        if (pictureBpp == 8 && hasAlpha)
            samples = 2;
    }

    // The layout tags must be in place before the first scanline, since libtiff fixes the page's
    // layout when writing starts.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (samples == 2 || samples == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(GetXDPI()));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(GetYDPI()));
    if (multipage) {
        char name[32];
        std::snprintf(name, sizeof name, "Page %d", static_cast<int>(page));
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pageCount));
        TIFFSetField(tif, TIFFTAG_PAGENAME, name);
    } else {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    }

    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t red[256] = {};
        uint16_t green[256] = {};
        uint16_t blue[256] = {};
        for (DWORD i = 0; i < colours && i < 256; ++i) {
            // TIFF colour maps hold 16-bit values; 257 spreads the byte range exactly, as 255 *
            // 257 = 65535.
            red[i] = static_cast<uint16_t>(palette[i].rgbRed * 257);
            green[i] = static_cast<uint16_t>(palette[i].rgbGreen * 257);
            blue[i] = static_cast<uint16_t>(palette[i].rgbBlue * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
    }

    uint16_t compression = static_cast<uint16_t>(GetCodecOption(kFormat));
    if (compression == 0)
        compression = defaultCompression(bpp);
    // Compression goes before the strip size, predictor and JPEG quality, because those depend on
    // the codec it selects.
    if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, compression))
        return false;
    uint32_t rowsPerStrip = TIFFDefaultStripSize(tif, 0);
    if (compression == COMPRESSION_LZW && bpp > 7)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, static_cast<int>(GetJpegQuality()));
        // JPEG codes blocks of 8 rows, so the strip height is rounded up to a multiple of 8: 13
        // becomes 16.
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    // Rows go out through a copy: libtiff's predictor changes the rows it is given, and the
    // picture must stay as it is.
    const size_t rowBytes = static_cast<size_t>(width) * samples * bitsPerSample / 8 + GetEffWidth() + 8;
    std::vector<uint8_t> row;
    try {
        row.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (DWORD tiffRow = 0; tiffRow < height; ++tiffRow) {
        // Picture rows run bottom-up and the page is tagged top-left, so with 100 rows TIFF row 0
        // comes from y = 99.
        const DWORD y = height - 1 - tiffRow;
        const BYTE* src = GetBits(y);
        // Alpha rows hold one byte per pixel with no padding, hence the step of width and not
        // GetEffWidth().
        const BYTE* alpha = hasAlpha ? m_alpha + static_cast<size_t>(y) * width : nullptr;
        uint8_t* dst = row.data();
        if (pictureBpp == 24) {
            for (DWORD x = 0; x < width; ++x, dst += samples, src += 3) {
                // Picture pixels are stored blue, green, red; TIFF wants red first.
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                if (samples == 4)
                    dst[3] = alpha[x];
            }
        } else if (samples == 2) {
            for (DWORD x = 0; x < width; ++x) {
                dst[2 * x] = src[x];
                dst[2 * x + 1] = alpha[x];
            }
        } else {
            const size_t bytes = GetEffWidth();
            std::memcpy(dst, src, bytes);
            // The complement swaps the two entries, 0xF0 becoming 0x0F, so the darker one ends up
            // as 1, which is black when white is 0.
            if (invertBits)
                for (size_t i = 0; i < bytes; ++i)
                    dst[i] = static_cast<uint8_t>(~dst[i]);
        }
        if (TIFFWriteScanline(tif, row.data(), tiffRow, 0) < 0)
            return false;
    }
    return true;
}
