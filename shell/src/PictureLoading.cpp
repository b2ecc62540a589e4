/*
 * Loads a picture in two passes: the first reads only the size, and the second decodes only if
 * that is neither zero nor above kMaxDecodedPixels.
 */
#include "shell/PictureLoading.h"

bool LoadPictureFile(CPicture& picture, const char* path, DWORD format, BYTE jpegScale)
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
        // Widened before multiplying: 70,000 by 70,000 is more than 32 bits hold.
        const uint64_t pixels = uint64_t(header.GetWidth()) * uint64_t(header.GetHeight());
        if (pixels == 0 || pixels > kMaxDecodedPixels)
            return false;
    }
    picture.SetJpegScale(jpegScale);
    picture.SetEscape(0);
    if (picture.Load(path, format))
        return true;
    picture.Destroy();
    return false;
}
