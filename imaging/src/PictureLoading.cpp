#include "imaging/PictureLoading.h"

bool LoadPictureFile(CPicture& picture, const char* path, DWORD format, BYTE jpegScale, SIZE shrinkBox)
{
    picture.Destroy();
    if (!path)
        return false;
    {
        CPicture header(format);
        header.SetJpegScale(jpegScale);
        header.SetEscape(-1); // the size alone, no pixels
        if (!header.Load(path, format))
            return false;
        const uint64_t pixels = uint64_t(header.GetWidth()) * uint64_t(header.GetHeight());
        if (pixels == 0 || pixels > kMaxDecodedPixels)
            return false;
    }
    picture.SetJpegScale(jpegScale);
    picture.SetEscape(0);
    const bool shrink = format == 0 && shrinkBox.cx > 0 && shrinkBox.cy > 0;
    const bool loaded
        = shrink ? picture.LoadShrunk(path, shrinkBox.cx, shrinkBox.cy) : picture.Load(path, format);
    if (loaded && picture.GetEscape() == 0)
        return true;
    picture.Destroy();
    return false;
}
