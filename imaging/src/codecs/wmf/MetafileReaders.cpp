// Reading metafiles from a stream into the drawing layer's playable metafiles.

#include "../CodecIo.h"
#include "MetafileFormat.h"
#include "imaging/ByteStream.h"
#include "imaging/PictureWMF.h"
#include "platform/gdiscope.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Extents are scaled up by tens while both stay below this, for the finest mapping.
constexpr int64_t kExtentScaleLimit = 6554;

// The bytes from the stream's position to its end; negative when the stream cannot tell.
int64_t Remaining(CByteStream& stream, int32_t position)
{
    const int32_t size = stream.Size();
    // Also covers a failed Tell, whose negative position would otherwise enlarge the result.
    if (size < 0 || position < 0 || position > size)
        return -1;
    return int64_t{size} - position;
}

} // namespace

int CPictureWMF::CheckPlaceableHeader(const PlaceableHeader& header)
{
    // The checksum is the XOR of the header's first ten 16-bit words, with each 32-bit field split
    // low word first. For a box 0, 0, 1000, 1000 at 1440 units per inch, the two equal sides
    // cancel and the rest gives 0xCDD7 ^ 0x9AC6 ^ 0x05A0 = 0x52B1.
    const WORD words[10] = {static_cast<WORD>(header.key), static_cast<WORD>(header.key >> 16), header.handle,
        static_cast<WORD>(header.left), static_cast<WORD>(header.top), static_cast<WORD>(header.right),
        static_cast<WORD>(header.bottom), header.unitsPerInch, static_cast<WORD>(header.reserved),
        static_cast<WORD>(header.reserved >> 16)};
    WORD checksum = 0;
    for (const WORD word : words)
        checksum ^= word;
    // A zero unitsPerInch is refused even under a matching checksum, because both the reader and
    // Decode divide by it.
    const bool valid = header.key == metafile::kPlaceableKey && checksum == header.checksum
        && header.unitsPerInch != 0 && header.unitsPerInch <= metafile::kLargestUnitsPerInch;
    return valid ? 1 : 0;
}

// The caller owns the returned handle. On failure the stream stays wherever reading stopped, so a
// caller that wants to try another format must seek back itself; header may be filled even when
// null is returned.
HENHMETAFILE CPictureWMF::ReadPlaceableMetafile(CByteStream* stream, PlaceableHeader& header)
{
    if (stream == nullptr)
        return nullptr;
    const int32_t start = stream->Tell();
    uint8_t placeable[metafile::kPlaceableHeaderSize];
    if (!codecio::readExact(*stream, placeable, sizeof placeable))
        return nullptr;
    header = metafile::ReadPlaceableHeader(placeable);
    if (!CheckPlaceableHeader(header))
        return nullptr;

    uint8_t standardBytes[metafile::kStandardHeaderSize];
    if (!codecio::readExact(*stream, standardBytes, sizeof standardBytes))
        return nullptr;
    const metafile::StandardHeader standard = metafile::ReadStandardHeader(standardBytes);
    if (standard.type != static_cast<uint16_t>(metafile::MetafileType::Memory)
        && standard.type != static_cast<uint16_t>(metafile::MetafileType::Disk))
        return nullptr;
    // The size counts 16-bit words from the standard header on, without the placeable header;
    // 64-bit arithmetic keeps the doubling from wrapping.
    const uint64_t byteSize = uint64_t{standard.sizeInWords} * 2;
    const int64_t available = Remaining(*stream, start);
    // Checked before allocating, so a false size cannot claim more memory than the stream has
    // bytes. With 1022 bytes from the start, 500 words (1000 bytes) just fit behind the 22-byte
    // header and 501 are refused.
    if (byteSize < metafile::kStandardHeaderSize || available < 0
        || byteSize > static_cast<uint64_t>(available) - metafile::kPlaceableHeaderSize)
        return nullptr;

    // The drawing layer takes the placeable header too, so that records which set no window
    // of their own are still drawn in the box's units.
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(metafile::kPlaceableHeaderSize + byteSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::memcpy(bytes.data(), placeable, sizeof placeable);
    // The standard header has already been consumed, so the stream goes back to just behind the
    // placeable header and the metafile is read again in one piece.
    if (!stream->Seek(start + static_cast<int32_t>(metafile::kPlaceableHeaderSize), SEEK_SET)
        || !codecio::readExact(*stream, bytes.data() + sizeof placeable, byteSize))
        return nullptr;

    const gdiscope::ScreenDC screen;
    // Box units become screen pixels: 2880 units at 1440 per inch on a 96 dpi screen are 192
    // pixels. Decode repeats this formula for the picture's size.
    const int64_t xExtent
        = int64_t{header.right - header.left} * GetDeviceCaps(screen.get(), LOGPIXELSX) / header.unitsPerInch;
    const int64_t yExtent
        = int64_t{header.bottom - header.top} * GetDeviceCaps(screen.get(), LOGPIXELSY) / header.unitsPerInch;
    METAFILEPICT picture{MM_ANISOTROPIC, static_cast<LONG>(xExtent), static_cast<LONG>(yExtent), nullptr};
    // An empty or reversed box has no extents to refine; the decoder refuses its size.
    if (xExtent > 0 && yExtent > 0)
        while (picture.xExt < kExtentScaleLimit && picture.yExt < kExtentScaleLimit) {
            // Both extents grow by the same factor, which keeps the aspect ratio: 192 x 96 becomes
            // 1920 x 960, then 19200 x 9600, where the loop ends.
            picture.xExt *= 10;
            picture.yExt *= 10;
        }

    const UINT size = static_cast<UINT>(bytes.size());
    HENHMETAFILE metafile = SetWinMetaFileBits(size, bytes.data(), screen.get(), &picture);
    // A conversion refused with the anisotropic mapping gets one more try in MM_TEXT; if that
    // fails too, the caller receives null.
    if (metafile == nullptr) {
        picture.mm = MM_TEXT;
        metafile = SetWinMetaFileBits(size, bytes.data(), screen.get(), &picture);
    }
    return metafile;
}

HENHMETAFILE CPictureWMF::ReadEnhancedMetafile(CByteStream* stream, ENHMETAHEADER& header)
{
    if (stream == nullptr)
        return nullptr;
    const int32_t start = stream->Tell();
    // Measured before the header is read, because the total size in the header counts from the
    // metafile's first byte.
    const int64_t available = Remaining(*stream, start);
    uint8_t headerBytes[metafile::kEnhancedHeaderSize];
    if (available < 0 || !codecio::readExact(*stream, headerBytes, sizeof headerBytes))
        return nullptr;
    // Only a whole enhanced metafile counts: detection must never take another file for one.
    const auto layout = metafile::ReadEnhancedLayout(headerBytes, static_cast<uint64_t>(available));
    if (!layout)
        return nullptr;

    std::vector<uint8_t> bytes;
    // A failed allocation is reported as an unreadable metafile instead of letting the exception
    // leave the codec.
    try {
        bytes.resize(layout->totalBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The header bytes are kept and the rest is read straight behind them, so no seek is needed
    // here.
    std::memcpy(bytes.data(), headerBytes, sizeof headerBytes);
    if (!codecio::readExact(*stream, bytes.data() + sizeof headerBytes, bytes.size() - sizeof headerBytes))
        return nullptr;

    // The scoped handle deletes the metafile if its header cannot be fetched; release then passes
    // ownership to the caller.
    gdiscope::EnhMetaFile metafile(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()));
    if (!metafile || GetEnhMetaFileHeader(metafile.get(), sizeof header, &header) == 0)
        return nullptr;
    return metafile.release();
}
