/*
 * Reads byte ranges from a stream or from a block of memory, with true meaning that the whole
 * range arrived. The stream source clears the stream's state around each operation, so one failure
 * doesn't spoil the next. It also records real failures through noteFault and remembers the
 * measured size, which readAt uses to judge short reads.
 */
#include "records/ByteSource.h"

#include "StreamReadError.h"

#include <cerrno>
#include <cstring>

void StreamByteSource::noteFault(int error)
{
    m_faulted = true;
    // The first nonzero error number stays; later faults don't replace it.
    if (m_error == 0)
        m_error = error;
}

int64_t StreamByteSource::size()
{
    m_stream.clear();
    errno = 0;
    const auto here = m_stream.tellg();
    if (here < 0 || !m_stream.seekg(0, std::ios::end)) {
        m_stream.clear();
        noteFault(errno);
        return -1;
    }
    const auto end = m_stream.tellg();
    m_stream.clear();
    // Measuring moves the read position to the end, so it is put back here.
    m_stream.seekg(here);
    if (end < 0 || !m_stream) {
        m_stream.clear();
        noteFault(errno);
        return -1;
    }
    m_size = static_cast<int64_t>(end);
    return m_size;
}

bool StreamByteSource::readAt(int64_t offset, uint8_t* buffer, size_t count)
{
    m_stream.clear();
    if (offset < 0)
        return false;
    errno = 0;
    if (!m_stream.seekg(offset)) {
        m_stream.clear();
        noteFault(errno);
        return false;
    }
    m_stream.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    const bool whole = m_stream.gcount() == static_cast<std::streamsize>(count);
    const int error = StreamReadError(m_stream);
    m_stream.clear();
    if (!whole) {
        // Past the end a short read is expected; inside the file, or refused by the system,
        // it is a failure.
        const int64_t known = m_size >= 0 ? m_size : size();
        // With 100 bytes known, 20 wanted at 90 is merely past the end, but 10 wanted there should
        // have arrived.
        if (error != 0 || known < 0 || offset + static_cast<int64_t>(count) <= known)
            noteFault(error);
    }
    return whole;
}

bool MemoryByteSource::readAt(int64_t offset, uint8_t* buffer, size_t count)
{
    // The offset is checked first so that the subtraction can't wrap. With 10 bytes, 3 at offset 8
    // are refused, while 0 at offset 10 succeed.
    if (offset < 0 || static_cast<uint64_t>(offset) > m_size || count > m_size - static_cast<size_t>(offset))
        return false;
    if (count > 0)
        std::memcpy(buffer, m_data + offset, count);
    return true;
}
