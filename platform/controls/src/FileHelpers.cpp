// The shell's and the C runtime's path helpers over native paths. A "\" in a path given to
// them is taken as a separator too, as paths joined the desktop's way still arrive.

#include "platform/shell.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A null path becomes an empty string, so callers need no null check of their own.
std::string withNativeSeparators(const char* path)
{
    std::string s = path ? path : "";
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Follows symbolic links, so a link to a folder counts as one. A failed stat, as for an empty or
// missing path, gives false.
bool isFolder(const std::string& path)
{
    struct stat facts { };
    return stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// Cuts a part that is too long and still terminates it. The room must be at least 1, since room -
// 1 would wrap round at zero. A null buffer means the caller doesn't want that part.
void copyPart(char* out, size_t room, const std::string& part)
{
    if (!out)
        return;
    const size_t n = std::min(part.size(), room - 1);
    std::memcpy(out, part.data(), n);
    out[n] = '\0';
}

} // namespace

UINT GetDriveTypeA(LPCSTR root)
{
    if (!root)
        return DRIVE_FIXED; // the current folder's
    return isFolder(withNativeSeparators(root)) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

// Creates the folders from the outermost inwards, as mkdir makes one level at a time. What follows
// the last separator counts as a file name: "/a/b/c.txt" makes "/a" and then "/a/b", while "/a/b/"
// is needed to make b from a bare folder path.
BOOL MakeSureDirectoryPathExists(LPCSTR path)
{
    const std::string p = withNativeSeparators(path);
    const size_t last = p.find_last_of('/');
    if (last == std::string::npos)
        return TRUE; // a bare file name needs no folder
    const std::string folders = p.substr(0, last);
    for (size_t at = folders.empty() ? std::string::npos : 1; at != std::string::npos;) {
        const size_t next = folders.find('/', at);
        const std::string part = folders.substr(0, next);
        // EEXIST is let pass because another process may create the folder between the check and
        // mkdir. If a plain file holds the name, the check at the end still returns FALSE.
        if (!part.empty() && !isFolder(part) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return FALSE;
        at = next == std::string::npos ? std::string::npos : next + 1;
    }
    return folders.empty() || isFolder(folders) ? TRUE : FALSE;
}

// Works on the text alone, so the path need not exist and links are not resolved. "/a/./b/../c"
// gives "/a/c", and a ".." at the root is dropped. With a null buffer the result is allocated by
// malloc, and the caller must free it.
char* _fullpath(char* absolute, const char* relative, size_t size)
{
    std::string p = withNativeSeparators(relative);
    if (p.empty() || p[0] != '/') {
        std::vector<char> here(4096);
        if (!getcwd(here.data(), here.size()))
            return nullptr;
        p = std::string(here.data()) + "/" + p;
    }
    std::vector<std::string> parts;
    size_t at = 0;
    // The bound includes p.size() so that the last part is handled; next is then p.size() and the
    // step past it ends the loop.
    while (at <= p.size()) {
        const size_t next = std::min(p.find('/', at), p.size());
        const std::string part = p.substr(at, next - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string full;
    for (const std::string& part : parts)
        full += "/" + part;
    if (full.empty())
        full = "/";
    if (!absolute) {
        absolute = static_cast<char*>(std::malloc(full.size() + 1));
        if (!absolute)
            return nullptr;
        size = full.size() + 1;
    }
    if (full.size() + 1 > size)
        return nullptr;
    std::memcpy(absolute, full.c_str(), full.size() + 1);
    return absolute;
}

// The folder keeps its trailing separator and the extension its dot, so the parts joined give the
// path again: "a/b.tar.gz" splits into "a/", "b.tar" and ".gz". The drive is always empty.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const std::string p = path ? path : "";
    const size_t slash = p.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    copyPart(drive, _MAX_DRIVE, "");
    copyPart(dir, _MAX_DIR, folder);
    copyPart(fname, _MAX_FNAME, dot == std::string::npos ? name : name.substr(0, dot));
    copyPart(ext, _MAX_EXT, dot == std::string::npos ? std::string() : name.substr(dot));
}
