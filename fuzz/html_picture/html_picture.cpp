// Tooltip text may name a .bmp file anywhere: whatever its bytes, the tooltip's reader gives a
// bitmap of the size the header names, or nothing, never a read past the end or a crash.
#include "../MappedBlocks.h"
#include "HtmlPictureFile.h"

#include "platform/gdi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzing::MappedBlocksGivenBack mappedBlocks;
    // A copy of exactly the given size, so that any read beyond it is caught.
    const std::vector<unsigned char> bytes(data, data + size);
    if (HBITMAP bitmap = tooltip::bitmapFromFileBytes(bytes)) {
        BITMAP facts{};
        if (GetObject(bitmap, sizeof facts, &facts) != sizeof facts || facts.bmWidth <= 0
            || facts.bmHeight <= 0)
            std::abort();
        DeleteObject(bitmap);
    }
    return 0;
}
