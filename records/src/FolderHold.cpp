/*
 * Opens the folder and takes its flock within the given patience; when the open fails, the state
 * stays Unavailable.
 */
#include "FolderHold.h"

#include <fcntl.h>
#include <sys/file.h>

FolderHold::FolderHold(const std::filesystem::path& folder, int operation, std::chrono::milliseconds patience)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd.valid())
        m_state = TakeLockPatiently(m_fd.get(), operation, patience);
}

FolderHold::~FolderHold()
{
    if (held())
        ::flock(m_fd.get(), LOCK_UN);
}
