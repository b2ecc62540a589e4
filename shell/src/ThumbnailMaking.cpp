#include "shell/ThumbnailMaking.h"

#include "shell/PictureLoading.h"

#include <initializer_list>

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

bool MakeThumbnail(CPicture& thumbnail, const char* path, LONG boxWidth, LONG boxHeight)
{
    thumbnail.Destroy();
    if (!path || boxWidth <= 0 || boxHeight <= 0)
        return false;
    BYTE scale = 1;
    {
        CPicture header;
        header.SetEscape(-1); // the size alone, no pixels
        if (!header.Load(path, 0))
            return false;
        // Only the JPEG decoder shrinks as it decodes; the others ignore the scale.
        scale = ChooseJpegScale(
            static_cast<LONG>(header.GetWidth()), static_cast<LONG>(header.GetHeight()), boxWidth, boxHeight);
    }
    CPicture picture;
    if (!LoadPictureFile(picture, path, 0, scale))
        return false;
    constexpr RGBQUAD kWhite{255, 255, 255, 0};
    if (picture.Thumbnail(boxWidth, boxHeight, kWhite, &thumbnail))
        return true;
    thumbnail.Destroy();
    return false;
}
