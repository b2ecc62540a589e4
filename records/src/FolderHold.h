#pragma once

// A lock on a folder shared by every process of the program: a save holds it exclusively from
// the moment it compares the file with what the record read until the file holds the new
// record, so that of two saves of one file the second sees the first one's file; a
// replacement that runs on its own holds it shared while it makes its temporary file; the
// clean-up of leftover temporaries holds it exclusively. Nobody waits longer than the
// patience given: a hold that another process keeps longer is busy, and one that the system
// cannot give (the folder cannot be opened, the file system has no such locks) is unavailable.
// A save must then hold another lock instead (SaveHold.h); other callers may go on without it.

#include "FileDescriptor.h"
#include "PatientLock.h"

#include <chrono>
#include <filesystem>

class FolderHold {
public:
    using State = LockState;

    // `operation` is LOCK_SH or LOCK_EX.
    FolderHold(const std::filesystem::path& folder, int operation, std::chrono::milliseconds patience);
    // Lets go of the lock before closing: a descriptor whose closing fails would keep it.
    ~FolderHold();
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }

private:
    FileDescriptor m_fd;
    State m_state = State::Unavailable;
};
