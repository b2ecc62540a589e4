#pragma once

// The file operations the TIFF reader and packet writer need: reads and writes at a
// position, the length, truncation and a sync that puts written bytes on the disk. The
// handler adapts its own stream to it; tests and the benchmark use a plain file or a
// counting wrapper.

#include <cstddef>
#include <cstdint>
#include <optional>

class RandomAccessFile {
public:
    virtual ~RandomAccessFile() = default;

    // The length in bytes, or nothing when it cannot be known.
    virtual std::optional<uint64_t> size() = 0;
    // Reads exactly length bytes; false when they are not all there.
    virtual bool readAt(uint64_t offset, uint8_t* data, size_t length) = 0;
    virtual bool writeAt(uint64_t offset, const uint8_t* data, size_t length) = 0;
    virtual bool truncate(uint64_t length) = 0;
    // Returns once every byte written so far is stored durably.
    virtual bool sync() = 0;
};
