#pragma once

// 16- and 32-bit numbers read from and written to bytes in a stated byte order, whatever the
// host's order. The bytes may be chars or unsigned chars.

#include <cstddef>
#include <cstdint>

namespace ByteOrder {

// Which end of a number a file stores first.
enum class Order { Little, Big };

inline uint8_t At(const void* bytes, int index)
{
    return static_cast<const uint8_t*>(bytes)[index];
}

inline void Put(void* bytes, int index, uint8_t value)
{
    static_cast<uint8_t*>(bytes)[index] = value;
}

inline uint16_t ReadBig16(const void* bytes)
{
    return static_cast<uint16_t>(At(bytes, 0) << 8 | At(bytes, 1));
}

inline uint16_t ReadLittle16(const void* bytes)
{
    return static_cast<uint16_t>(At(bytes, 1) << 8 | At(bytes, 0));
}

inline uint32_t ReadBig32(const void* bytes)
{
    return static_cast<uint32_t>(At(bytes, 0)) << 24 | static_cast<uint32_t>(At(bytes, 1)) << 16
        | static_cast<uint32_t>(At(bytes, 2)) << 8 | At(bytes, 3);
}

inline uint32_t ReadLittle32(const void* bytes)
{
    return static_cast<uint32_t>(At(bytes, 3)) << 24 | static_cast<uint32_t>(At(bytes, 2)) << 16
        | static_cast<uint32_t>(At(bytes, 1)) << 8 | At(bytes, 0);
}

inline void WriteBig16(void* bytes, uint16_t value)
{
    Put(bytes, 0, static_cast<uint8_t>(value >> 8));
    Put(bytes, 1, static_cast<uint8_t>(value & 0xFF));
}

inline void WriteLittle16(void* bytes, uint16_t value)
{
    Put(bytes, 0, static_cast<uint8_t>(value & 0xFF));
    Put(bytes, 1, static_cast<uint8_t>(value >> 8));
}

inline void WriteBig32(void* bytes, uint32_t value)
{
    WriteBig16(bytes, static_cast<uint16_t>(value >> 16));
    WriteBig16(static_cast<uint8_t*>(bytes) + 2, static_cast<uint16_t>(value & 0xFFFF));
}

inline void WriteLittle32(void* bytes, uint32_t value)
{
    WriteLittle16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    WriteLittle16(static_cast<uint8_t*>(bytes) + 2, static_cast<uint16_t>(value >> 16));
}

// A big-endian number of `count` bytes, up to 8 (IPTC numbers come in any length).
inline uint64_t ReadBigUnsigned(const void* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | At(bytes, static_cast<int>(i));
    return value;
}

// The same in an order known only when the file is read (a TIFF header names its own).

inline uint16_t Read16(const void* bytes, Order order)
{
    return order == Order::Big ? ReadBig16(bytes) : ReadLittle16(bytes);
}

inline uint32_t Read32(const void* bytes, Order order)
{
    return order == Order::Big ? ReadBig32(bytes) : ReadLittle32(bytes);
}

inline void Write16(void* bytes, uint16_t value, Order order)
{
    if (order == Order::Big)
        WriteBig16(bytes, value);
    else
        WriteLittle16(bytes, value);
}

inline void Write32(void* bytes, uint32_t value, Order order)
{
    if (order == Order::Big)
        WriteBig32(bytes, value);
    else
        WriteLittle32(bytes, value);
}

} // namespace ByteOrder
