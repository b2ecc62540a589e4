#pragma once

// A large scan as a TIFF, made in a fraction of a second: one flat colour, LZW-compressed, one
// strip compressed once and written as every strip of the page (each strip its own copy).

#include <array>
#include <cstdint>
#include <filesystem>

namespace testsupport {

// Writes an 8-bit RGB TIFF of `width` x `height` pixels in `colour` (red, green, blue), LZW,
// 64 rows a strip. False when libtiff could not write it.
bool WriteFlatLzwTiff(
    const std::filesystem::path& path, uint32_t width, uint32_t height, std::array<uint8_t, 3> colour);

} // namespace testsupport
