// Dialog templates come from resources built from files: whatever the bytes, reading ends
// with a template or a refusal, never a read past the end, a crash or a hang.
#include "DialogTemplate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the given size, so that any read beyond it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    auto parsed = platform::user::parseDialogTemplate(bytes.data(), bytes.size());
    if (parsed)
        for (const auto& item : parsed->items)
            (void)item.creationData.size();
    return 0;
}
