#pragma once

// What the picture decoders' fuzz targets share: the header is decoded alone first, so that a
// huge picture is never decoded whole, and only small decoded pictures are encoded again, to
// keep runs short.

#include "MappedBlocks.h"

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace picturefuzzing {

// Pictures of more pixels than the program decodes, or whose pixels would take more than the
// bytes of the largest it shows, 100 megapixels at 32 bits, are left at their header, so that
// every size the program allows is reached and no larger one. The targets' -rss_limit_mb
// leaves room for such a picture and the decoder's working copy.
constexpr uint64_t kMaxDecodedPixels = 100'000'000;
constexpr uint64_t kMaxDecodedBytes = kMaxDecodedPixels * 4;
constexpr uint64_t kMaxEncodedPixels = 1u << 16;

template <class Picture> uint64_t PixelCount(const Picture& picture)
{
    return uint64_t(picture.GetWidth()) * picture.GetHeight();
}

// The bytes a picture of the header's size takes: its rows at the header's depth, or at 24
// bits with an alpha byte when the header names none.
template <class Picture> uint64_t PictureBytes(const Picture& header)
{
    const uint64_t bits = header.GetBpp() != 0 ? header.GetBpp() : 32;
    return (uint64_t(header.GetWidth()) * bits + 31) / 32 * 4 * header.GetHeight();
}

// Whether a header names a picture the program would decode, of at most `maxBytes`.
template <class Picture> bool Fits(const Picture& header, uint64_t maxBytes = kMaxDecodedBytes)
{
    return PixelCount(header) <= kMaxDecodedPixels && PictureBytes(header) <= maxBytes;
}

// Whether the header of the page `frame` decodes and names a picture of at most `maxBytes`.
// The header-only pass takes no memory for the pixels, whatever size it reports.
template <class Picture>
bool HeaderFits(std::vector<uint8_t>& bytes, uint64_t maxBytes = kMaxDecodedBytes, LONG frame = 0)
{
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Picture header;
    header.SetFrame(frame);
    header.SetEscape(-1);
    return header.Decode(&stream) && Fits(header, maxBytes);
}

// Encodes a decoded picture into memory unless it is above `maxPixels`.
template <class Picture> void EncodeIfSmall(Picture& picture, uint64_t maxPixels = kMaxEncodedPixels)
{
    if (PixelCount(picture) > maxPixels)
        return;
    CMemoryStream out;
    out.Open();
    picture.Encode(&out);
}

} // namespace picturefuzzing
