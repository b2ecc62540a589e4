#pragma once

// The places the folder chooser lists at the top of its tree: the home folder, the pictures
// folder and mounted volumes, before the file system's root.

#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

struct FolderPlace {
    std::string path;
    std::string label;
};

// The pictures folder named by the desktop's user folders file (its XDG_PICTURES_DIR line,
// "$HOME" replaced), else "Pictures" in the home folder; empty without a home folder.
std::string picturesFolder(const std::string& home, std::string_view userDirsText);

// The mount points of removable and added volumes (under /media, /run/media and /mnt) in a
// mount table's text, with its octal escapes decoded.
std::vector<std::string> mountedVolumes(std::string_view mountTable);

// Home, pictures and mounted volumes that exist now, each once, then the root.
std::vector<FolderPlace> folderPlaces(const std::string& home);

} // namespace platform::controls
