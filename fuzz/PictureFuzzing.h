#pragma once

// What the picture decoders' fuzz targets share: the header is decoded alone first, so that a
// huge picture is never decoded whole, and only small decoded pictures are encoded again, to
// keep runs short.

#include "imaging/MemoryStream.h"
#include "imaging/Picture.h"

#include <cstdint>
#include <vector>

namespace picturefuzzing {

constexpr uint64_t kMaxDecodedPixels = 1u << 20;
constexpr uint64_t kMaxEncodedPixels = 1u << 16;

template <class Picture> uint64_t PixelCount(const Picture& picture)
{
    return uint64_t(picture.GetWidth()) * picture.GetHeight();
}

// Whether the header of the page `frame` decodes and names at most `maxPixels` pixels.
template <class Picture>
bool HeaderFits(std::vector<uint8_t>& bytes, uint64_t maxPixels = kMaxDecodedPixels, LONG frame = 0)
{
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    Picture header;
    header.SetFrame(frame);
    header.SetEscape(-1);
    return header.Decode(&stream) && PixelCount(header) <= maxPixels;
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
