#pragma once

// What a save holds from the moment it compares the file with what the record read until the
// file holds the new record, so that of two saves of one file, in this process or another, the
// second finds the first one's file: the folder's lock (FolderHold.h) and a lock on the file
// itself. Either is enough to keep two saves apart, so a folder that gives no lock (one the
// user may enter but not list, a file system without such locks, a failing call) never lets a
// save run unguarded; the folder's lock also keeps the clean-up of leftover temporary files
// away from the save's own. A file renamed over while a save waits for its lock is found
// changed when the save opens it by name again.

#include "FileDescriptor.h"
#include "FolderHold.h"
#include "PatientLock.h"

#include <chrono>
#include <filesystem>
#include <optional>

class SaveHold {
public:
    // `file` is the file the save replaces, with its links resolved. `lockFile` is false for a
    // file whose handler takes the file's lock itself (a TIFF, written in place).
    SaveHold(const std::filesystem::path& file, bool lockFile, std::chrono::milliseconds patience);
    ~SaveHold();
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

    // Held when at least one of the locks is held and neither is busy; Unavailable when the
    // save has no lock at all, or the file cannot be opened, and must not run.
    LockState state() const;
    bool folderHeld() const { return m_folder.held(); }
    // Why the file's lock could not be taken (errno), when the state is Unavailable.
    int error() const { return m_error; }
    // Whether that was because the file could not be opened.
    bool fileUnopened() const { return m_fileUnopened; }

private:
    FolderHold m_folder;
    bool m_lockFile;
    FileDescriptor m_file;
    LockState m_fileState = LockState::Unavailable;
    int m_error = 0;
    bool m_fileUnopened = false;
};
