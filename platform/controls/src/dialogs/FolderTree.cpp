#include "FolderTree.h"

#include "platform/findfile.h"

namespace platform::controls {

namespace {

std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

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
    return path == folder
        || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0
            && path[folder.size()] == '/');
}

std::vector<std::string> subfoldersOf(const std::string& folder)
{
    std::vector<std::string> names;
    _finddata_t entry;
    const intptr_t listing = _findfirst((folder == "/" ? std::string("/*") : folder + "/*").c_str(), &entry);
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
    std::vector<FolderRow> rows;
    // The home folder's tree opens when the choice lies in it; otherwise the root's does.
    const bool inHome = !home.empty() && home != "/" && isWithin(chosen, home);
    if (!home.empty() && home != "/") {
        rows.push_back(FolderRow{home, home, 0});
        if (inHome)
            addBelow(rows, home, chosen, 1);
    }
    rows.push_back(FolderRow{"/", "/", 0});
    if (!inHome)
        addBelow(rows, "/", chosen, 1);
    return rows;
}

} // namespace platform::controls
