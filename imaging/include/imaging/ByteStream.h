#pragma once

#include <cstddef>
#include <cstdint>

// The byte stream every codec reads and writes through, so that one decoder serves a disk
// file, a caller's file handle or a block of memory. No operation throws: failures show in
// the results, and a stream without a handle or block answers with neutral values.
class CByteStream {
public:
    CByteStream() = default;
    virtual ~CByteStream() = default;
    CByteStream(const CByteStream&) = delete;
    CByteStream& operator=(const CByteStream&) = delete;

    // Releases the handle or block the stream owns.
    virtual bool Close() = 0;
    // Reads up to count elements of size bytes; returns the whole elements read.
    virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
    // Writes count elements of size bytes; returns the elements written.
    virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
    // Origin 0 counts from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    // Nonzero when the stream is in error; -1 when there is no stream.
    virtual int32_t Error() = 0;
    virtual bool PutC(uint8_t c);
    // 0 to 255, or -1 at the end or without a stream.
    virtual int32_t GetC() = 0;
};
