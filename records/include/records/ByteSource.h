#pragma once

// Read access to a file's bytes by position, for the structure walks of the metadata handlers.
// Every read is all or nothing: a read that would run past the end fails.

#include <cstddef>
#include <cstdint>
#include <istream>

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The length in bytes; -1 when it cannot be determined.
    virtual int64_t size() = 0;
    // Reads exactly `count` bytes from `offset`; false when they are not all there.
    virtual bool readAt(int64_t offset, uint8_t* buffer, size_t count) = 0;
};

// Over a standard stream, which is left in a good state after each read.
class StreamByteSource : public ByteSource {
public:
    explicit StreamByteSource(std::istream& stream)
        : m_stream(stream)
    { }

    int64_t size() override;
    bool readAt(int64_t offset, uint8_t* buffer, size_t count) override;
    // True once the stream failed: its size could not be learnt, a seek failed, or a read
    // came short of bytes that lie inside the file. A walk may still find its way past such a
    // failure, but what it read is then not to be trusted whole.
    bool Faulted() const { return m_faulted; }
    // Why the first failed read or seek failed, when the system refused it (EIO from a
    // failing disk); 0 when none did.
    int Error() const { return m_error; }

private:
    void noteFault(int error);

    std::istream& m_stream;
    int64_t m_size = -1;
    bool m_faulted = false;
    int m_error = 0;
};

// Over bytes held in memory, which must outlive the source.
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    int64_t size() override { return static_cast<int64_t>(m_size); }
    bool readAt(int64_t offset, uint8_t* buffer, size_t count) override;

private:
    const uint8_t* m_data;
    size_t m_size;
};
