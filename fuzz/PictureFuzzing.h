#pragma once

// What the picture decoders' fuzz targets share: the header is decoded alone first, so that a
// huge picture is never decoded whole, and only small decoded pictures are encoded again, to
// keep runs short.

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace picturefuzzing {

// Pictures whose pixels would take more than this are left at their header: the largest the
// program shows, 100 megapixels at 32 bits, so that every size it allows is reached. The
// targets' -rss_limit_mb leaves room for such a picture and the decoder's working copy.
constexpr uint64_t kMaxDecodedBytes = 100'000'000ull * 4;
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

// Whether the header of the page `frame` decodes and names a picture of at most `maxBytes`.
// The header-only pass takes no memory for the pixels, whatever size it reports.
template <class Picture>
bool HeaderFits(std::vector<uint8_t>& bytes, uint64_t maxBytes = kMaxDecodedBytes, LONG frame = 0)
{
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Picture header;
    header.SetFrame(frame);
    header.SetEscape(-1);
    return header.Decode(&stream) && PictureBytes(header) <= maxBytes;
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
