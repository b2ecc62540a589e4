#pragma once

// The result codes every metadata-file handler operation answers, and that loading and saving
// a record pass on. The numbers are fixed: other processes and the messages rely on them.

#include <array>
#include <iosfwd>

enum class HandlerResult : int {
    Success = 0,
    CannotOpen = 1,
    ReadOnly = 3, // nothing was changed
    NotSupported = 4, // by this handler, or the file is not of the expected kind
    AlreadyOpen = 5,
    NotOpen = 6,
    NotFound = 7, // property or dataset missing, or the toolkit refused
    WriteFailed = 8, // the file could not be written (a full disk, a failing disk); it is as it was
    NoMetadata = 9, // no metadata object could be made
    BadFile = 10, // size unknown, fails validation, or its packet is unreadable
    TooLarge = 11, // the record does not fit a JPEG file; nothing was written
    FileChanged = 12, // the file was changed, replaced or renamed since the record was read;
                      // nothing was written
    NotSynced = 13, // the file holds the new record, but the system did not confirm that it
                    // reached the disk
    Busy = 14, // another process kept saving into the folder too long; nothing was written
    Unexpected = 15, // an unexpected error (told on the standard error) stopped the step
    FolderNotSynced = 16, // the file holds the new record, but the system did not confirm that
                          // its folder took the new file for good
    ReadFailed = 17, // the file could not be read (a failing disk); nothing was written
    OtherRecord = 18, // the file now holds another picture's record (another file took its
                      // name); nothing was written
};

// Every code, for what must hold of each one (a message for every answer).
inline constexpr std::array kAllHandlerResults{HandlerResult::Success, HandlerResult::CannotOpen,
    HandlerResult::ReadOnly, HandlerResult::NotSupported, HandlerResult::AlreadyOpen, HandlerResult::NotOpen,
    HandlerResult::NotFound, HandlerResult::WriteFailed, HandlerResult::NoMetadata, HandlerResult::BadFile,
    HandlerResult::TooLarge, HandlerResult::FileChanged, HandlerResult::NotSynced, HandlerResult::Busy,
    HandlerResult::Unexpected, HandlerResult::FolderNotSynced, HandlerResult::ReadFailed,
    HandlerResult::OtherRecord};

// The code's number, where it leaves the program's own types: a message's text, a log line, a
// process's output.
constexpr int ResultNumber(HandlerResult result)
{
    return static_cast<int>(result);
}

// Whether a save's answer says the file holds the new record.
constexpr bool SavedIntoFile(HandlerResult result)
{
    return result == HandlerResult::Success || result == HandlerResult::NotSynced
        || result == HandlerResult::FolderNotSynced;
}

// Writes the code's number (test failures name codes by it).
std::ostream& operator<<(std::ostream& out, HandlerResult result);
