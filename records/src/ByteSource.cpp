#include "records/ByteSource.h"

#include <cstring>

int64_t StreamByteSource::size()
{
    m_stream.clear();
    const auto here = m_stream.tellg();
    if (here < 0 || !m_stream.seekg(0, std::ios::end))
        return -1;
    const auto end = m_stream.tellg();
    m_stream.clear();
    m_stream.seekg(here);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

bool StreamByteSource::readAt(int64_t offset, uint8_t* buffer, size_t count)
{
    m_stream.clear();
    if (offset < 0 || !m_stream.seekg(offset))
        return false;
    m_stream.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    const bool whole = m_stream.gcount() == static_cast<std::streamsize>(count);
    m_stream.clear();
    return whole;
}

bool MemoryByteSource::readAt(int64_t offset, uint8_t* buffer, size_t count)
{
    if (offset < 0 || static_cast<uint64_t>(offset) > m_size || count > m_size - static_cast<size_t>(offset))
        return false;
    if (count > 0)
        std::memcpy(buffer, m_data + offset, count);
    return true;
}
