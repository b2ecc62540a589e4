#include "records/ErrorLine.h"

#include <unistd.h>

#include <cerrno>
#include <string>

void WriteErrorLine(std::initializer_list<std::string_view> pieces)
{
    std::string line;
    for (const std::string_view piece : pieces)
        line += piece;
    line += '\n';
    // One call carries the line; a short write (a full pipe) goes on from where it stopped.
    const char* next = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        next += written;
        left -= static_cast<size_t>(written);
    }
}
