/*
 * Writes the contents to a new file in the target's folder, then renames it over the target.
 * Contents, permission bits and sync must all succeed before the rename, so the target's name
 * never leads to a half-written file. A failure after the new file is made removes it and returns
 * false.
 */
#include "FileReplace.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
        if (count < 0)
            return false;
        // A write may take fewer bytes than asked, so the next one starts after those already
        // taken.
        written += static_cast<size_t>(count);
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, const std::string& contents)
{
    // Through a symbolic link, the file it points to is replaced, not the link.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return false;
    struct stat facts { };
    if (::stat(target.c_str(), &facts) != 0)
        return false;

    // Kept in the same folder because a rename can't cross file systems.
    std::string temporary = target.string() + ".XXXXXX";
    // mkstemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    temporary = name.data();
    const bool written
        = WriteAll(fd, contents) && ::fchmod(fd, facts.st_mode & 07777) == 0 && ::fsync(fd) == 0;
    // Closing comes first in the condition so that the descriptor is released even when writing
    // failed.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // The new contents are already in place, so the result no longer depends on this step.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
