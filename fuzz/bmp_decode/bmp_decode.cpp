// Feeds arbitrary bytes to the bitmap decoder and encodes the small pictures it accepts.
// Pictures above a million pixels are left out to keep runs short.
#include "imaging/MemoryStream.h"
#include "imaging/PictureBMP.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureBMP header;
        header.SetEscape(-1);
        if (!header.Decode(&stream) || uint64_t(header.GetWidth()) * header.GetHeight() > (1u << 20))
            return 0;
    }
    CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPictureBMP picture;
    if (picture.Decode(&stream)) {
        if (uint64_t(picture.GetWidth()) * picture.GetHeight() > (1u << 16))
            return 0;
        CMemoryStream out;
        out.Open();
        picture.Encode(&out);
    }
    return 0;
}
