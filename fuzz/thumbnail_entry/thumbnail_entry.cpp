// Thumbnail entries are files in a folder other programs write to as well: whatever the bytes,
// reading one ends with a picture no larger than an entry may be, or a refusal; never a read
// past the end, a crash or a hang.
#include "shell/ThumbnailStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the given size, so that any read beyond it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    StoredThumbnail entry;
    if (ReadStoredThumbnail(bytes, entry)) {
        if (entry.picture.GetWidth() > CThumbnailStore::kMaxStoredSide
            || entry.picture.GetHeight() > CThumbnailStore::kMaxStoredSide || entry.picture.GetBpp() != 24)
            std::abort();
    }
    return 0;
}
