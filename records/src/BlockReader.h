#pragma once

// A read cursor over one block of bytes. Every read checks the block's end first and fails
// without moving when the bytes are not there; numbers are big-endian, as both block formats
// store them.

#include "ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <string>

class BlockReader {
public:
    BlockReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(data ? size : 0)
    { }

    size_t position() const { return m_position; }
    size_t size() const { return m_size; }
    size_t remaining() const { return m_size - m_position; }
    bool atEnd() const { return m_position >= m_size; }
    const uint8_t* here() const { return m_data + m_position; }

    bool readByte(uint8_t& value)
    {
        if (remaining() < 1)
            return false;
        value = m_data[m_position++];
        return true;
    }

    bool readUnsigned(size_t bytes, uint64_t& value)
    {
        if (bytes > 8 || remaining() < bytes)
            return false;
        value = ByteOrder::ReadBigUnsigned(here(), bytes);
        m_position += bytes;
        return true;
    }

    bool skip(uint64_t bytes)
    {
        if (bytes > remaining())
            return false;
        m_position += static_cast<size_t>(bytes);
        return true;
    }

    bool seek(size_t position)
    {
        if (position > m_size)
            return false;
        m_position = position;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};
