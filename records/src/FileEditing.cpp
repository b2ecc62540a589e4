#include "records/FileEditing.h"

#include "FileDescriptor.h"
#include "FolderHold.h"
#include "WholeTransfers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kCopyBlock = 1 << 20;

constexpr std::string_view kTemporaryPrefix = ".kavel-save-";
constexpr size_t kTemporaryNameLength = kTemporaryPrefix.size() + 6; // mkostemp's XXXXXX

// A replacement that runs on its own waits this long for a clean-up or a save in the folder;
// past that it makes its temporary file all the same (see TemporaryFile).
constexpr std::chrono::milliseconds kTemporaryPatience{1500};

struct DirectoryCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};
using DirectoryListing = std::unique_ptr<DIR, DirectoryCloser>;

// The new file, locked for as long as this process may still write it; removed unless it has
// been renamed into place.
class TemporaryFile {
public:
    // Unless the caller holds the folder, it is held shared while the file is made and
    // locked, so that a clean-up does not take it for a leftover. A folder held longer than
    // the patience does not stop the save: a clean-up that took the new file away would only
    // make its rename fail.
    TemporaryFile(const std::filesystem::path& folder, bool folderHeld)
        : m_path((folder / (std::string(kTemporaryPrefix) + "XXXXXX")).string())
    {
        std::optional<FolderHold> making;
        if (!folderHeld)
            making.emplace(folder, LOCK_SH, kTemporaryPatience);
        m_fd.reset(::mkostemp(m_path.data(), O_CLOEXEC));
        if (!m_fd.valid()) {
            m_path.clear();
            return;
        }
        ::flock(m_fd.get(), LOCK_EX | LOCK_NB);
    }
    ~TemporaryFile()
    {
        if (!m_path.empty() && !m_kept)
            ::unlink(m_path.c_str());
        m_fd.reset();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    FileDescriptor m_fd;
    bool m_kept = false;
};

// Gives the temporary file the original's extended attributes (user attributes, access
// control lists, ...). False when a user attribute or an access control list cannot be
// kept; attributes only the system may set are left to it.
bool copyAttributes(int source, int destination)
{
    ssize_t length = ::flistxattr(source, nullptr, 0);
    if (length < 0)
        return errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(length));
    length = ::flistxattr(source, names.data(), names.size());
    if (length < 0)
        return false;
    for (size_t at = 0; at < static_cast<size_t>(length);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const bool mustKeep
            = std::strncmp(name, "user.", 5) == 0 || std::strncmp(name, "system.posix_acl", 16) == 0;
        std::vector<char> value;
        ssize_t size = ::fgetxattr(source, name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<size_t>(size));
            size = ::fgetxattr(source, name, value.data(), value.size());
        }
        if (size < 0 || ::fsetxattr(destination, name, value.data(), static_cast<size_t>(size), 0) != 0) {
            if (mustKeep)
                return false;
        }
    }
    return true;
}

thread_local int t_lastReplaceError = 0;

// Ends a replacement with a failure whose reason the system gave.
ReplaceResult failed(ReplaceResult result, int error)
{
    t_lastReplaceError = error != 0 ? error : EIO;
    return result;
}

// Copies bytes [from, to) of the source to the end of the destination. A source that ends
// before `to` was cut short by another program since it was measured.
ReplaceResult copyRange(int source, int destination, int64_t from, int64_t to, std::vector<char>& buffer)
{
    while (from < to) {
        const size_t want
            = static_cast<size_t>(std::min<int64_t>(to - from, static_cast<int64_t>(buffer.size())));
        errno = 0;
        if (!ReadWholeAt(source, static_cast<uint64_t>(from), buffer.data(), want))
            return errno == 0 ? ReplaceResult::FileChanged : failed(ReplaceResult::ReadFailed, errno);
        if (!WriteWhole(destination, buffer.data(), want))
            return failed(ReplaceResult::WriteFailed, errno);
        from += static_cast<int64_t>(want);
    }
    return ReplaceResult::Replaced;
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

// Makes the rename of `renamed` into the folder outlast a crash. A folder this process may
// enter but not list cannot be opened to be synced: its whole file system is, instead.
bool syncFolder(const std::filesystem::path& folder, int renamed)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return ::syncfs(renamed) == 0;
    return ::fsync(fd.get()) == 0;
}

// Whether the path names the file the descriptor holds, as it was when the replacement
// began (and as the record read it, when the guard knows that).
bool stillTheFile(const std::filesystem::path& target, const FileIdentity& opened, const ReplaceGuard& guard)
{
    const auto named = IdentityOfPath(target);
    return named && *named == opened && (!guard.identity || *guard.identity == opened);
}

void notify(const ReplaceObserver& observer, ReplaceStep step)
{
    if (observer)
        observer(step);
}

} // namespace

ReplaceResult ReplaceFileWithEdits(const std::filesystem::path& path, int64_t expectedSize,
    std::vector<FileEdit> edits, const ReplaceObserver& observer, const ReplaceCheck& check,
    const ReplaceGuard& guard)
{
    t_lastReplaceError = 0;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return ReplaceResult::FileChanged; // nothing has its name any more
    if (error)
        return failed(ReplaceResult::CannotOpen, error.value());

    // Opened for writing only to learn that the user may change the file: the rename would
    // replace even a file without write permission.
    FileDescriptor original(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (!original.valid()) {
        if (errno == ENOENT || errno == EISDIR)
            return ReplaceResult::FileChanged;
        return failed(isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::CannotOpen, errno);
    }
    struct stat facts { };
    if (::fstat(original.get(), &facts) != 0)
        return failed(ReplaceResult::ReadFailed, errno);
    const auto opened = IdentityOfDescriptor(original.get());
    if (!opened)
        return failed(ReplaceResult::ReadFailed, errno);
    if (!S_ISREG(facts.st_mode) || facts.st_size != expectedSize || !stillTheFile(target, *opened, guard))
        return ReplaceResult::FileChanged;
    if (!editsFit(edits, expectedSize))
        return ReplaceResult::BadEdits;

    const std::filesystem::path folder = target.parent_path();
    TemporaryFile temporary(folder, guard.folderHeld);
    if (!temporary.valid())
        return failed(isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::WriteFailed, errno);

    // No larger than the file: most records are saved into files far smaller than a block.
    std::vector<char> buffer(static_cast<size_t>(std::clamp<int64_t>(expectedSize, 1, kCopyBlock)));
    int64_t copied = 0;
    for (const FileEdit& edit : edits) {
        if (const ReplaceResult copy
            = copyRange(original.get(), temporary.fd(), copied, edit.position, buffer);
            copy != ReplaceResult::Replaced)
            return copy;
        if (!WriteWhole(temporary.fd(), edit.inserted.data(), edit.inserted.size()))
            return failed(ReplaceResult::WriteFailed, errno);
        copied = edit.position + edit.removed;
    }
    if (const ReplaceResult copy = copyRange(original.get(), temporary.fd(), copied, expectedSize, buffer);
        copy != ReplaceResult::Replaced)
        return copy;
    notify(observer, ReplaceStep::TemporaryWritten);
    if (check) {
        errno = 0;
        switch (check(temporary.path())) {
        case NewFileCheck::Sound:
            break;
        case NewFileCheck::Unsound:
            return ReplaceResult::BadEdits;
        case NewFileCheck::Unreadable:
            return failed(ReplaceResult::ReadFailed, errno);
        }
    }

    // The owner can be kept only by a privileged process, the group only by a member of it;
    // failing that is not an error.
    [[maybe_unused]] const int ownerKept = ::fchown(temporary.fd(), facts.st_uid, facts.st_gid);
    if (ownerKept != 0) {
        [[maybe_unused]] const int groupKept = ::fchown(temporary.fd(), static_cast<uid_t>(-1), facts.st_gid);
    }
    if (!copyAttributes(original.get(), temporary.fd())
        || ::fchmod(temporary.fd(), facts.st_mode & 07777) != 0 || ::fsync(temporary.fd()) != 0)
        return failed(ReplaceResult::WriteFailed, errno);
    notify(observer, ReplaceStep::TemporarySynced);

    const auto stillOpened = IdentityOfDescriptor(original.get());
    if (!stillOpened)
        return failed(ReplaceResult::ReadFailed, errno);
    if (*stillOpened != *opened || !stillTheFile(target, *opened, guard))
        return ReplaceResult::FileChanged;
    // A shared folder with the sticky bit lets only the file's owner replace it.
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        return failed(isPermissionError(errno) ? ReplaceResult::ReadOnly : ReplaceResult::WriteFailed, errno);
    temporary.keep();
    const bool synced = syncFolder(folder, temporary.fd());
    const int syncError = errno;
    notify(observer, ReplaceStep::Renamed);
    return synced ? ReplaceResult::Replaced : failed(ReplaceResult::NotSynced, syncError);
}

int LastReplaceError()
{
    return t_lastReplaceError;
}

int RemoveLeftoverTemporaries(const std::filesystem::path& folder, bool folderHeld)
{
    std::optional<FolderHold> cleaning;
    if (!folderHeld) {
        cleaning.emplace(folder, LOCK_EX, std::chrono::milliseconds(0));
        if (!cleaning->held())
            return 0;
    }
    // A descriptor of its own, not a copy of the lock's: a copy that failed to close would keep
    // the folder locked.
    FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened.valid())
        return 0;
    const DirectoryListing listing(::fdopendir(opened.get()));
    if (!listing)
        return 0;
    const int folderFd = opened.release(); // the listing owns it now
    int removed = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != kTemporaryNameLength
            || name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
            continue;
        // Only a plain file that no process holds locked is a leftover.
        FileDescriptor fd(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat facts { };
        if (!fd.valid() || ::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode)
            || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    return removed;
}
