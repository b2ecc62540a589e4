#include "records/FileEditing.h"

#include "WholeTransfers.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCopyBlock = 1 << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Removes the temporary file unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& folder)
        : m_path((folder / ".kavel-save-XXXXXX").string())
        , m_fd(::mkostemp(m_path.data(), O_CLOEXEC))
    {
        if (!m_fd.valid())
            m_path.clear();
    }
    ~TemporaryFile()
    {
        m_fd.reset();
        if (!m_path.empty() && !m_kept)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }
    bool closeFile()
    {
        const int fd = m_fd.release();
        return fd < 0 || ::close(fd) == 0;
    }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    FileDescriptor m_fd;
    bool m_kept = false;
};

// Copies bytes [from, to) of the source to the end of the destination.
bool copyRange(int source, int destination, int64_t from, int64_t to, std::vector<char>& buffer)
{
    while (from < to) {
        const size_t want
            = static_cast<size_t>(std::min<int64_t>(to - from, static_cast<int64_t>(buffer.size())));
        if (!ReadWholeAt(source, static_cast<uint64_t>(from), buffer.data(), want)
            || !WriteWhole(destination, buffer.data(), want))
            return false;
        from += static_cast<int64_t>(want);
    }
    return true;
}

bool editsFit(std::vector<FileEdit>& edits, int64_t size)
{
    std::sort(edits.begin(), edits.end(),
        [](const FileEdit& a, const FileEdit& b) { return a.position < b.position; });
    int64_t end = 0;
    for (const FileEdit& edit : edits) {
        if (edit.position < end || edit.removed < 0 || edit.position + edit.removed > size)
            return false;
        end = edit.position + edit.removed;
    }
    return true;
}

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

void syncFolder(const std::filesystem::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

void notify(const ReplaceObserver& observer, ReplaceStep step)
{
    if (observer)
        observer(step);
}

} // namespace

ReplaceResult ReplaceFileWithEdits(const std::filesystem::path& path, int64_t expectedSize,
    std::vector<FileEdit> edits, const ReplaceObserver& observer)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        return ReplaceResult::CannotOpen;

    // Opened for writing only to learn that the user may change the file: the rename would
    // replace even a file without write permission.
    FileDescriptor original(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (!original.valid())
        return isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::CannotOpen;
    struct stat facts { };
    if (::fstat(original.get(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return ReplaceResult::CannotOpen;
    if (facts.st_size != expectedSize)
        return ReplaceResult::FileChanged;
    if (!editsFit(edits, expectedSize))
        return ReplaceResult::BadEdits;

    const std::filesystem::path folder = target.parent_path();
    TemporaryFile temporary(folder);
    if (!temporary.valid())
        return isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::WriteFailed;

    std::vector<char> buffer(kCopyBlock);
    int64_t copied = 0;
    for (const FileEdit& edit : edits) {
        if (!copyRange(original.get(), temporary.fd(), copied, edit.position, buffer)
            || !WriteWhole(temporary.fd(), edit.inserted.data(), edit.inserted.size()))
            return ReplaceResult::WriteFailed;
        copied = edit.position + edit.removed;
    }
    if (!copyRange(original.get(), temporary.fd(), copied, expectedSize, buffer))
        return ReplaceResult::WriteFailed;
    notify(observer, ReplaceStep::TemporaryWritten);

    // The owner can be kept only by a privileged process; a failure there is not an error.
    [[maybe_unused]] const int ownerKept = ::fchown(temporary.fd(), facts.st_uid, facts.st_gid);
    if (::fchmod(temporary.fd(), facts.st_mode & 07777) != 0 || ::fsync(temporary.fd()) != 0
        || !temporary.closeFile())
        return ReplaceResult::WriteFailed;
    notify(observer, ReplaceStep::TemporarySynced);

    struct stat now { };
    if (::fstat(original.get(), &now) != 0 || now.st_size != expectedSize
        || now.st_mtim.tv_sec != facts.st_mtim.tv_sec || now.st_mtim.tv_nsec != facts.st_mtim.tv_nsec)
        return ReplaceResult::FileChanged;
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        return ReplaceResult::WriteFailed;
    temporary.keep();
    syncFolder(folder);
    notify(observer, ReplaceStep::Renamed);
    return ReplaceResult::Replaced;
}

ReplaceResult OverwriteInPlace(
    const std::filesystem::path& path, int64_t expectedSize, int64_t position, const std::string& bytes)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid())
        return isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::CannotOpen;
    struct stat facts { };
    if (::fstat(fd.get(), &facts) != 0 || facts.st_size != expectedSize)
        return ReplaceResult::FileChanged;
    if (position < 0 || position + static_cast<int64_t>(bytes.size()) > expectedSize)
        return ReplaceResult::BadEdits;
    if (!WriteWholeAt(fd.get(), static_cast<uint64_t>(position), bytes.data(), bytes.size()))
        return ReplaceResult::WriteFailed;
    return ::fdatasync(fd.get()) == 0 ? ReplaceResult::Replaced : ReplaceResult::WriteFailed;
}
