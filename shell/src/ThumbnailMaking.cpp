#include "shell/ThumbnailMaking.h"

#include "imaging/FitInBox.h"
#include "imaging/PictureLoading.h"
#include "shell/ThumbnailStore.h"

#include <initializer_list>

namespace {

// A picture with a palette gets its margins in the palette colour nearest to white; a palette
// without white (a map of reds and browns) would frame its thumbnail in that colour.
bool indexedWithoutWhite(CPicture& picture)
{
    if (!picture.IsIndexed())
        return false;
    const RGBQUAD nearest = picture.GetPaletteColor(picture.GetNearestIndex(RGBQUAD{255, 255, 255, 0}));
    return nearest.rgbRed != 255 || nearest.rgbGreen != 255 || nearest.rgbBlue != 255;
}

// Shrinks the picture to fit the box as the thumbnail would, then widens it to 24 bits, so
// that the colour widening never costs more than the thumbnail's own pixels.
bool shrinkToTrueColour(CPicture& picture, LONG boxWidth, LONG boxHeight)
{
    const LONG width = picture.GetWidth();
    const LONG height = picture.GetHeight();
    if (width > boxWidth || height > boxHeight) {
        const SIZE fit = FitInBox(width, height, boxWidth, boxHeight);
        if (!picture.Resample(fit.cx, fit.cy, 0))
            return false;
    }
    return picture.IncreaseBpp(24);
}

} // namespace

BYTE ChooseJpegScale(LONG width, LONG height, LONG boxWidth, LONG boxHeight)
{
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return 1;
    // The thumbnail fits the side that limits it; a scale covers the box as long as that side
    // still has the box's pixels after the shrink.
    for (const LONG scale : {8L, 4L, 2L}) {
        if (scale * boxWidth <= width || scale * boxHeight <= height)
            return static_cast<BYTE>(scale);
    }
    return 1;
}

bool MakeFittedPicture(
    CPicture& fitted, const char* path, LONG boxWidth, LONG boxHeight, const std::atomic<bool>* stop)
{
    fitted.Destroy();
    if (!path || boxWidth <= 0 || boxHeight <= 0)
        return false;
    BYTE scale = 1;
    {
        CPicture header;
        header.SetEscape(-1); // the size alone, no pixels
        if (!header.Load(path, 0))
            return false;
        // Only the JPEG decoder shrinks by a scale as it decodes; a TIFF shrinks to the box. A box
        // larger than the cap allows (the full view on a vast screen) gets the largest picture it
        // does.
        scale = ScaleWithinCap(header.GetWidth(), header.GetHeight(),
            ChooseJpegScale(static_cast<LONG>(header.GetWidth()), static_cast<LONG>(header.GetHeight()),
                boxWidth, boxHeight));
    }
    CPicture picture;
    picture.SetStopFlag(stop);
    if (!LoadPictureFile(picture, path, 0, scale, SIZE{boxWidth, boxHeight}))
        return false;
    bool ok = true;
    if (indexedWithoutWhite(picture)) {
        ok = shrinkToTrueColour(picture, boxWidth, boxHeight);
    } else {
        const LONG width = static_cast<LONG>(picture.GetWidth());
        const LONG height = static_cast<LONG>(picture.GetHeight());
        if (width > boxWidth || height > boxHeight) {
            const SIZE fit = FitInBox(width, height, boxWidth, boxHeight);
            ok = picture.Resample(fit.cx, fit.cy, 0);
        }
    }
    if (!ok || picture.GetEscape() != 0)
        return false;
    picture.SetStopFlag(nullptr);
    return fitted.Transfer(picture);
}

bool FrameThumbnail(CPicture& fitted, LONG boxWidth, LONG boxHeight, CPicture& thumbnail)
{
    constexpr RGBQUAD kWhite{255, 255, 255, 0};
    if (fitted.IsValid() && fitted.Thumbnail(boxWidth, boxHeight, kWhite, &thumbnail))
        return true;
    thumbnail.Destroy();
    return false;
}

bool MakeThumbnail(
    CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight, const std::atomic<bool>* stop)
{
    thumbnail.Destroy();
    CPicture fitted;
    return MakeFittedPicture(fitted, path, boxWidth, boxHeight, stop)
        && FrameThumbnail(fitted, boxWidth, boxHeight, thumbnail);
}

bool MakeKeptThumbnail(CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight,
    const CThumbnailStore& store, const std::atomic<bool>* stop)
{
    thumbnail.Destroy();
    if (!path)
        return false;
    CPicture fitted;
    const bool kept = CThumbnailStore::Keeps(boxWidth, boxHeight);
    if (!kept || !store.Fetch(path, boxWidth, fitted)) {
        if (!MakeFittedPicture(fitted, path, boxWidth, boxHeight, stop))
            return false;
        if (kept)
            store.Keep(path, boxWidth, fitted);
    }
    return FrameThumbnail(fitted, boxWidth, boxHeight, thumbnail);
}
