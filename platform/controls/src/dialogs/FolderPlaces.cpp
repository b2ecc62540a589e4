/*
 * Gathers the starting points of the folder tree from the environment and the system's own text
 * files. folderPlaces() reads the desktop's user folders file and the mount table, and passes
 * their text to picturesFolder() and mountedVolumes(), which only parse and do not check that a
 * folder exists. That check, and the removal of duplicates, happens as each place is added, and
 * the root is appended last.
 */
#include "FolderPlaces.h"

#include "platform/filefacts.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::controls {

namespace {

bool isFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string fileText(const std::string& path)
{
    // Reading to the end of the stream matters for files under /proc, whose reported size is 0. A
    // file that cannot be opened gives an empty text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "\040" and its like stand for the bytes a mount table cannot hold as they are.
std::string unescaped(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // All three digits must be there, and a first digit of at most 3 keeps the value within a
        // byte. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>(
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// "/media/usb" is under "/media"; "/media" itself and "/mediax/usb" are not.
bool under(const std::string& path, std::string_view folder)
{
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
        && path[folder.size()] == '/';
}

} // namespace

std::string picturesFolder(const std::string& home, std::string_view userDirsText)
{
    if (home.empty())
        return {};
    std::istringstream lines{std::string(userDirsText)};
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The last character is looked at only when the key matched, so an empty line does not get
        // that far.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        // A value equal to the home folder means that no separate pictures folder is set up, so
        // the search goes on and may end at the default.
        if (!value.empty() && value[0] == '/' && value != home && value != home + "/")
            return value;
    }
    return home + "/Pictures";
}

std::vector<std::string> mountedVolumes(std::string_view mountTable)
{
    std::vector<std::string> volumes;
    std::istringstream lines{std::string(mountTable)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint))
            continue;
        // Decoding waits until the fields are split, since a decoded space would cut the mount
        // point in two.
        const std::string path = unescaped(mountPoint);
        if (under(path, "/media") || under(path, "/run/media") || under(path, "/mnt"))
            volumes.push_back(path);
    }
    return volumes;
}

std::vector<FolderPlace> folderPlaces(const std::string& home)
{
    std::vector<FolderPlace> places;
    const auto add = [&places](const std::string& path) {
        // The root is kept out here because it is added last, without conditions.
        if (path.empty() || path == "/" || !isFolder(path))
            return;
        for (const FolderPlace& place : places)
            if (place.path == path)
                return;
        places.push_back(FolderPlace{path, path});
    };
    add(home);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string configFolder = config && *config == '/' ? config
        : home.empty()                                        ? ""
                                                              : home + "/.config";
    if (!home.empty())
        add(picturesFolder(home, configFolder.empty() ? "" : fileText(configFolder + "/user-dirs.dirs")));
    for (const std::string& volume : mountedVolumes(fileText("/proc/self/mounts")))
        add(volume);
    places.push_back(FolderPlace{"/", "/"});
    return places;
}

} // namespace platform::controls
