#pragma once

// A RandomAccessFile over a file descriptor of its own, closed when the object goes away.

#include "tiff/RandomAccessFile.h"

#include <string>

class PosixFile final : public RandomAccessFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    PosixFile() = default;
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Opens an existing file; never creates or truncates one.
    bool open(const std::string& path, Mode mode);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    std::optional<uint64_t> size() override;
    bool readAt(uint64_t offset, uint8_t* data, size_t length) override;
    bool writeAt(uint64_t offset, const uint8_t* data, size_t length) override;
    bool truncate(uint64_t length) override;
    bool sync() override;

private:
    int m_fd = -1;
};
