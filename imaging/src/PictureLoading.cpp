#include "imaging/PictureLoading.h"

#include "imaging/FitInBox.h"
#include "imaging/PictureGIF.h"
#include "imaging/PictureType.h"

#include <algorithm>
#include <limits>

namespace {

LONG asLong(uint64_t value)
{
    return static_cast<LONG>(std::min<uint64_t>(value, std::numeric_limits<LONG>::max()));
}

// A side at 1/scale, rounded up as libjpeg rounds its scaled sizes.
LONG shrunkSide(DWORD side, BYTE scale)
{
    return asLong((uint64_t{side} + scale - 1) / scale);
}

// Clears the picture's pixel limit when the load ends, whichever way.
class PixelLimit {
public:
    PixelLimit(CPicture& picture, uint64_t pixels)
        : m_picture(picture)
    {
        m_picture.SetPixelLimit(pixels);
    }
    ~PixelLimit() { m_picture.SetPixelLimit(0); }
    PixelLimit(const PixelLimit&) = delete;
    PixelLimit& operator=(const PixelLimit&) = delete;

private:
    CPicture& m_picture;
};

} // namespace

BYTE ScaleWithinCap(DWORD width, DWORD height, BYTE scale)
{
    scale = std::clamp<BYTE>(scale, 1, 8);
    const auto pixelsAt
        = [&](BYTE s) { return uint64_t(shrunkSide(width, s)) * uint64_t(shrunkSide(height, s)); };
    while (scale < 8 && pixelsAt(scale) > kMaxDecodedPixels)
        scale = static_cast<BYTE>(scale * 2);
    return scale;
}

bool LoadPictureFile(CPicture& picture, const char* path, DWORD format, BYTE scale, SIZE shrinkBox)
{
    picture.Destroy();
    if (!path)
        return false;
    scale = std::max<BYTE>(scale, 1);
    SIZE box = shrinkBox;
    bool shrink = false;
    {
        // The size the decode will give, from the header alone: a JPEG's at the scale it
        // decodes, any other file's in full.
        CPicture header(format);
        header.SetJpegScale(scale);
        header.SetEscape(-1); // the size alone, no pixels
        if (!header.Load(path, format) || header.GetWidth() == 0 || header.GetHeight() == 0)
            return false;
        // A TIFF page shrinks as it is read, a band of rows at a time: to the box, or else by
        // the scale a JPEG would decode at.
        if ((box.cx <= 0 || box.cy <= 0) && scale > 1)
            box = SIZE{shrunkSide(header.GetWidth(), scale), shrunkSide(header.GetHeight(), scale)};
        const LONG width = asLong(header.GetWidth());
        const LONG height = asLong(header.GetHeight());
        shrink = format == 0 && box.cx > 0 && box.cy > 0;
        const SIZE made = shrink ? FitInBox(width, height, box.cx, box.cy) : SIZE{width, height};
        if (uint64_t(made.cx) * uint64_t(made.cy) > kMaxDecodedPixels)
            return false;
    }
    picture.SetJpegScale(scale);
    picture.SetEscape(0);
    // The size above is what a TIFF page or a JPEG gives; a file of another kind (or a page that
    // cannot shrink) that would make more pixels than the cap is refused when its decoder
    // creates the picture, before it reads a row.
    const PixelLimit limit(picture, kMaxDecodedPixels);
    // The screen shows one picture of a file: a GIF's first frame, never thousands of tiles.
    const DWORD gifFormat = FormatCode(CPictureType::Gif);
    picture.SetCodecOption(picture.GetCodecOption(gifFormat) | CPictureGIF::GIF_DECODE_FRAME_ONLY, gifFormat);
    const bool loaded = shrink ? picture.LoadShrunk(path, box.cx, box.cy) : picture.Load(path, format);
    if (loaded && picture.GetEscape() == 0)
        return true;
    picture.Destroy();
    return false;
}
