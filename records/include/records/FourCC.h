#pragma once

#include <cstdint>

// A four-character code: the four ASCII letters as one 32-bit value, the first letter in the
// most significant byte, so FourCC("head") is 0x68656164.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24
        | static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}

static_assert(FourCC("head") == 0x68656164);
