/*
 * Implements _findfirst, _findnext and _findclose over a directory read. _findfirst reads, filters
 * and sorts the folder in one go and keeps the names as a Listing in a handle table; _findnext
 * steps through that snapshot and _findclose drops it. Files created later are not seen. Facts are
 * read only as a name is handed out, so a file deleted meanwhile still appears, with its name and
 * zeroed facts.
 */
#include "platform/findfile.h"

#include "platform/HandleTable.h"
#include "platform/casefold.h"
#include "platform/filefacts.h"
#include "platform/pathparts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

constexpr unsigned kFindHandleTag = 0x46;

struct Listing {
    std::string folder;
    std::vector<std::string> names;
    // Index of the name the next _findnext hands out; equal to names.size() once the listing is
    // used up.
    size_t next = 0;
};

platform::HandleTable<Listing>& listings()
{
    static platform::HandleTable<Listing> table(kFindHandleTag);
    return table;
}

unsigned char lower(char c)
{
    // std::tolower is undefined for negative values other than EOF, hence the cast of a possibly
    // signed char.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// Orders names without regard to case, so "a.txt" comes before "B.txt", and a name that is a
// prefix of another comes first. The result does not depend on the order readdir gives.
bool orderedBefore(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (lower(a[i]) != lower(b[i]))
            return lower(a[i]) < lower(b[i]);
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names that differ only in case: a fixed order all the same
}

void fill(const Listing& listing, const std::string& name, _finddata_t* data)
{
    *data = _finddata_t{};
    // Copies at most one byte less than the array holds; the zeroed record supplies the
    // terminator, and longer names are cut.
    std::strncpy(data->name, name.c_str(), sizeof data->name - 1);
    // The root is treated apart so that its entries do not get a double slash.
    const std::string path = listing.folder == "/" ? "/" + name : listing.folder + "/" + name;
    const auto facts = platform::GetFileFacts(path);
    if (!facts)
        return;
    data->time_create = facts->creationTime;
    data->time_access = facts->accessTime;
    data->time_write = facts->modificationTime;
    data->size = facts->size;
    if (facts->directory)
        data->attrib |= _A_SUBDIR;
    if (facts->readOnly)
        data->attrib |= _A_RDONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        data->attrib |= _A_HIDDEN;
}

} // namespace

namespace platform {

bool matchesWildcard(const char* pattern, const char* name)
{
    if (pattern[0] == '*' && pattern[1] == '\0')
        return true;
    // Compared character by character with case folded in every script, so that "\xC3\xA5*"
    // finds "\xC3\x85ker" as "a*" finds "Aker". Iterative, with one backtrack point for the last "*".
    const std::u32string wanted = FoldedCodePoints(pattern);
    const std::u32string have = FoldedCodePoints(name);
    size_t p = 0;
    size_t n = 0;
    // Remembers the last star and where its match may end. For "a*b" against "axbb", the star
    // first takes nothing, then "x", then "xb", after which the final b fits. Earlier stars need
    // no second try, because the last one can absorb whatever they could.
    size_t star = std::u32string::npos;
    size_t resume = 0;
    while (n < have.size()) {
        if (p < wanted.size() && wanted[p] == U'*') {
            star = p++;
            resume = n;
        } else if (p < wanted.size() && (wanted[p] == U'?' || wanted[p] == have[n])) {
            ++p;
            ++n;
        } else if (star != std::u32string::npos) {
            // Lets the last star swallow one more character and tries the rest of the pattern
            // again from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" finds "a".
    while (p < wanted.size() && wanted[p] == U'*')
        ++p;
    return p == wanted.size();
}

} // namespace platform

intptr_t _findfirst(const char* folderAndPattern, _finddata_t* data)
{
    if (!folderAndPattern || !data || !*folderAndPattern) {
        errno = EINVAL;
        return -1;
    }
    const platform::PathParts parts = platform::SplitPath(folderAndPattern);
    auto listing = std::make_shared<Listing>();
    listing->folder = parts.folder.empty() ? "." : std::string(parts.folder);
    std::string pattern(parts.name);
    // On the desktop "*.*" means every name, but taken literally it would miss names without a
    // dot.
    if (pattern == "*.*")
        pattern = "*";
    if (pattern.empty()) {
        errno = ENOENT;
        return -1;
    }

    DIR* dir = ::opendir(listing->folder.c_str());
    if (!dir) {
        errno = ENOENT;
        return -1;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The dot entries are kept out of the sort so that they can be put in front of it below.
        if (name != "." && name != ".." && platform::matchesWildcard(pattern.c_str(), name.c_str()))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), orderedBefore);
    // Each is inserted at the front, so ".." goes in first and "." ends up ahead of it. They must
    // match the pattern too: "*" lists them, "*.txt" does not.
    for (const char* dots : {"..", "."})
        if (platform::matchesWildcard(pattern.c_str(), dots))
            names.insert(names.begin(), dots);
    if (names.empty()) {
        errno = ENOENT;
        return -1;
    }
    listing->names = std::move(names);
    // The first name is handed out by this very call, so _findnext begins with the second.
    listing->next = 1;
    fill(*listing, listing->names[0], data);
    const uintptr_t handle = listings().add(listing);
    if (handle == 0) {
        errno = ENOMEM;
        return -1;
    }
    return static_cast<intptr_t>(handle);
}

int _findnext(intptr_t handle, _finddata_t* data)
{
    const auto listing = listings().get(static_cast<uintptr_t>(handle));
    if (!listing || !data) {
        errno = EINVAL;
        return -1;
    }
    // ENOENT marks the normal end of the listing; the handle stays open until _findclose.
    if (listing->next >= listing->names.size()) {
        errno = ENOENT;
        return -1;
    }
    fill(*listing, listing->names[listing->next++], data);
    return 0;
}

int _findclose(intptr_t handle)
{
    if (!listings().remove(static_cast<uintptr_t>(handle))) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}
