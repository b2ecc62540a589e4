#include "imaging/PictureWBMP.h"

#include "../CodecIo.h"
#include "imaging/ByteStream.h"

namespace {

constexpr DWORD kWbmpType = 8;

} // namespace

CPictureWBMP::CPictureWBMP()
    : CPicture(kWbmpType)
{ }

bool CPictureWBMP::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    // Type, fixed header byte, width, height.
    uint8_t header[4];
    if (!codecio::readExact(*stream, header, sizeof header)) {
        SetLastError("Not a WBMP");
        return false;
    }
    if (header[0] != 0) {
        SetLastError("Unsupported WBMP type");
        return false;
    }
    const DWORD width = header[2];
    const DWORD height = header[3];
    if (width == 0 || height == 0) {
        SetLastError("Corrupted WBMP");
        return false;
    }
    if (!Create(width, height, 1, kWbmpType)) {
        SetLastError("WBMP Create failed");
        return false;
    }
    SetGrayPalette();
    // Rows from the top, 1 white and 0 black, leftmost pixel in the high bit.
    const size_t rowBytes = (width + 7) / 8;
    for (DWORD m = 0; m < height; ++m) {
        stream->Read(GetBits(height - 1 - m), 1, rowBytes);
    }
    return true;
}
