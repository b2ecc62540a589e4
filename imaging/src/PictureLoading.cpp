#include "imaging/PictureLoading.h"

#include "imaging/PictureGIF.h"
#include "imaging/PictureType.h"

bool LoadPictureFile(CPicture& picture, const char* path, DWORD format, BYTE jpegScale, SIZE shrinkBox)
{
    picture.Destroy();
    if (!path)
        return false;
    {
        // The cap holds at the file's full size: a JPEG decoded at an eighth still reads every
        // block of the size it declares, so a few bytes declaring 65000 x 65000 would cost
        // seconds for a thumbnail.
        CPicture header(format);
        header.SetJpegScale(1);
        header.SetEscape(-1); // the size alone, no pixels
        if (!header.Load(path, format))
            return false;
        const uint64_t pixels = uint64_t(header.GetWidth()) * uint64_t(header.GetHeight());
        if (pixels == 0 || pixels > kMaxDecodedPixels)
            return false;
    }
    picture.SetJpegScale(jpegScale);
    picture.SetEscape(0);
    // The screen shows one picture of a file: a GIF's first frame, never thousands of tiles.
    const DWORD gifFormat = FormatCode(CPictureType::Gif);
    picture.SetCodecOption(picture.GetCodecOption(gifFormat) | CPictureGIF::GIF_DECODE_FRAME_ONLY, gifFormat);
    const bool shrink = format == 0 && shrinkBox.cx > 0 && shrinkBox.cy > 0;
    const bool loaded
        = shrink ? picture.LoadShrunk(path, shrinkBox.cx, shrinkBox.cy) : picture.Load(path, format);
    if (loaded && picture.GetEscape() == 0)
        return true;
    picture.Destroy();
    return false;
}
