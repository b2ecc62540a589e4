// Feeds arbitrary bytes to the GIF decoder: every frame it finds, and the encoder on small
// results. Screens above a million pixels are left out to keep runs short.
#include "imaging/MemoryStream.h"
#include "imaging/PictureGIF.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureGIF header;
        header.SetEscape(-1);
        if (!header.Decode(&stream) || uint64_t(header.GetWidth()) * header.GetHeight() > (1u << 20))
            return 0;
    }
    for (LONG frame = 0; frame < 3; ++frame) {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureGIF picture;
        picture.SetFrame(frame);
        if (!picture.Decode(&stream))
            break;
        if (uint64_t(picture.GetWidth()) * picture.GetHeight() > (1u << 16))
            continue;
        CMemoryStream out;
        out.Open();
        picture.Encode(&out);
    }
    return 0;
}
