#pragma once

// The rows of the folder chooser: the places (home, pictures, volumes) and the file system's
// root at the top, the one holding the choice opened along the way to the chosen folder,
// whose own sub-folders show too.

#include "FolderPlaces.h"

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
// The last place is the root. The nearest place holding the choice opens; with none, the root.
std::vector<FolderRow> folderRows(const std::vector<FolderPlace>& places, const std::string& chosen);

// The path cut where it comes back to a folder it already passed through (a symbolic link
// pointing up the tree): "/a/loop/loop/loop" is "/a" when "loop" leads back to "/a".
std::string withoutCycles(const std::string& path);

// `path` is `folder` or lies inside it.
bool isWithin(const std::string& path, const std::string& folder);

} // namespace platform::controls
