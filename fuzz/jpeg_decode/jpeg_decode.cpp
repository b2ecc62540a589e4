// Decodes any bytes as a JPEG stream (header first, then the pixels when the picture is of a
// sensible size) and encodes what was decoded, with the EXIF block put back.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kMaxPixels = 4'000'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPictureJPG>(bytes, kMaxPixels))
        return 0;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureJPG picture;
    // The first byte picks decoder options: grey output, quantising, scaling.
    if (size > 0) {
        DWORD options = 0;
        if (data[0] & 1)
            options |= CPictureJPG::JPEG_DECODE_GRAY;
        if (data[0] & 2)
            options |= CPictureJPG::JPEG_QUANTIZE | CPictureJPG::JPEG_ONE_PASS;
        picture.SetCodecOption(options, CPictureJPG::kFormat);
        picture.SetJpegScale(static_cast<BYTE>(data[0] >> 4));
        picture.SetJpegQuality(64);
    }
    if (!picture.Decode(&stream))
        return 0;
    CMemoryStream out;
    out.Open();
    picture.Encode(&out);
    return 0;
}
