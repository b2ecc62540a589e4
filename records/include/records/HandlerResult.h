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
} // namespace HandlerResult
