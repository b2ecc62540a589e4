// Icon and cursor files are untrusted: whatever the bytes, reading ends with an image whose
// pixels match its size, or a refusal.
#include "IconFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    for (int wanted : {16, 32, 48}) {
        auto image = platform::user::readIconFile(bytes.data(), bytes.size(), wanted, wanted);
        if (image
            && image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height))
            __builtin_trap();
    }
    return 0;
}
