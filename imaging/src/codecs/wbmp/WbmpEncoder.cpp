#include "imaging/PictureWBMP.h"

#include "../CodecIo.h"
#include "imaging/ByteStream.h"

namespace {

constexpr DWORD kMaxSide = 255;

// Writes one of the format's multi-byte integers: 7 bits a byte, most significant first, the
// high bit set on every byte but the last.
void writeInteger(codecio::Writer& out, DWORD value)
{
    if (value >= 0x80)
        out.u8(0x80 | (value >> 7));
    out.u8(value & 0x7F);
}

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
    writeInteger(out, GetWidth());
    writeInteger(out, GetHeight());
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
