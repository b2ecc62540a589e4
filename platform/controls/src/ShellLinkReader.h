#pragma once

// Reads a shell link (.lnk) by its published binary layout: the header, the optional item
// list, the link information with the local target path, and the optional strings. Every
// size and offset is checked against the data; anything inconsistent gives no result.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::controls {

struct ShellLink {
    std::string localPath; // as stored: a desktop path such as "C:\Archive\a.jpg", in UTF-8
    std::string name;
    std::string relativePath;
    std::string workingDirectory;
    std::string arguments;
    uint32_t targetAttributes = 0;
};

std::optional<ShellLink> readShellLink(std::span<const uint8_t> bytes);

// A desktop path as a native one: the drive letter goes and "\" becomes "/".
std::string nativeFromDesktopPath(const std::string& path);

} // namespace platform::controls
