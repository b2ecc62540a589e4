#pragma once

// Tells a read of a standard file stream that the system refused (a failing disk) from one
// that reached the end of the file: the stream library turns a failed system read into a bad
// stream, and leaves the system's reason in errno.

#include <cerrno>
#include <ios>

// Why the last read of the stream came short: the system's reason, or 0 when the file simply
// ended there. errno is to be cleared before the read.
inline int StreamReadError(const std::ios& stream)
{
    if (!stream.bad())
        return 0;
    return errno != 0 ? errno : EIO;
}
