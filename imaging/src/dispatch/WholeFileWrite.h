#pragma once

// Writes a whole encoded file to a path. A file already there is replaced only once its new
// content is complete on the disk: the bytes go to a hidden file beside it, which then takes
// its name, with its permission bits and, where allowed, its owner and group. A write that
// fails part way (a full disk) therefore leaves the old file as it was and nothing beside it.
// A path that is a symbolic link has its target replaced, and the link stays.

#include <cstddef>
#include <cstdint>

enum class WholeFileWrite {
    Written,
    CannotOpen, // the file (or the one beside it) could not be made
    Failed, // writing failed; the old file, if any, is as it was
};

WholeFileWrite WriteWholeFile(const char* path, const uint8_t* bytes, size_t size);
