#pragma once

// The TIFF codec of the image library: decodes one page of a TIFF stream into a picture
// (bilevel, grey, palette, grey with alpha and CIELab pages straight from their strips or
// tiles; RGB, CMYK, YCbCr and LogLuv pages through libtiff's RGBA reader) and writes
// pictures as pages, one per call or several into one file. Pages of more than 16 samples per
// pixel, and strips or tiles larger than the file's size could fill, are refused.

#include "imaging/Picture.h"

#include <array>
#include <cstdio>
#include <functional>

typedef struct tiff TIFF;

class CPictureTIF : public CPicture {
public:
    static constexpr DWORD kFormat = 5;

    CPictureTIF();
    ~CPictureTIF() override;

    // Reads page GetFrame() of the stream.
    bool Decode(CByteStream* stream);
    bool Decode(FILE* file);
    // Reads page GetFrame() shrunk to fit boxWidth x boxHeight (never enlarged), a band of
    // strips or tiles at a time, so that the page is never held whole: for a scan the picture
    // a thumbnail is made from. Where the file holds a reduced-resolution copy of the page at
    // least as large as the fitted size, the smallest such copy is read instead. A colour page
    // gives the pixels the picture's own Resample would give after a full decode.
    bool DecodeShrunk(CByteStream* stream, LONG boxWidth, LONG boxHeight);
    // Writes the picture as one page; with append the file stays open for further pages and
    // is complete when a call without append runs or the object ends.
    bool Encode(CByteStream* stream, bool append = false);
    bool Encode(FILE* file, bool append = false);
    // Writes count pictures as the pages of one file.
    bool Encode(CByteStream* stream, CPicture** pictures, int32_t count);
    bool Encode(FILE* file, CPicture** pictures, int32_t count);

    static TIFF* TIFFOpenEx(CByteStream* stream);
    static void TIFFCloseEx(TIFF* tif);

protected:
    bool EncodeBody(TIFF* tif, bool multipage, int32_t page, int32_t pageCount);
    // Copies rows rows of cols bytes, advancing the output by cols + outSkew and the input by
    // cols + inSkew after each row.
    static void TileToStrip(
        uint8_t* out, const uint8_t* in, uint32_t rows, uint32_t cols, int32_t outSkew, int32_t inSkew);

    TIFF* m_openTiff = nullptr;
    bool m_multiPage = false;
    int32_t m_pagesWritten = 0;

private:
    // What the direct path reads of a page: its samples and the colours of its indices.
    struct DirectLayout {
        uint16_t samples = 1;
        uint16_t bits = 1;
        uint16_t photometric = 0;
        bool rgb = false;
        bool alpha = false;
        DWORD bpp = 8;
        unsigned levels = 0;
        std::array<RGBQUAD, 256> palette{};
    };
    // Sees each stored row, top first: its packed bytes and, unless the row is kept packed
    // (one sample of 1, 4 or 8 bits), its samples one byte each.
    using DirectRowVisitor = std::function<void(uint32_t row, const uint8_t* packed, const uint8_t* values)>;

    // Sees each stored row of a page read through libtiff's RGBA reader, top first, as packed
    // pixels; false stops the read as cancelled.
    using RgbaRowVisitor = std::function<bool(uint32_t row, const uint32_t* pixels)>;

    bool DecodePage(TIFF* tif);
    // Reads the page a band of strips or tiles at a time, so that no raster of the whole page
    // is held.
    bool ReadRgbaRows(TIFF* tif, uint32_t width, uint32_t height, const RgbaRowVisitor& visit);
    bool DirectLayoutOf(TIFF* tif, DirectLayout& layout);
    bool ReadDirectRows(TIFF* tif, uint32_t width, uint32_t height, uint32_t rowsPerStrip,
        const DirectLayout& layout, const DirectRowVisitor& visit);
    // One row of three or more samples as blue, green, red (and alpha where alphaRow is given).
    static void DirectColours(
        const DirectLayout& layout, const uint8_t* values, uint32_t width, BYTE* bgr, BYTE* alphaRow);
    bool ShrinkPage(TIFF* tif, LONG boxWidth, LONG boxHeight);
    bool ShrinkRgba(TIFF* tif, uint32_t width, uint32_t height, LONG newWidth, LONG newHeight);
    bool ShrinkDirect(TIFF* tif, uint32_t width, uint32_t height, LONG newWidth, LONG newHeight);
    bool DecodeRgba(TIFF* tif, uint32_t width, uint32_t height, uint16_t samples);
    bool DecodeDirect(TIFF* tif, uint32_t width, uint32_t height, uint32_t rowsPerStrip);
    void ApplyOrientation(uint16_t orientation);
    void ApplyRgbaOrientation(uint16_t orientation);
    bool Fail(const char* message);
    // Drops the small picture a shrink had begun; with a message, fails with it.
    bool failShrink(const char* message);
};
