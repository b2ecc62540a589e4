// Feeds arbitrary bytes to the metafile decoder: placeable Windows metafiles and enhanced
// metafiles are checked by the codec and then read and played by the drawing layer. Sizes are
// forced small to keep runs short; one run in eight keeps the metafile's own size.
#include "../FontWarmUp.h"
#include "../MappedBlocks.h"
#include "imaging/MemoryStream.h"
#include "imaging/PictureWMF.h"
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::withoutLeakChecks([] {
        fuzzing::drawTextInFaces({"Arial", "No such face", "Face \xC3\xA5\xC3\xBF\r"}, {FW_NORMAL}, -12);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureWMF picture;
    const bool ownSize = size > 0 && data[size - 1] % 8 == 0;
    picture.Decode(&stream, ownSize ? 0 : 64, ownSize ? 0 : 48);
    return 0;
}
