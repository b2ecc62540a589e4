// Feeds arbitrary bytes to the icon decoder (the first two entries) and encodes the small
// pictures it accepts.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureICO.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    for (LONG frame = 0; frame < 2; ++frame) {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureICO picture;
        picture.SetFrame(frame);
        if (!picture.Decode(&stream))
            break;
        picturefuzzing::EncodeIfSmall(picture);
    }
    return 0;
}
