#pragma once

#include "imaging/ByteStream.h"

#include <cstdio>

// A byte stream over a runtime file handle. A handle given to the constructor is lent: the
// stream never closes it. A handle the stream opened itself is closed by Close and by the
// destructor. Offsets are 32-bit: a file of 2 GiB or more is refused by Open, and on a lent
// handle positions beyond that range make Tell, Size and Seek fail instead of wrapping.
class CFileStream : public CByteStream {
public:
    explicit CFileStream(FILE* file = nullptr);
    ~CFileStream() override;

    bool Open(const char* name, const char* mode);

    bool Close() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t Size() override;
    bool Flush() override;
    bool Eof() override;
    int32_t Error() override;
    bool PutC(uint8_t c) override;
    int32_t GetC() override;

protected:
    FILE* m_file = nullptr;
    bool m_closeFile = false;
};
