// Feeds arbitrary bytes to the PCX decoder (header first, then the pixels when they fit the
// harnesses' cap) and encodes the small pictures it accepts.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PicturePCX.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPicturePCX>(bytes))
        return 0;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPicturePCX picture;
    if (picture.Decode(&stream))
        picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
