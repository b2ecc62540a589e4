#pragma once

// The texts of the file dialogs: the filter's pairs of description and patterns, the names
// typed into the file-name box, and the result written into the caller's buffer.

#include "platform/commondialogs.h"

#include <string>
#include <vector>

namespace platform::controls {

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns; // "*.jpg"; "." alone lists folders only
};

// Pairs of zero-ended texts, ended by an empty one; patterns are separated by ";".
std::vector<FileFilter> parseFilter(LPCSTR filter);

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name);

// `"a.jpg" "b.jpg"` gives both names; text without quotes is one name.
std::vector<std::string> typedNames(const std::string& text);

// Writes the chosen files (all in `folder`) into the caller's structure as the dialog
// answers them: a full path for one file, or the folder and the names each ended by a zero
// for several. Answers 0, or FNERR_BUFFERTOOSMALL with the size needed in the buffer's
// first two bytes.
DWORD writeResult(OPENFILENAMEA& dialog, const std::string& folder, const std::vector<std::string>& names);

} // namespace platform::controls
