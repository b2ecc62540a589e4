#pragma once

// A RandomAccessFile over a file descriptor of its own, closed when the object goes away.

#include "records/FileIdentity.h"

#include "tiff/RandomAccessFile.h"

#include <optional>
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
    // modification time), or since it was `expected` when that is given, and no other process
    // takes it while this one writes it: the file is then held for this process alone until it
    // is closed. False when another program wrote it, put another file in its place, or holds
    // it.
    bool holdUnchanged(const std::string& path, const std::optional<FileIdentity>& expected = {});
    // Whether the path still names the file, and nothing but this object wrote it since it was
    // held.
    bool untouchedSinceOwnWrites(const std::string& path) const;
    // After this process changed the file it held: makes the change seen by its identity even
    // when the length stayed and the clock (which moves in steps of some milliseconds) did not
    // move on, so that a record read before the change never takes the file for unchanged.
    void markChanged();
    // Takes the file as it is now for the one opened: after this process's own writes.
    void acceptChanges() { m_opened = identity(); }
    // Why the last opening, read, write, truncation or sync that failed did so: the system's
    // error number, 0 when it gave none (a read that found the file shorter).
    int lastError() const { return m_lastError; }
    // Whether that failure was a read's.
    bool lastFailureWasRead() const { return m_lastFailureWasRead; }

private:
    FileIdentity identity() const;
    bool noted(bool done, bool reading = false);

    int m_fd = -1;
    FileIdentity m_opened; // as the file was when it was opened
    FileIdentity m_afterOwnWrites; // as this object's last write or truncation left it
    FileIdentity m_held; // as it was when holdUnchanged took it
    int m_lastError = 0;
    bool m_lastFailureWasRead = false;
};
