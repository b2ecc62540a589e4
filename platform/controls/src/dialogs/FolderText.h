#pragma once

// What the folder chooser's path box makes of its text: a path typed or pasted (absolute,
// relative to the folder shown, "~" for home, a file address from a file manager), and the
// completion of a folder's name as it is typed.

#include <optional>
#include <string>

namespace platform::controls {

// The absolute, normalised path the text names; empty for an empty text.
std::string typedFolderPath(std::string text, const std::string& current, const std::string& home);

struct FolderCompletion {
    std::string text; // the box's new text
    size_t selectFrom = 0; // the part the user did not type, from here to the end, is selected
};

// When exactly one visible sub-folder's name begins with the last part of `text` (letter case
// ignored), the text with that part replaced by the whole name.
std::optional<FolderCompletion> completeFolderName(
    const std::string& text, const std::string& current, const std::string& home);

} // namespace platform::controls
