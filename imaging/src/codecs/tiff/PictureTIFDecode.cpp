#include "imaging/PictureTIF.h"

#include "codecs/tiff/TiffClient.h"
#include "codecs/tiff/TiffSamples.h"
#include "imaging/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

LONG integerPart(float value)
{
    if (!(value > 0) && !(value < 0))
        return 0;
    const double clamped = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
    return static_cast<LONG>(clamped);
}

// The most samples a pixel may carry: colour, alpha and a few extra channels, which the
// decoder drops. More only make a tiny file ask for a huge strip buffer.
constexpr uint16_t kMaxSamplesPerPixel = 16;

// A strip or tile buffer of compressed data is never made larger than this, whatever the
// codec's expansion could reach.
constexpr uint64_t kMaxCompressedStripBytes = 256ull << 20;

// How many decoded bytes one stored byte can become at most under a compression, or zero
// where no useful bound is known (fax, JPEG and the like: only the fixed cap holds).
uint64_t worstExpansion(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64; // two bytes repeat one byte 128 times
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032; // the most a deflate stream can expand
    case COMPRESSION_LZW:
        return 4096; // one code of at most 12 bits stands for at most 4096 bytes
    default:
        return 0;
    }
}

// The largest strip or tile buffer that a file of this size could fill: uncompressed data
// must lie in the file; compressed data expands at most by the codec's ratio and never past
// the fixed cap. A stream of unknown size (0) is held to the fixed cap alone.
uint64_t plausibleStripBytes(uint64_t fileSize, uint16_t compression)
{
    const uint64_t ratio = worstExpansion(compression);
    if (fileSize == 0 || ratio == 0)
        return kMaxCompressedStripBytes;
    if (ratio == 1)
        return fileSize;
    return std::min(kMaxCompressedStripBytes, fileSize * ratio);
}

uint64_t fileSizeOf(TIFF* tif)
{
    const TIFFSizeProc size = TIFFGetSizeProc(tif);
    return size ? static_cast<uint64_t>(size(TIFFClientdata(tif))) : 0;
}

// A raster of packed pixels from libtiff's allocator, as its readers want; empty when it is
// larger than a size can say or could not be had.
using RasterBuffer = std::unique_ptr<uint32_t, void (*)(uint32_t*)>;
RasterBuffer allocateRaster(uint64_t pixels)
{
    const auto release = [](uint32_t* p) { _TIFFfree(p); };
    if (pixels > static_cast<uint64_t>(std::numeric_limits<tmsize_t>::max()) / 4)
        return RasterBuffer(nullptr, release);
    return RasterBuffer(static_cast<uint32_t*>(_TIFFmalloc(static_cast<tmsize_t>(pixels * 4))), release);
}

bool isGreyOrPalette(uint16_t photometric)
{
    return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK
        || photometric == PHOTOMETRIC_PALETTE;
}

} // namespace

bool CPictureTIF::Decode(CByteStream* stream)
{
    TIFF* tif = TiffOpenOnCByteStream(stream, "rb");
    if (!tif)
        return Fail("Error encountered while opening TIFF file");
    const bool ok = DecodePage(tif);
    TIFFClose(tif);
    return ok;
}

bool CPictureTIF::DecodePage(TIFF* tif)
{
    m_info.numFrames = static_cast<LONG>(TIFFNumberOfDirectories(tif));
    if (!TIFFSetDirectory(tif, static_cast<tdir_t>(static_cast<uint16_t>(GetFrame()))))
        return Fail("Error: page not present in TIFF file");

    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bitsPerSample = 1;
    uint32_t rowsPerStrip = 0xFFFFFFFF;
    uint16_t photometric = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);

    if (samples > kMaxSamplesPerPixel)
        return Fail("Too many samples per pixel in TIFF file");

    if (GetEscape() == -1) {
        m_header.biWidth = static_cast<LONG>(width);
        m_header.biHeight = static_cast<LONG>(height);
        SetLastError("output dimensions returned");
        return true;
    }

    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    float resolution = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resolution))
        SetXDPI(integerPart(unit == RESUNIT_CENTIMETER ? resolution * 2.54f + 0.5f : resolution));
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resolution))
        SetYDPI(integerPart(unit == RESUNIT_CENTIMETER ? resolution * 2.54f + 0.5f : resolution));
    float position = 0;
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &position))
        m_info.xOffset = integerPart(position);
    if (TIFFGetField(tif, TIFFTAG_YPOSITION, &position))
        m_info.yOffset = integerPart(position);

    SetTransIndex(-1);
    rowsPerStrip = std::min(rowsPerStrip, height);

    if (GetEscape() != 0)
        return Fail("Cancelled");

    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);

    bool ok;
    if (isRgbaPage(photometric, bitsPerSample)) {
        ok = DecodeRgba(tif, width, height, samples);
        if (ok && orientation >= ORIENTATION_LEFTTOP)
            ApplyRgbaOrientation(orientation);
    } else {
        ok = DecodeDirect(tif, width, height, rowsPerStrip);
        if (ok)
            ApplyOrientation(orientation);
    }
    if (ok)
        SetCodecOption(compression, kFormat);
    return ok;
}

bool CPictureTIF::DecodeRgba(TIFF* tif, uint32_t width, uint32_t height, uint16_t samples)
{
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif, reason))
        return Fail("Corrupted TIFF file!");
    if (!Create(width, height, 24, kFormat))
        return Fail("CPictureTIF can't create image");
    const bool alpha = samples == 4;
    if (alpha) {
        AlphaCreate();
        if (!AlphaIsValid())
            return Fail("CPictureTIF can't allocate memory");
    }

    // libtiff's reader multiplies colours by an unassociated alpha; the picture keeps its
    // alpha apart, so the colours are divided back.
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    const bool unassociated = alpha && TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds)
        && extraCount > 0 && extraKinds && extraKinds[0] == EXTRASAMPLE_UNASSALPHA;
    auto colour = [unassociated](uint32_t value, uint32_t a) {
        if (!unassociated || a == 0 || a == 255)
            return static_cast<BYTE>(value);
        return static_cast<BYTE>(std::min<uint32_t>(255, (value * 255 + a / 2) / a));
    };
    // Raster rows run bottom-up like the picture's; `first` is the picture row of raster row 0.
    auto place = [&](const uint32_t* raster, uint32_t first, uint32_t rows) {
        for (uint32_t r = 0; r < rows; ++r) {
            if (GetEscape() != 0)
                return false;
            const uint32_t y = first + r;
            const uint32_t* src = raster + static_cast<size_t>(r) * width;
            BYTE* dst = GetBits(y);
            BYTE* alphaRow = alpha ? m_alpha + static_cast<size_t>(y) * width : nullptr;
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t a = TIFFGetA(src[x]);
                dst[3 * x] = colour(TIFFGetB(src[x]), a);
                dst[3 * x + 1] = colour(TIFFGetG(src[x]), a);
                dst[3 * x + 2] = colour(TIFFGetR(src[x]), a);
                if (alphaRow)
                    alphaRow[x] = static_cast<BYTE>(a);
            }
        }
        return true;
    };

    // An upright page is read one band of strips or tiles at a time, so that no raster of the
    // whole page (4 bytes a pixel, beside the picture's own 3) is ever held; a page of
    // another orientation is read whole, and libtiff places its rows.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (orientation == ORIENTATION_TOPLEFT)
        return ReadRgbaRows(tif, width, height,
            [&](uint32_t row, const uint32_t* pixels) { return place(pixels, height - 1 - row, 1); });

    const RasterBuffer raster = allocateRaster(static_cast<uint64_t>(width) * height);
    if (!raster)
        return Fail("No space for raster buffer");
    if (!TIFFReadRGBAImage(tif, width, height, raster.get(), 1))
        return Fail("Corrupted TIFF file!");
    return place(raster.get(), 0, height) || Fail("Cancelled");
}

bool CPictureTIF::ReadRgbaRows(TIFF* tif, uint32_t width, uint32_t height, const RgbaRowVisitor& visit)
{
    char reason[1024] = {};
    if (!TIFFRGBAImageOK(tif, reason))
        return Fail("Corrupted TIFF file!");
    uint32_t unit = height;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    const uint32_t bandRows = std::max<uint32_t>(1, std::min(unit, height));
    const RasterBuffer raster = allocateRaster(static_cast<uint64_t>(width) * bandRows);
    if (!raster)
        return Fail("No space for raster buffer");

    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageBegin(&reader, tif, 1, reason))
        return Fail("Corrupted TIFF file!");
    std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> ending(&reader, TIFFRGBAImageEnd);
    // Asked for the page's own orientation, the reader places the stored rows as they are, top
    // row first.
    reader.req_orientation = reader.orientation;
    for (uint32_t row = 0; row < height; row += bandRows) {
        if (GetEscape() != 0)
            return Fail("Cancelled");
        const uint32_t rows = std::min(bandRows, height - row);
        reader.row_offset = static_cast<int>(row);
        reader.col_offset = 0;
        if (!TIFFRGBAImageGet(&reader, raster.get(), width, rows))
            return Fail("Corrupted TIFF file!");
        for (uint32_t r = 0; r < rows; ++r)
            if (!visit(row + r, raster.get() + static_cast<size_t>(r) * width))
                return Fail("Cancelled");
    }
    return true;
}

bool CPictureTIF::DirectLayoutOf(TIFF* tif, DirectLayout& layout)
{
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const uint16_t samples = layout.samples;
    const uint16_t bits = layout.bits;
    const uint16_t photometric = layout.photometric;

    // What the direct path can place: 1, 2, 4, 8 and 16-bit samples (16 reduced to their
    // high bytes), interleaved; one grey or palette sample, or grey/palette with alpha at 8
    // or 16 bits, or three or more samples (RGB below 8 bits, CIELab at 8 or 16 bits).
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        return Fail("Unsupported TIFF sample depth");
    if (samples == 0 || (samples > 1 && planar == PLANARCONFIG_SEPARATE))
        return Fail("Unsupported TIFF sample layout");
    if (samples <= 2 && !isGreyOrPalette(photometric))
        return Fail("Unsupported TIFF photometric interpretation");
    if (samples == 2 && bits < 8)
        return Fail("Unsupported TIFF sample depth");
    if (photometric == PHOTOMETRIC_PALETTE && bits == 16)
        return Fail("Unsupported TIFF sample depth");
    layout.rgb = photometric == PHOTOMETRIC_RGB;
    if (samples >= 3 && !layout.rgb && bits < 8)
        return Fail("Unsupported TIFF sample depth");

    layout.bpp = 8;
    if (samples >= 3)
        layout.bpp = 24;
    else if (samples == 1 && (bits == 1 || bits == 4))
        layout.bpp = bits;
    layout.alpha = samples == 2 || samples >= 4;

    if (layout.bpp <= 8) {
        RGBQUAD* palette = layout.palette.data();
        const unsigned levels = 1u << std::min<unsigned>(bits, 8);
        layout.levels = levels;
        if (photometric == PHOTOMETRIC_PALETTE) {
            uint16_t* red = nullptr;
            uint16_t* green = nullptr;
            uint16_t* blue = nullptr;
            if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
                return Fail("Unable to allocate TIFF palette");
            bool sixteenBit = false;
            for (unsigned i = 0; i < levels; ++i)
                sixteenBit = sixteenBit || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
            for (unsigned i = 0; i < levels; ++i) {
                palette[i].rgbRed = static_cast<BYTE>(sixteenBit ? red[i] * 255u / 65535u : red[i]);
                palette[i].rgbGreen = static_cast<BYTE>(sixteenBit ? green[i] * 255u / 65535u : green[i]);
                palette[i].rgbBlue = static_cast<BYTE>(sixteenBit ? blue[i] * 255u / 65535u : blue[i]);
            }
        } else {
            for (unsigned i = 0; i < levels; ++i) {
                BYTE grey = static_cast<BYTE>(i * (255u / (levels - 1)));
                if (photometric == PHOTOMETRIC_MINISWHITE)
                    grey = static_cast<BYTE>(255 - grey);
                palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = grey;
            }
        }
    }
    return true;
}

void CPictureTIF::DirectColours(
    const DirectLayout& layout, const uint8_t* values, uint32_t width, BYTE* bgr, BYTE* alphaRow)
{
    const uint16_t samples = layout.samples;
    if (samples <= 2) {
        for (uint32_t x = 0; x < width; ++x) {
            const RGBQUAD colour = layout.palette[values[samples * x]];
            bgr[3 * x] = colour.rgbBlue;
            bgr[3 * x + 1] = colour.rgbGreen;
            bgr[3 * x + 2] = colour.rgbRed;
            if (alphaRow)
                alphaRow[x] = values[2 * x + 1];
        }
        return;
    }
    const uint16_t depth = std::min<uint16_t>(layout.bits, 8);
    const uint8_t* v = values;
    for (uint32_t x = 0; x < width; ++x, v += samples) {
        if (layout.rgb) {
            bgr[3 * x] = stretchSample(v[2], depth);
            bgr[3 * x + 1] = stretchSample(v[1], depth);
            bgr[3 * x + 2] = stretchSample(v[0], depth);
            if (alphaRow)
                alphaRow[x] = stretchSample(v[3], depth);
        } else {
            const RGBQUAD colour = labToRgb(v[0], v[1], v[2]);
            bgr[3 * x] = colour.rgbBlue;
            bgr[3 * x + 1] = colour.rgbGreen;
            bgr[3 * x + 2] = colour.rgbRed;
            if (alphaRow)
                alphaRow[x] = v[3];
        }
    }
}

bool CPictureTIF::ReadDirectRows(TIFF* tif, uint32_t width, uint32_t height, uint32_t rowsPerStrip,
    const DirectLayout& layout, const DirectRowVisitor& visit)
{
    const uint16_t samples = layout.samples;
    const uint16_t bits = layout.bits;
    const bool tiled = TIFFIsTiled(tif);
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    uint64_t tileRowSize = 0;
    uint64_t tileSize = 0;
    if (tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
        tileRowSize = TIFFTileRowSize64(tif);
        tileSize = TIFFTileSize64(tif);
        if (tileWidth == 0 || tileLength == 0 || tileRowSize == 0 || tileSize < tileRowSize * tileLength)
            return Fail("Corrupted tiled TIFF file!");
        rowsPerStrip = std::min(tileLength, height);
    }
    if (rowsPerStrip == 0)
        return Fail("Corrupted TIFF file!");

    // A row holds samples × bits × width bits; the strip buffer holds the rows of one strip.
    const uint64_t sampleCount = static_cast<uint64_t>(width) * samples;
    const uint64_t lineSize = (sampleCount * bits + 7) / 8;
    if (TIFFScanlineSize64(tif) < lineSize)
        return Fail("Corrupted TIFF file!");
    if (lineSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return Fail("CPictureTIF can't allocate memory");
    const uint64_t stripBytes = lineSize * rowsPerStrip;
    // Neither buffer may outgrow libtiff's own strip or tile size, nor what the file's size
    // makes plausible, so a tiny file cannot take gigabytes.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const uint64_t plausible = plausibleStripBytes(fileSizeOf(tif), compression);
    if (tiled ? tileSize > plausible : stripBytes > std::min(TIFFStripSize64(tif), plausible))
        return Fail("Corrupted TIFF file!");
    // Packed rows that the picture keeps as they are need no unpacking.
    const bool unpack = samples != 1 || layout.bpp != bits;
    std::vector<uint8_t> strip;
    std::vector<uint8_t> tile;
    std::vector<uint8_t> values;
    try {
        strip.resize(static_cast<size_t>(stripBytes));
        if (unpack)
            values.resize(static_cast<size_t>(sampleCount));
        if (tiled)
            tile.resize(static_cast<size_t>(tileSize));
    } catch (const std::bad_alloc&) {
        return Fail("CPictureTIF can't allocate memory");
    } catch (const std::length_error&) {
        return Fail("CPictureTIF can't allocate memory");
    }

    for (uint32_t ys = 0; ys < height; ys += rowsPerStrip) {
        if (GetEscape() != 0)
            return Fail("Cancelled");
        const uint32_t rows = std::min(rowsPerStrip, height - ys);
        const size_t bytes = static_cast<size_t>(lineSize * rows);
        std::fill(strip.begin(), strip.begin() + static_cast<std::ptrdiff_t>(bytes), uint8_t{0});
        if (tiled) {
            uint64_t columnByte = 0;
            for (uint32_t column = 0; column < width && columnByte < lineSize;
                 column += tileWidth, columnByte += tileRowSize) {
                if (TIFFReadTile(tif, tile.data(), column, ys, 0, 0) < 0)
                    return Fail("Corrupted tiled TIFF file!");
                const uint64_t take = std::min(tileRowSize, lineSize - columnByte);
                TileToStrip(strip.data() + columnByte, tile.data(), rows, static_cast<uint32_t>(take),
                    static_cast<int32_t>(lineSize - take), static_cast<int32_t>(tileRowSize - take));
            }
        } else {
            const uint32_t index = TIFFComputeStrip(tif, ys, 0);
            if (TIFFReadEncodedStrip(tif, index, strip.data(), static_cast<tmsize_t>(bytes)) < 0)
                return Fail("Corrupted TIFF file!");
        }
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* packed = strip.data() + static_cast<size_t>(lineSize * r);
            if (unpack)
                unpackSamples(packed, static_cast<size_t>(sampleCount), bits, values.data());
            visit(ys + r, packed, values.data());
        }
    }
    return true;
}

bool CPictureTIF::DecodeDirect(TIFF* tif, uint32_t width, uint32_t height, uint32_t rowsPerStrip)
{
    DirectLayout layout;
    if (!DirectLayoutOf(tif, layout))
        return false;
    if (!Create(width, height, layout.bpp, kFormat))
        return Fail("CPictureTIF can't create image");
    if (layout.alpha) {
        AlphaCreate();
        if (!AlphaIsValid())
            return Fail("CPictureTIF can't allocate memory");
    }
    if (layout.bpp <= 8)
        SetPalette(layout.palette.data(), layout.levels);

    const size_t packedRowBytes
        = std::min<size_t>((static_cast<size_t>(width) * layout.samples * layout.bits + 7) / 8,
            static_cast<size_t>(GetEffWidth()));
    return ReadDirectRows(tif, width, height, rowsPerStrip, layout,
        [&](uint32_t stored, const uint8_t* packed, const uint8_t* values) {
            const uint32_t y = height - 1 - stored;
            BYTE* dst = GetBits(y);
            BYTE* alphaRow = layout.alpha ? m_alpha + static_cast<size_t>(y) * width : nullptr;
            if (layout.samples == 1 && layout.bpp == layout.bits) {
                std::memcpy(dst, packed, packedRowBytes);
                return;
            }
            if (layout.samples == 1) {
                std::memcpy(dst, values, width);
            } else if (layout.samples == 2) {
                for (uint32_t x = 0; x < width; ++x) {
                    dst[x] = values[2 * x];
                    alphaRow[x] = values[2 * x + 1];
                }
            } else {
                DirectColours(layout, values, width, dst, alphaRow);
            }
        });
}
