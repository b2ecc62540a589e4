#pragma once

// The MD5 message digest, which names the extension of a JPEG's XMP packet: the extension's
// GUID is the digest of its bytes as 32 upper-case hexadecimal digits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<uint8_t, 16> Md5(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);
