/*
 * Lists folders from disk and lays them out as the flat, indented rows of a tree. folderRows()
 * emits the places at depth 0 and opens one of them, and addBelow() walks from there towards the
 * chosen folder, using isWithin() to decide where to descend. Nothing is kept between calls, so
 * each call shows the disk as it is then. withoutCycles() shortens a path before it is used as the
 * choice.
 */
#include "FolderTree.h"

#include "platform/findfile.h"

#include <climits>
#include <cstdlib>
#include <map>

namespace platform::controls {

namespace {

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Every sub-folder gets a row, but only the one on the way to `chosen` is opened. isWithin() also
// holds for `chosen` itself, so its own sub-folders are listed before the descent ends.
void addBelow(std::vector<FolderRow>& rows, const std::string& folder, const std::string& chosen, int depth)
{
    for (const std::string& name : subfoldersOf(folder)) {
        const std::string path = joined(folder, name);
        rows.push_back(FolderRow{path, name, depth});
        if (isWithin(chosen, path))
            addBelow(rows, path, chosen, depth + 1);
    }
}

} // namespace

bool isWithin(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return !path.empty() && path[0] == '/';
    // The separator test keeps "/home/meg" from counting as inside "/home/me".
    return path == folder
        || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
            && path[folder.size()] == '/');
}

std::vector<std::string> subfoldersOf(const std::string& folder)
{
    std::vector<std::string> names;
    _finddata_t entry;
    const intptr_t listing = _findfirst((folder == "/" ? std::string("/*") : folder + "/*").c_str(), &entry);
    // A folder that cannot be listed looks the same as one without sub-folders.
    if (listing == -1)
        return names;
    do {
        if ((entry.attrib & _A_SUBDIR) && entry.name[0] != '.')
            names.push_back(entry.name);
    } while (_findnext(listing, &entry) == 0);
    _findclose(listing);
    return names;
}

std::vector<FolderRow> folderRows(const std::string& home, const std::string& chosen)
{
    std::vector<FolderPlace> places;
    if (!home.empty() && home != "/")
        places.push_back(FolderPlace{home, home});
    places.push_back(FolderPlace{"/", "/"});
    return folderRows(places, chosen);
}

std::vector<FolderRow> folderRows(const std::vector<FolderPlace>& places, const std::string& chosen)
{
    // The choice opens under the nearest place that holds it; the root holds every choice.
    size_t opened = places.size();
    // The longest matching path wins: "/home/me/Pictures/x" opens under "/home/me/Pictures" rather
    // than "/home/me" or "/". Until a match is found, `opened` equals places.size().
    for (size_t i = 0; i < places.size(); ++i)
        if (isWithin(chosen, places[i].path)
            && (opened == places.size() || places[i].path.size() > places[opened].path.size()))
            opened = i;
    std::vector<FolderRow> rows;
    for (size_t i = 0; i < places.size(); ++i) {
        rows.push_back(FolderRow{places[i].path, places[i].label, 0});
        if (i == opened)
            addBelow(rows, places[i].path, chosen, 1);
    }
    return rows;
}

std::string withoutCycles(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return path;
    std::map<std::string, std::string> passed; // real folder -> the first prefix that reached it
    std::string prefix = "/";
    size_t at = 1;
    while (true) {
        char* real = ::realpath(prefix.c_str(), nullptr);
        // A prefix that cannot be resolved is not recorded, and the walk goes on, so a path that
        // does not exist comes back uncut.
        if (real) {
            const std::string key = real;
            std::free(real);
            const auto [place, fresh] = passed.emplace(key, prefix);
            // If "/a/loop" leads back to "/a", its real path is already recorded with the prefix
            // "/a", and that shorter prefix is the answer.
            if (!fresh)
                return place->second;
        }
        if (at >= path.size())
            return prefix;
        const size_t end = std::min(path.find('/', at), path.size());
        // Empty parts are skipped, so doubled and trailing separators vanish.
        if (end > at)
            prefix = (prefix == "/" ? "" : prefix) + "/" + path.substr(at, end - at);
        at = end + 1;
    }
}

} // namespace platform::controls
