// Shell links are files from anywhere: whatever the bytes, reading ends with a link or a
// refusal, never a read past the end, a crash or a hang. A link that reads gives a path that
// turns native.
#include "ShellLinkReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the given size, so that any read beyond it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    if (auto link = platform::controls::readShellLink(bytes))
        (void)platform::controls::nativeFromDesktopPath(link->localPath).size();
    return 0;
}
