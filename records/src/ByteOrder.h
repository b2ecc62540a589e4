#pragma once

// 16- and 32-bit numbers read from and written to bytes in a stated byte order, whatever the
// host's order.

#include <cstdint>

namespace ByteOrder {

inline uint8_t At(const char* bytes, int index)
{
    return static_cast<uint8_t>(bytes[index]);
}

inline uint16_t ReadBig16(const char* bytes)
{
    return static_cast<uint16_t>(At(bytes, 0) << 8 | At(bytes, 1));
}

inline uint16_t ReadLittle16(const char* bytes)
{
    return static_cast<uint16_t>(At(bytes, 1) << 8 | At(bytes, 0));
}

inline uint32_t ReadBig32(const char* bytes)
{
    return static_cast<uint32_t>(At(bytes, 0)) << 24 | static_cast<uint32_t>(At(bytes, 1)) << 16
        | static_cast<uint32_t>(At(bytes, 2)) << 8 | At(bytes, 3);
}

inline uint32_t ReadLittle32(const char* bytes)
{
    return static_cast<uint32_t>(At(bytes, 3)) << 24 | static_cast<uint32_t>(At(bytes, 2)) << 16
        | static_cast<uint32_t>(At(bytes, 1)) << 8 | At(bytes, 0);
}

inline void WriteBig16(char* bytes, uint16_t value)
{
    bytes[0] = static_cast<char>(value >> 8);
    bytes[1] = static_cast<char>(value & 0xFF);
}

inline void WriteLittle16(char* bytes, uint16_t value)
{
    bytes[0] = static_cast<char>(value & 0xFF);
    bytes[1] = static_cast<char>(value >> 8);
}

inline void WriteBig32(char* bytes, uint32_t value)
{
    WriteBig16(bytes, static_cast<uint16_t>(value >> 16));
    WriteBig16(bytes + 2, static_cast<uint16_t>(value & 0xFFFF));
}

inline void WriteLittle32(char* bytes, uint32_t value)
{
    WriteLittle16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    WriteLittle16(bytes + 2, static_cast<uint16_t>(value >> 16));
}

} // namespace ByteOrder
