#include "WholeFileWrite.h"

#include "platform/pathparts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int descriptor, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const std::string_view folder = platform::SplitPath(path).folder;
    return folder.empty() ? "." : std::string(folder);
}

// Where the bytes go: the file a link points to (followed to its end), else the path.
std::string resolved(const char* path)
{
    char buffer[PATH_MAX];
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (length < 0)
            break;
        const std::string target(buffer, static_cast<size_t>(length));
        current = !target.empty() && target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    return current;
}

// A file that is not there yet, or that cannot be renamed over (a device), is written directly;
// a new one that could not be written whole is removed again.
WholeFileWrite writeDirectly(const std::string& path, bool created, const uint8_t* bytes, size_t size)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return WholeFileWrite::CannotOpen;
    const bool ok = writeAll(descriptor, bytes, size);
    if (::close(descriptor) != 0 || !ok) {
        if (created)
            ::unlink(path.c_str());
        return WholeFileWrite::Failed;
    }
    return WholeFileWrite::Written;
}

} // namespace

WholeFileWrite WriteWholeFile(const char* path, const uint8_t* bytes, size_t size)
{
    const std::string target = resolved(path);
    struct stat facts { };
    if (::stat(target.c_str(), &facts) != 0)
        return writeDirectly(target, true, bytes, size);
    if (!S_ISREG(facts.st_mode))
        return writeDirectly(target, false, bytes, size);

    const std::string folder = folderOf(target);
    std::string temporary = folder + "/.kavel-picture-XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return WholeFileWrite::CannotOpen;
    // The owner may be kept only by a privileged process; the mode always.
    [[maybe_unused]] const int owned = ::fchown(descriptor, facts.st_uid, facts.st_gid);
    bool ok = ::fchmod(descriptor, facts.st_mode & 07777) == 0;
    ok = ok && writeAll(descriptor, bytes, size) && ::fsync(descriptor) == 0;
    if (::close(descriptor) != 0)
        ok = false;
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return WholeFileWrite::Failed;
    }
    // The new name lasts through a crash once the folder is on the disk too.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return WholeFileWrite::Written;
}
