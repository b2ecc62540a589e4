#include "SaveHold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

SaveHold::SaveHold(const std::filesystem::path& file, bool lockFile, std::chrono::milliseconds patience)
    : m_folder(file.parent_path(), LOCK_EX, patience)
    , m_lockFile(lockFile)
{
    if (!lockFile || m_folder.state() == LockState::Busy)
        return;
    // Not blocking: the path may name a pipe, which the save's handler then refuses.
    m_file.reset(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!m_file.valid()) {
        m_error = errno;
        m_fileUnopened = true;
        return;
    }
    m_fileState = TakeLockPatiently(m_file.get(), LOCK_EX, patience);
    if (m_fileState == LockState::Unavailable)
        m_error = errno;
}

SaveHold::~SaveHold()
{
    // Let go before closing: a descriptor whose closing fails would keep the lock.
    if (m_fileState == LockState::Held)
        ::flock(m_file.get(), LOCK_UN);
}

LockState SaveHold::state() const
{
    if (m_folder.state() == LockState::Busy || m_fileState == LockState::Busy)
        return LockState::Busy;
    // A file that cannot be opened now cannot be saved into either: the handler's opening
    // would fail alike, or find a file that came back in the meantime.
    if (m_fileUnopened)
        return LockState::Unavailable;
    if (m_folder.held() || m_fileState == LockState::Held || !m_lockFile)
        return LockState::Held;
    return LockState::Unavailable;
}
