// Feeds arbitrary bytes, as a global memory block, to the reader of packed device-independent
// bitmaps (the clipboard's form of a picture), and copies what it accepts back into a block.
#include "imaging/Picture.h"
#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (block == nullptr)
        return 0;
    if (size > 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    CPicture picture;
    if (picture.CreateFromHANDLE(block) && uint64_t(picture.GetWidth()) * picture.GetHeight() <= (1u << 20)) {
        HANDLE copy = picture.CopyToHandle();
        CPicture again;
        again.CreateFromHANDLE(copy);
        GlobalFree(copy);
    }
    GlobalFree(block);
    return 0;
}
