// Link files come from anywhere (a dropped file, a folder of shortcuts): whatever the bytes,
// reading ends with the link's texts or an error, never a crash, a hang or a read outside
// the bytes. The texts read must be UTF-8 whatever code page the bytes were in.
#include "platform/ShellLinkFile.h"
#include "platform/codepage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto result = platform::ReadShellLink(std::span<const uint8_t>(data, size));
    if (!result.link)
        return 0;
    const platform::ShellLinkFile& link = *result.link;
    for (const std::string* text : {&link.localPath, &link.description, &link.relativePath,
             &link.workingDirectory, &link.arguments, &link.iconLocation})
        if (!platform::IsValidUtf8(*text))
            std::abort();
    return 0;
}
