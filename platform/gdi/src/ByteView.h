#pragma once

// Little-endian reads from a bounded block of bytes. A read that would pass the end answers 0,
// so that callers who forgot a size check still never touch memory outside the block.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::gdi {

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(data ? size : 0)
    { }

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }

    // The bytes from offset on, count of them (an empty view when they do not all lie inside).
    ByteView sub(size_t offset, size_t count) const
    {
        return has(offset, count) ? ByteView(m_data + offset, count) : ByteView();
    }

    uint8_t u8(size_t offset) const { return has(offset, 1) ? m_data[offset] : 0; }
    uint16_t u16(size_t offset) const
    {
        return has(offset, 2) ? static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8)) : 0;
    }
    int16_t s16(size_t offset) const { return static_cast<int16_t>(u16(offset)); }
    uint32_t u32(size_t offset) const
    {
        if (!has(offset, 4))
            return 0;
        return static_cast<uint32_t>(m_data[offset]) | (static_cast<uint32_t>(m_data[offset + 1]) << 8)
            | (static_cast<uint32_t>(m_data[offset + 2]) << 16)
            | (static_cast<uint32_t>(m_data[offset + 3]) << 24);
    }
    int32_t s32(size_t offset) const { return static_cast<int32_t>(u32(offset)); }
    float f32(size_t offset) const
    {
        const uint32_t bits = u32(offset);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace platform::gdi
