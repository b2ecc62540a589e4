#pragma once

// Which file a path named when a record was read, and in what state: the device and inode
// tell a file from another one put under its name (a rename, a copy saved over it), the size
// and the modification time (to the nanosecond) tell a change another program wrote into it.

#include <cstdint>
#include <filesystem>
#include <optional>

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever was written into it since.
    bool sameFile(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// Nothing when the path names nothing (a symbolic link is followed) or cannot be looked at.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path);
// The same, with the file's type and permission bits (st_mode) from that one look.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path, uint32_t& mode);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// When the file at the path was made (nanoseconds since 1970, the system's clock); nothing
// where the file system does not keep it, or the path names nothing.
std::optional<int64_t> BirthNanoseconds(const std::filesystem::path& path);
// The system's clock now, in the same measure.
int64_t NowNanoseconds();
