// The shell's and the C runtime's path helpers over native paths. Both "/" and "\" separate
// folders, so that paths joined the desktop's way still work; there are no drive letters.

#include "platform/shell.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string currentFolder()
{
    // The buffer doubles from 256 bytes for as long as getcwd reports ERANGE; another failure
    // gives the root instead.
    std::vector<char> buffer(256);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Splits at separators, dropping empty parts and ".", and taking ".." back one part (never
// above the root).
std::string normalised(const std::string& absolute)
{
    // For example, "/a/./b//../c/" collects a and b, drops b at "..", adds c and comes out as
    // "/a/c/".
    std::vector<std::string> parts;
    size_t start = 0;
    // Start may equal the size, where substr still gives an empty part, which is dropped; the next
    // start then ends the loop.
    while (start <= absolute.size()) {
        size_t end = start;
        while (end < absolute.size() && !isSeparator(absolute[end]))
            ++end;
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // An empty input leaves here too, so back() below has a character to read.
    if (result.empty())
        return "/";
    if (isSeparator(absolute.back()))
        result += "/"; // a folder named with its separator keeps it
    return result;
}

// Cuts the text to fit and ends it with a zero. The size must be at least 1, as size - 1 would
// wrap at 0. A null target is a part the caller does not want.
void copyLimited(char* target, size_t size, const std::string& text)
{
    if (!target)
        return;
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

char* _fullpath(char* absolute, const char* relative, size_t size)
{
    // A null or empty path means the current folder: "." is joined to it and then dropped by
    // normalised().
    std::string path = relative && *relative ? relative : ".";
    if (!isSeparator(path[0]))
        path = currentFolder() + "/" + path;
    const std::string result = normalised(path);
    if (!absolute) {
        // Without a caller's buffer the given size is ignored, and the block made here is the
        // caller's to free.
        size = std::max(result.size() + 1, _MAX_PATH);
        absolute = static_cast<char*>(std::malloc(size));
        if (!absolute) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (result.size() + 1 > size) {
        // The length is checked before copying, so a buffer that is too small is left untouched.
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(absolute, result.c_str(), result.size() + 1);
    return absolute;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    const std::string text = path ? path : "";
    size_t nameStart = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (isSeparator(text[i]))
            nameStart = i + 1;
    const std::string name = text.substr(nameStart);
    // The last dot starts the extension: "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz", while
    // ".profile" gives an empty name and the extension ".profile".
    const size_t dot = name.find_last_of('.');
    copyLimited(drive, _MAX_DRIVE, "");
    copyLimited(dir, _MAX_DIR, text.substr(0, nameStart));
    copyLimited(fname, _MAX_FNAME, dot == std::string::npos ? name : name.substr(0, dot));
    copyLimited(ext, _MAX_EXT, dot == std::string::npos ? "" : name.substr(dot));
}

UINT GetDriveTypeA(LPCSTR root)
{
    const std::string path = root && *root ? root : "/";
    struct stat facts { };
    // An existing folder counts as a fixed drive, whether or not it is the root of a file system.
    if (::stat(path.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
        return DRIVE_NO_ROOT_DIR;
    return DRIVE_FIXED;
}

BOOL MakeSureDirectoryPathExists(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string text = path;
    // Only parts followed by a separator are made: "/a/b/c" makes "/a" and "/a/b", and "/a/b/c/"
    // makes c as well. Starting at 1 passes over a leading root separator.
    for (size_t i = 1; i < text.size(); ++i) {
        if (!isSeparator(text[i]) || isSeparator(text[i - 1]))
            continue;
        std::string folder = text.substr(0, i);
        // The system calls separate folders at "/" only, so a backslash would become part of a
        // name.
        for (char& c : folder)
            if (c == '\\')
                c = '/';
        struct stat facts { };
        if (::stat(folder.c_str(), &facts) == 0) {
            if (S_ISDIR(facts.st_mode))
                continue;
            SetLastError(ERROR_PATH_NOT_FOUND); // a file stands where a folder should be
            return FALSE;
        }
        // EEXIST is accepted because another process may make the folder between stat and mkdir.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }
    return TRUE;
}
