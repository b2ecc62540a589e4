#pragma once

// The rows of the folder chooser: the home folder and the file system's root at the top,
// each opened along the way to the chosen folder, whose own sub-folders show too.

#include <string>
#include <vector>

namespace platform::controls {

struct FolderRow {
    std::string path;
    std::string label;
    int depth = 0;
};

// Visible sub-folders of a folder (hidden ones, starting with ".", left out), in the fixed
// order of folder listings.
std::vector<std::string> subfoldersOf(const std::string& folder);

std::vector<FolderRow> folderRows(const std::string& home, const std::string& chosen);

// `path` is `folder` or lies inside it.
bool isWithin(const std::string& path, const std::string& folder);

} // namespace platform::controls
