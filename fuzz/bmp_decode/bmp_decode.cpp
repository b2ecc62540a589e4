// Feeds arbitrary bytes to the bitmap decoder and encodes the small pictures it accepts.
// Pictures whose pixels would take more than the harnesses' cap are left at their header.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureBMP.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPictureBMP>(bytes))
        return 0;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureBMP picture;
    if (picture.Decode(&stream))
        picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
