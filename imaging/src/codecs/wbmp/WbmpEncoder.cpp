#include "imaging/PictureWBMP.h"

#include "../CodecIo.h"
#include "imaging/ByteStream.h"

namespace {

constexpr DWORD kMaxSide = 255;

} // namespace

bool CPictureWBMP::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    if (GetWidth() > kMaxSide || GetHeight() > kMaxSide || GetBpp() != 1) {
        SetLastError("Can't save this image as WBMP");
        return false;
    }
    codecio::Writer out(*stream);
    out.u8(0);
    out.u8(0);
    out.u8(GetWidth());
    out.u8(GetHeight());
    // The indices as they stand; the palette is not consulted.
    const size_t rowBytes = (GetWidth() + 7) / 8;
    for (DWORD m = 0; m < GetHeight(); ++m)
        out.bytes(GetBits(GetHeight() - 1 - m), rowBytes);
    if (!out.finish()) {
        SetLastError("Can't write WBMP file");
        return false;
    }
    return true;
}
