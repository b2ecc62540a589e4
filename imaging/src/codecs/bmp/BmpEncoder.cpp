#include "imaging/PictureBMP.h"

#include "../CodecIo.h"
#include "BitmapInfo.h"
#include "imaging/ByteStream.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;

} // namespace

bool CPictureBMP::Encode(CByteStream* stream)
{
    if (EncodeSafeCheck(stream))
        return false;
    codecio::Writer out(*stream);
    out.u8('B');
    out.u8('M');
    out.u32(GetSize() + kFileHeaderSize);
    out.u16(0);
    out.u16(0);
    out.u32(GetPaletteSize() + bitmapinfo::kSize + kFileHeaderSize);
    // The picture's header as it stands now (resolution, important colours), then the
    // palette and the rows of its block.
    bitmapinfo::write(out, m_header);
    const auto* block = static_cast<const uint8_t*>(m_block);
    out.bytes(block + bitmapinfo::kSize, GetSize() - bitmapinfo::kSize);
    if (!out.finish()) {
        SetLastError("Can't write BMP file");
        return false;
    }
    return true;
}
