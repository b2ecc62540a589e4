#pragma once

// Replaces a file's contents so that a crash, a full disk or a power loss leaves either the old
// or the new file, never a mix: the new bytes go to a file beside it, which is synced and then
// renamed over it, keeping its permission bits.

#include <string>

// False, and the file untouched, when the new file cannot be written beside it.
bool ReplaceFileContents(const std::string& path, const std::string& contents);
