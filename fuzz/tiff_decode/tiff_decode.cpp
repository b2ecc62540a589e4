// Decodes any bytes as a TIFF stream: the header first, then the first and second pages when
// they are of a sensible size, and encodes what was decoded.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureTIF.h"

#include <cstdint>
#include <vector>

namespace {

void decodePage(std::vector<uint8_t>& bytes, LONG frame)
{
    if (!picturefuzzing::HeaderFits<CPictureTIF>(bytes, picturefuzzing::kMaxDecodedBytes, frame))
        return;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureTIF picture;
    picture.SetFrame(frame);
    if (!picture.Decode(&stream))
        return;
    picturefuzzing::EncodeIfSmall(picture);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    decodePage(bytes, 0);
    decodePage(bytes, 1);
    return 0;
}
