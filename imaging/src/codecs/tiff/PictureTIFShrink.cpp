// A TIFF page read shrunk: each band of strips or tiles is decoded, turned into colour rows and
// averaged into the small picture at once, so a 100 MB scan never takes more than a band.

#include "imaging/PictureTIF.h"

#include "AreaShrinker.h"
#include "codecs/tiff/TiffClient.h"
#include "codecs/tiff/TiffSamples.h"
#include "imaging/FitInBox.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

uint32_t field32(TIFF* tif, ttag_t tag, uint32_t otherwise = 0)
{
    uint32_t value = otherwise;
    TIFFGetFieldDefaulted(tif, tag, &value);
    return value;
}

uint16_t field16(TIFF* tif, ttag_t tag, uint16_t otherwise = 0)
{
    uint16_t value = otherwise;
    TIFFGetFieldDefaulted(tif, tag, &value);
    return value;
}

bool turned(uint16_t orientation)
{
    return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
}

// A page whose extra samples are an alpha channel keeps it only through the whole decode.
bool hasAlpha(TIFF* tif)
{
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    return TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds
        && (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA);
}

bool readsAsRgba(TIFF* tif)
{
    return isRgbaPage(field16(tif, TIFFTAG_PHOTOMETRIC), field16(tif, TIFFTAG_BITSPERSAMPLE, 1));
}

// Where a reduced-resolution copy of the page lies: a later page of the main chain marked as
// one, or one of the page's sub-pages.
struct ReducedCopy {
    bool subPage = false;
    tdir_t page = 0;
    toff_t offset = 0;
    uint64_t pixels = std::numeric_limits<uint64_t>::max();
};

bool isReduced(TIFF* tif)
{
    return (field32(tif, TIFFTAG_SUBFILETYPE) & FILETYPE_REDUCEDIMAGE) != 0;
}

// The smallest reduced copy of the current page (page `page`) of at least width x height; the
// page stays the current directory. False when there is none.
bool findReducedCopy(TIFF* tif, tdir_t page, uint32_t width, uint32_t height, ReducedCopy& best)
{
    constexpr size_t kMostCopies = 16; // a chain of hundreds is no scan's
    uint32_t fullWidth = field32(tif, TIFFTAG_IMAGEWIDTH);
    std::vector<toff_t> subPages;
    {
        uint16_t count = 0;
        toff_t* offsets = nullptr;
        if (TIFFGetField(tif, TIFFTAG_SUBIFD, &count, &offsets) && offsets)
            subPages.assign(offsets, offsets + std::min<size_t>(count, kMostCopies));
    }
    const auto consider = [&](ReducedCopy copy) {
        const uint32_t w = field32(tif, TIFFTAG_IMAGEWIDTH);
        const uint32_t h = field32(tif, TIFFTAG_IMAGELENGTH);
        if (!isReduced(tif) || w >= fullWidth || w < width || h < height)
            return;
        copy.pixels = static_cast<uint64_t>(w) * h;
        if (copy.pixels < best.pixels)
            best = copy;
    };
    const tdir_t pages = TIFFNumberOfDirectories(tif);
    for (size_t n = 1; n <= kMostCopies && page + n < pages; ++n) {
        const tdir_t next = static_cast<tdir_t>(page + n);
        if (!TIFFSetDirectory(tif, next) || !isReduced(tif))
            break;
        consider(ReducedCopy{false, next, 0});
    }
    for (const toff_t offset : subPages) {
        if (TIFFSetDirectory(tif, page) && TIFFSetSubDirectory(tif, offset))
            consider(ReducedCopy{true, page, offset});
    }
    TIFFSetDirectory(tif, page);
    return best.pixels != std::numeric_limits<uint64_t>::max();
}

} // namespace

bool CPictureTIF::DecodeShrunk(CByteStream* stream, LONG boxWidth, LONG boxHeight)
{
    if (boxWidth <= 0 || boxHeight <= 0)
        return Fail("Empty box for a shrunk TIFF page");
    TIFF* tif = TiffOpenOnCByteStream(stream, "rb");
    if (!tif)
        return Fail("Error encountered while opening TIFF file");
    const bool ok = ShrinkPage(tif, boxWidth, boxHeight);
    TIFFClose(tif);
    return ok;
}

bool CPictureTIF::ShrinkPage(TIFF* tif, LONG boxWidth, LONG boxHeight)
{
    const tdir_t page = static_cast<tdir_t>(static_cast<uint16_t>(GetFrame()));
    m_info.numFrames = static_cast<LONG>(TIFFNumberOfDirectories(tif));
    if (!TIFFSetDirectory(tif, page))
        return Fail("Error: page not present in TIFF file");
    const uint32_t width = field32(tif, TIFFTAG_IMAGEWIDTH);
    const uint32_t height = field32(tif, TIFFTAG_IMAGELENGTH);
    const uint16_t orientation = field16(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(std::numeric_limits<LONG>::max())
        || height > static_cast<uint32_t>(std::numeric_limits<LONG>::max()))
        return DecodePage(tif); // which gives the page's own error
    // The shown page is turned for orientations 5 to 8; the shrink works on the stored rows.
    const bool turn = turned(orientation);
    const LONG shownWidth = static_cast<LONG>(turn ? height : width);
    const LONG shownHeight = static_cast<LONG>(turn ? width : height);
    const SIZE fit = FitInBox(shownWidth, shownHeight, boxWidth, boxHeight);
    if ((fit.cx == shownWidth && fit.cy == shownHeight) || hasAlpha(tif))
        return DecodePage(tif);
    const LONG newWidth = turn ? fit.cy : fit.cx;
    const LONG newHeight = turn ? fit.cx : fit.cy;

    ReducedCopy copy;
    if (findReducedCopy(tif, page, static_cast<uint32_t>(newWidth), static_cast<uint32_t>(newHeight), copy)) {
        const bool there
            = copy.subPage ? TIFFSetSubDirectory(tif, copy.offset) : TIFFSetDirectory(tif, copy.page);
        const uint16_t copyOrientation = field16(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        if (there && copyOrientation == orientation && !hasAlpha(tif)) {
            const uint32_t copyWidth = field32(tif, TIFFTAG_IMAGEWIDTH);
            const uint32_t copyHeight = field32(tif, TIFFTAG_IMAGELENGTH);
            const bool read = readsAsRgba(tif)
                ? ShrinkRgba(tif, copyWidth, copyHeight, newWidth, newHeight)
                : ShrinkDirect(tif, copyWidth, copyHeight, newWidth, newHeight);
            if (read) {
                ApplyOrientation(orientation);
                SetCodecOption(field16(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE), kFormat);
                return true;
            }
            if (GetEscape() != 0)
                return false;
        }
        // A copy that cannot be read leaves the page itself.
        if (!TIFFSetDirectory(tif, page))
            return Fail("Error: page not present in TIFF file");
    }

    if (field16(tif, TIFFTAG_SAMPLESPERPIXEL, 1) > 16)
        return Fail("Too many samples per pixel in TIFF file");
    const bool read = readsAsRgba(tif) ? ShrinkRgba(tif, width, height, newWidth, newHeight)
                                       : ShrinkDirect(tif, width, height, newWidth, newHeight);
    if (!read)
        return false;
    ApplyOrientation(orientation);
    SetCodecOption(field16(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE), kFormat);
    return true;
}

bool CPictureTIF::ShrinkRgba(TIFF* tif, uint32_t width, uint32_t height, LONG newWidth, LONG newHeight)
{
    std::vector<BYTE> bgr;
    try {
        bgr.resize(3 * static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        return Fail("CPictureTIF can't allocate memory");
    }
    // Each small row is written as soon as the rows over it are read: the small picture is
    // made first. It is turned afterwards, so the stored rows are averaged as they are.
    if (!Create(static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), 24, kFormat))
        return Fail("CPictureTIF can't create image");
    CAreaShrinker shrinker(
        static_cast<LONG>(width), static_cast<LONG>(height), *this, CAreaShrinker::RowOrder::Falling);
    if (!shrinker.IsValid())
        return failShrink("CPictureTIF can't allocate memory");
    const bool read = ReadRgbaRows(tif, width, height, [&](uint32_t row, const uint32_t* pixels) {
        for (uint32_t x = 0; x < width; ++x) {
            bgr[3 * x] = static_cast<BYTE>(TIFFGetB(pixels[x]));
            bgr[3 * x + 1] = static_cast<BYTE>(TIFFGetG(pixels[x]));
            bgr[3 * x + 2] = static_cast<BYTE>(TIFFGetR(pixels[x]));
        }
        shrinker.AddRow(static_cast<LONG>(height - 1 - row), bgr.data());
        return true;
    });
    if (!read)
        return failShrink(nullptr);
    shrinker.Finish();
    return true;
}

bool CPictureTIF::ShrinkDirect(TIFF* tif, uint32_t width, uint32_t height, LONG newWidth, LONG newHeight)
{
    DirectLayout layout;
    if (!DirectLayoutOf(tif, layout))
        return false;
    const bool packed = layout.samples == 1 && layout.bpp == layout.bits;
    std::vector<BYTE> bgr;
    std::vector<uint8_t> indices;
    try {
        bgr.resize(3 * static_cast<size_t>(width));
        if (packed)
            indices.resize(width);
    } catch (const std::bad_alloc&) {
        return Fail("CPictureTIF can't allocate memory");
    }
    if (!Create(static_cast<DWORD>(newWidth), static_cast<DWORD>(newHeight), 24, kFormat))
        return Fail("CPictureTIF can't create image");
    CAreaShrinker shrinker(
        static_cast<LONG>(width), static_cast<LONG>(height), *this, CAreaShrinker::RowOrder::Falling);
    if (!shrinker.IsValid())
        return failShrink("CPictureTIF can't allocate memory");
    const uint32_t rowsPerStrip = std::min(field32(tif, TIFFTAG_ROWSPERSTRIP, 0xFFFFFFFF), height);
    const bool ok = ReadDirectRows(tif, width, height, rowsPerStrip, layout,
        [&](uint32_t stored, const uint8_t* row, const uint8_t* values) {
            if (packed) {
                unpackSamples(row, width, layout.bits, indices.data());
                values = indices.data();
            }
            DirectColours(layout, values, width, bgr.data(), nullptr);
            shrinker.AddRow(static_cast<LONG>(height - 1 - stored), bgr.data());
        });
    if (!ok)
        return failShrink(nullptr);
    shrinker.Finish();
    return true;
}

bool CPictureTIF::failShrink(const char* message)
{
    // A page that could not be read leaves no half-made picture behind.
    Destroy();
    return message ? Fail(message) : false;
}
