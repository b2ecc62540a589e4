#pragma once

// Picture files named by tooltip text. The text is hostile, so a file is read only when it is a
// regular file no larger than the cap: never a device, a FIFO or a folder, and nothing blocks.

#include "platform/gdi.h"

#include <optional>
#include <string>
#include <vector>

namespace tooltip {

// The bytes of a regular file of at most kMaxPictureFile bytes, or nothing.
std::optional<std::vector<unsigned char>> readPictureFile(const std::string& path);
// A bitmap from the bytes of a .bmp file (checked whole before use), or null.
HBITMAP bitmapFromFileBytes(const std::vector<unsigned char>& bytes);

// A bitmap resource of the program, or null.
HBITMAP programBitmap(int id);

} // namespace tooltip
