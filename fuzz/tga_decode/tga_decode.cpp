// Feeds arbitrary bytes to the TGA decoder (header first, then the pixels when they fit the
// harnesses' cap) and encodes the small pictures it accepts.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureTGA.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPictureTGA>(bytes))
        return 0;
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureTGA picture;
    if (picture.Decode(&stream))
        picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
