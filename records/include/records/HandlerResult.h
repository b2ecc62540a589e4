#pragma once

// The result codes every metadata-file handler operation answers, and that loading and saving
// a record pass on.

namespace HandlerResult {
constexpr int Success = 0;
constexpr int CannotOpen = 1;
constexpr int ReadOnly = 3; // nothing was changed
constexpr int NotSupported = 4; // by this handler, or the file is not of the expected kind
constexpr int AlreadyOpen = 5;
constexpr int NotOpen = 6;
constexpr int NotFound = 7; // property or dataset missing, or the toolkit refused
constexpr int WriteFailed = 8; // the file could not be written (a full disk, a failing disk); it is
                               // as it was
constexpr int NoMetadata = 9; // no metadata object could be made
constexpr int BadFile = 10; // size unknown, fails validation, or its packet is unreadable
constexpr int TooLarge = 11; // the record does not fit a JPEG file; nothing was written
constexpr int FileChanged = 12; // the file was changed, replaced or renamed since the record was
                                // read; nothing was written
constexpr int NotSynced = 13; // the file holds the new record, but the system did not confirm
                              // that it reached the disk
constexpr int Busy = 14; // another process kept saving into the folder too long; nothing was
                         // written
constexpr int Unexpected = 15; // an unexpected error (told on the standard error) stopped the
                               // step
constexpr int FolderNotSynced = 16; // the file holds the new record, but the system did not
                                    // confirm that its folder took the new file for good
constexpr int ReadFailed = 17; // the file could not be read (a failing disk); nothing was written

// Whether a save's answer says the file holds the new record.
constexpr bool SavedIntoFile(int result)
{
    return result == Success || result == NotSynced || result == FolderNotSynced;
}
} // namespace HandlerResult
