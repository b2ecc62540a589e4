// Feeds arbitrary bytes to the TGA decoder and encodes the small pictures it accepts.
// Pictures above a million pixels (width and height at bytes 12 to 15) are left out to keep
// runs short.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureTGA.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 16) {
        const uint64_t width = data[12] | data[13] << 8;
        const uint64_t height = data[14] | data[15] << 8;
        if (width * height > (1u << 20))
            return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureTGA picture;
    if (picture.Decode(&stream))
        picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
