#pragma once

// Reading a shell link (.lnk) file by its published layout: a fixed header, an optional item
// list, the link information with the target's local path, and counted strings. Only what the
// program reads is kept. Link files come from anywhere, so every count and offset is checked
// against the bytes actually there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Bits of the header's link flags.
enum class LinkFlag : uint32_t {
    HasLinkTargetIdList = 0x00000001,
    HasLinkInfo = 0x00000002,
    HasName = 0x00000004,
    HasRelativePath = 0x00000008,
    HasWorkingDir = 0x00000010,
    HasArguments = 0x00000020,
    HasIconLocation = 0x00000040,
    IsUnicode = 0x00000080,
};

// Bits of the link information's flags.
enum class LinkInfoFlag : uint32_t {
    VolumeIdAndLocalBasePath = 0x00000001,
    CommonNetworkRelativeLinkAndPathSuffix = 0x00000002,
};

enum class LinkError {
    NotALink, // the header's size or class id is wrong
    Damaged, // a count or offset leads outside the file or its own block
};

// Texts are UTF-8; the ones stored in the system code page are taken as UTF-8 when valid and
// as Windows-1252 otherwise, as files made on the desktop carry them.
struct ShellLinkFile {
    uint32_t flags = 0;
    uint32_t fileAttributes = 0;
    std::string localPath; // base path and common suffix joined; empty without link information
    std::string description;
    std::string relativePath;
    std::string workingDirectory;
    std::string arguments;
    std::string iconLocation;

    bool has(LinkFlag flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
};

struct ShellLinkResult {
    std::optional<ShellLinkFile> link;
    LinkError error = LinkError::Damaged; // why `link` is empty
};

ShellLinkResult ReadShellLink(std::span<const uint8_t> bytes);

} // namespace platform
