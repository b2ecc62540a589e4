#include "imaging/PictureWBMP.h"

#include "../CodecIo.h"
#include "imaging/ByteStream.h"

namespace {

constexpr DWORD kWbmpType = 8;
// Sides beyond this are not wireless bitmaps but damage: 65535 x 65535 is already 512 MB.
constexpr uint32_t kMaxSide = 0xFFFF;
constexpr int kMaxIntegerBytes = 3; // enough for kMaxSide in 7 bits a byte

enum class IntegerRead { Ok, Short, TooLarge };

// Reads one of the format's multi-byte integers: 7 bits a byte, most significant first, the
// high bit set on every byte but the last.
IntegerRead readInteger(CByteStream& stream, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < kMaxIntegerBytes; ++i) {
        uint8_t b = 0;
        if (!codecio::readExact(stream, &b, 1))
            return IntegerRead::Short;
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return value <= kMaxSide ? IntegerRead::Ok : IntegerRead::TooLarge;
    }
    return IntegerRead::TooLarge;
}

// Whether the stream, from where it stands, holds every row but the last: a header of six bytes
// may name 65535 x 65535 pixels. A stream that cannot tell its size is left to the rows.
bool holdsRowsBeforeTheLast(CByteStream& stream, uint32_t width, uint32_t height)
{
    const int32_t size = stream.Size();
    const int32_t at = stream.Tell();
    if (size < 0 || at < 0)
        return true;
    const uint64_t left = size > at ? static_cast<uint64_t>(size - at) : 0;
    return left >= (uint64_t{width} + 7) / 8 * (uint64_t{height} - 1);
}

} // namespace

CPictureWBMP::CPictureWBMP()
    : CPicture(kWbmpType)
{ }

bool CPictureWBMP::Decode(CByteStream* stream)
{
    if (stream == nullptr)
        return false;
    // Type and fixed header byte, then the width and height as multi-byte integers.
    uint8_t header[2];
    if (!codecio::readExact(*stream, header, sizeof header)) {
        SetLastError("Not a WBMP");
        return false;
    }
    if (header[0] != 0) {
        SetLastError("Unsupported WBMP type");
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    IntegerRead read = readInteger(*stream, width);
    if (read == IntegerRead::Ok)
        read = readInteger(*stream, height);
    if (read == IntegerRead::Short) {
        SetLastError("Not a WBMP");
        return false;
    }
    if (read == IntegerRead::TooLarge || width == 0 || height == 0) {
        SetLastError("Corrupted WBMP");
        return false;
    }
    if (GetEscape() == -1) {
        // Header-only mode: the size is all the caller wants.
        m_header.biWidth = static_cast<LONG>(width);
        m_header.biHeight = static_cast<LONG>(height);
        m_header.biBitCount = 1;
        SetLastError("output dimensions returned");
        return true;
    }
    if (!holdsRowsBeforeTheLast(*stream, width, height)) {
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
