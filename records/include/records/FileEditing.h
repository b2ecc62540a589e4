#pragma once

// Changing a user's file without ever leaving it half written: the changed file is written
// beside the original (in the same folder, under a hidden temporary name ".kavel-save-XXXXXX"
// that the writing process holds locked), flushed and synced to the disk, and renamed over the
// original, keeping its permission bits, its extended attributes (and with them its access
// control lists) and, where allowed, its owner and group. A crash at any moment leaves the old
// file or the new one; a temporary file a crash left behind is removed by the next
// replacement in that folder, once no process holds it. A path that is a symbolic link has its
// target replaced, and the link stays. A file with several hard links gets a new content under
// this name only: the other names keep the old one.

#include "records/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Bytes [position, position + removed) of the original give way to `inserted`.
struct FileEdit {
    int64_t position = 0;
    int64_t removed = 0;
    std::string inserted;
};

// The moments between the steps of a replacement, for callers that watch it (tests stop the
// writing process at each of them).
enum class ReplaceStep {
    TemporaryWritten, // the new file is complete but not yet synced
    TemporarySynced, // the new file is on the disk; the original is untouched
    Renamed, // the new file has taken the original's name
};
using ReplaceObserver = std::function<void(ReplaceStep)>;

enum class ReplaceResult {
    Replaced,
    NotSynced, // the new file has taken the original's name, but the folder's sync failed: the
               // rename may not outlast a crash
    ReadOnly, // the file or its folder cannot be written; nothing changed
    FileChanged, // the file no longer has the expected size or identity, another file took its
                 // name, or nothing has it any more; nothing changed
    BadEdits, // the edits overlap or lie outside the file, or the check refused the result;
              // nothing changed
    CannotOpen, // the file cannot be opened (LastReplaceError says why); nothing changed
    ReadFailed, // reading the file, or the new file back, failed (LastReplaceError says why);
                // nothing changed
    WriteFailed, // writing the new file failed (a full disk ...; LastReplaceError says why);
                 // nothing changed
};

// What a check finds in the new file.
enum class NewFileCheck {
    Sound,
    Unsound, // the original is kept (the result is then BadEdits)
    Unreadable, // the new file could not be read back (the result is then ReadFailed)
};

// Looks at the new file (by its path) before it takes the original's name.
using ReplaceCheck = std::function<NewFileCheck(const std::string& temporaryPath)>;

// What a save knows about the file it replaces, beyond its length.
struct ReplaceGuard {
    // The file as the record read it: the replacement writes nothing unless the path names this
    // file, unchanged, when it is opened and again just before the rename.
    std::optional<FileIdentity> identity;
    // The caller holds the folder exclusively for the whole save (FolderHold.h), so the
    // replacement takes no lock of its own there.
    bool folderHeld = false;
};

// Replaces the file at `path`, which must still be `expectedSize` bytes long, by a copy with
// the edits applied. Nothing is replaced unless the path still names the file that was
// opened, unchanged, just before the rename.
ReplaceResult ReplaceFileWithEdits(const std::filesystem::path& path, int64_t expectedSize,
    std::vector<FileEdit> edits, const ReplaceObserver& observer = {}, const ReplaceCheck& check = {},
    const ReplaceGuard& guard = {});

// The system's reason (errno) for the failure of the calling thread's last replacement, when
// it answered CannotOpen, ReadFailed, WriteFailed, ReadOnly or NotSynced; else 0.
int LastReplaceError();

// Removes the temporary files that earlier replacements in the folder left behind (a process
// killed while writing one) and that no process holds now. Answers how many it removed. A
// folder that another process holds, or that cannot be listed, is left for a later time;
// with `folderHeld` the caller holds it exclusively already.
int RemoveLeftoverTemporaries(const std::filesystem::path& folder, bool folderHeld = false);
