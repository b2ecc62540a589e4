// Feeds arbitrary bytes, as a global memory block, to the reader of packed device-independent
// bitmaps (the clipboard's form of a picture), and copies what it accepts back into a block.
// The header-only pass comes first, so that a block declaring gigabytes is not decoded.
#include "../PictureFuzzing.h"

#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

bool headerFits(HGLOBAL block)
{
    CPicture header;
    header.SetEscape(-1);
    return header.CreateFromHANDLE(block) && picturefuzzing::Fits(header);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr)
        return 0;
    if (size > 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    if (headerFits(block)) {
        CPicture picture;
        if (picture.CreateFromHANDLE(block) && picturefuzzing::PixelCount(picture) <= (1u << 20)) {
            HANDLE copy = picture.CopyToHandle();
            CPicture again;
            again.CreateFromHANDLE(copy);
            GlobalFree(copy);
        }
    }
    GlobalFree(block);
    return 0;
}
