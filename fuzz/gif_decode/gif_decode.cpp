// Feeds arbitrary bytes to the GIF decoder: the first frames it finds, and the encoder on
// small results. Screens whose pixels would take more than the harnesses' cap are left out;
// the later frames, each of which composes the ones before it again, only on small screens,
// so that one large animation does not hold the fuzzer for a minute.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureGIF.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPictureGIF>(bytes))
        return 0;
    // Composing costs per pixel, whatever the depth: a 1-bit screen of 70 megapixels takes
    // only 9 MB yet costs seconds a frame.
    constexpr uint64_t kMaxAnimatedPixels = 4u << 20;
    for (LONG frame = 0; frame < 3; ++frame) {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureGIF picture;
        picture.SetFrame(frame);
        if (!picture.Decode(&stream))
            break;
        picturefuzzing::EncodeIfSmall(picture);
        if (picturefuzzing::PixelCount(picture) > kMaxAnimatedPixels)
            break;
    }
    return 0;
}
