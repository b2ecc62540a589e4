// Feeds arbitrary bytes to the GIF decoder: the first frame and a later one, and the encoder
// on small results. Screens whose pixels would take more than the harnesses' cap are left out;
// the later frame, which composes the ones before it again, only on small screens, so that
// one large animation does not hold the fuzzer for a minute.
#include "../PictureFuzzing.h"

#include "imaging/MemoryStream.h"
#include "imaging/PictureGIF.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    std::vector<uint8_t> bytes(data, data + size);
    if (!picturefuzzing::HeaderFits<CPictureGIF>(bytes))
        return 0;
    // Composing costs per pixel, whatever the depth: a 1-bit screen of 70 megapixels takes
    // only 9 MB yet costs seconds a frame.
    constexpr uint64_t kMaxAnimatedPixels = 4u << 20;
    // Frame 0, then the third frame or the last before it: a later frame composes every one
    // before it again, so the second is composed on the way to the third.
    LONG frame = 0;
    for (;;) {
        CMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CPictureGIF picture;
        picture.SetFrame(frame);
        if (!picture.Decode(&stream))
            break;
        picturefuzzing::EncodeIfSmall(picture);
        // Tiles of a true-colour picture are all composed whichever frame is asked for.
        if (frame > 0 || picture.GetFrame() + 1 >= picture.GetNumFrames()
            || picturefuzzing::PixelCount(picture) > kMaxAnimatedPixels)
            break;
        frame = std::min<LONG>(2, picture.GetNumFrames() - 1);
    }
    return 0;
}
