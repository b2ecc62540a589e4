#include "imaging/PictureTIF.h"

#include "codecs/tiff/TiffClient.h"
#include "imaging/FileStream.h"

#include <cstring>

CPictureTIF::CPictureTIF()
    : CPicture(kFormat)
{ }

CPictureTIF::~CPictureTIF()
{
    // Closing completes a file whose pages were appended.
    TIFFCloseEx(m_openTiff);
}

TIFF* CPictureTIF::TIFFOpenEx(CByteStream* stream)
{
    return TiffOpenOnCByteStream(stream, "rb");
}

void CPictureTIF::TIFFCloseEx(TIFF* tif)
{
    if (tif)
        TIFFClose(tif);
}

bool CPictureTIF::Fail(const char* message)
{
    SetLastError(message);
    return false;
}

bool CPictureTIF::Decode(FILE* file)
{
    CFileStream stream(file);
    return Decode(&stream);
}

bool CPictureTIF::Encode(FILE* file, bool append)
{
    CFileStream stream(file);
    return Encode(&stream, append);
}

bool CPictureTIF::Encode(FILE* file, CPicture** pictures, int32_t count)
{
    CFileStream stream(file);
    return Encode(&stream, pictures, count);
}

void CPictureTIF::TileToStrip(
    uint8_t* out, const uint8_t* in, uint32_t rows, uint32_t cols, int32_t outSkew, int32_t inSkew)
{
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(out, in, cols);
        out += static_cast<ptrdiff_t>(cols) + outSkew;
        in += static_cast<ptrdiff_t>(cols) + inSkew;
    }
}

// The orientation tag names where the stored top row and left column belong.
void CPictureTIF::ApplyOrientation(uint16_t orientation)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        Mirror();
        break;
    case ORIENTATION_BOTRIGHT:
        Flip();
        Mirror();
        break;
    case ORIENTATION_BOTLEFT:
        Flip();
        break;
    case ORIENTATION_LEFTTOP:
        RotateRight();
        Mirror();
        break;
    case ORIENTATION_RIGHTTOP:
        RotateRight();
        break;
    case ORIENTATION_RIGHTBOT:
        RotateLeft();
        Mirror();
        break;
    case ORIENTATION_LEFTBOT:
        RotateLeft();
        break;
    default:
        break;
    }
}

// libtiff's RGBA reader places the rows of the turned orientations (5 to 8) as it does those
// of the unturned ones with the same flips (1 to 4); undo that flip, then turn as above.
void CPictureTIF::ApplyRgbaOrientation(uint16_t orientation)
{
    switch (orientation) {
    case ORIENTATION_RIGHTTOP:
        Mirror();
        break;
    case ORIENTATION_RIGHTBOT:
        Flip();
        Mirror();
        break;
    case ORIENTATION_LEFTBOT:
        Flip();
        break;
    default:
        break;
    }
    ApplyOrientation(orientation);
}
