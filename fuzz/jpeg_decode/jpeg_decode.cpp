// Decodes any bytes as a JPEG stream (header first, then the pixels when the picture is of a
// sensible size) and encodes what was decoded, with the EXIF block put back. The last byte of
// the input picks the decoder options and the bytes before it are the stream: a stream's own
// first byte is 0xFF whenever libjpeg accepts it, so it cannot choose anything.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureJPG.h"

#include <cstdint>
#include <vector>

namespace {

// Grey output, quantising (one pass or two, dithered or not), no fancy upsampling, and a
// scale of 1/1, 1/2, 1/4 or 1/8 from the option byte's bits.
void applyOptions(CPictureJPG& picture, uint8_t byte)
{
    DWORD options = 0;
    if (byte & 0x01)
        options |= CPictureJPG::JPEG_DECODE_GRAY;
    if (byte & 0x02)
        options |= CPictureJPG::JPEG_QUANTIZE;
    if (byte & 0x04)
        options |= CPictureJPG::JPEG_ONE_PASS;
    if (byte & 0x08)
        options |= CPictureJPG::JPEG_DITHER;
    if (byte & 0x10)
        options |= CPictureJPG::JPEG_NO_FANCY_UPSAMPLING;
    picture.SetCodecOption(options, CPictureJPG::kFormat);
    static constexpr BYTE kScales[] = {1, 2, 4, 8};
    picture.SetJpegScale(kScales[(byte >> 5) & 3]);
    picture.SetJpegQuality(byte & 0x80 ? 16 : 200);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    if (size < 2)
        return 0;
    const uint8_t optionByte = data[size - 1];
    std::vector<uint8_t> bytes(data, data + size - 1);
    if (!picturefuzzing::HeaderFits<CPictureJPG>(bytes))
        return 0;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureJPG picture;
    applyOptions(picture, optionByte);
    if (!picture.Decode(&stream))
        return 0;
    picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
