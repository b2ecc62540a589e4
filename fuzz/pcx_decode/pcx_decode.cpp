// Feeds arbitrary bytes to the PCX decoder and encodes the small pictures it accepts.
// Pictures above a million pixels (the window at bytes 4 to 11) are left out to keep runs
// short.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PicturePCX.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 12) {
        const int64_t width = (data[8] | data[9] << 8) - (data[4] | data[5] << 8) + 1;
        const int64_t height = (data[10] | data[11] << 8) - (data[6] | data[7] << 8) + 1;
        if (width * height > (1 << 20))
            return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPicturePCX picture;
    if (picture.Decode(&stream))
        picturefuzzing::EncodeIfSmall(picture);
    return 0;
}
