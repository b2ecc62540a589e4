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

    // Whether the path still names the file opened, unchanged since then (the same length and
    // modification time), and no other process takes it while this one writes it: the file is
    // then held for this process alone until it is closed. False when another program wrote
    // it, put another file in its place, or holds it.
    bool holdUnchanged(const std::string& path);
    // Takes the file as it is now for the one opened: after this process's own writes.
    void acceptChanges() { m_opened = facts(); }

private:
    struct Facts {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t modified = 0; // seconds
        int64_t modifiedNanoseconds = 0;
        bool operator==(const Facts&) const = default;
    };
    Facts facts() const;

    int m_fd = -1;
    Facts m_opened; // as the file was when it was opened
};
