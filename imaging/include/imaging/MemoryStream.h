#pragma once

#include "imaging/ByteStream.h"

#include <cstdint>

// A byte stream over a memory block that grows in 4096-byte steps when written. A block
// given to the constructor is read in place; the stream owns (and frees with std::free) a
// block it allocated, one it grew, and one handed over by GetBuffer(false). A writable
// stream over a caller's block must therefore be given a block from the runtime heap.
class CMemoryStream : public CByteStream {
public:
    explicit CMemoryStream(uint8_t* block = nullptr, uint32_t size = 0);
    ~CMemoryStream() override;

    bool Open();
    // Returns the block. With detach set the caller takes it and frees it with std::free;
    // with detach clear the stream frees it when closed or destroyed.
    uint8_t* GetBuffer(bool detach = true);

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
    // Grows the block to hold at least need bytes; false (the block unchanged) when the
    // allocation fails. Virtual so that a test can make it fail.
    virtual bool Alloc(uint64_t need);
    void Free();

    // Makes room for need bytes at the position and zero-fills any gap that a seek past the
    // end left between the size and the position.
    bool PrepareWrite(uint64_t count);

    uint8_t* m_block = nullptr;
    int32_t m_size = 0;
    bool m_freeBlock = false;
    int32_t m_position = 0;
    uint32_t m_capacity = 0;
};
