/*
 * Handles the text formats of the file dialogs, without any window. parseFilter turns the caller's
 * filter list into patterns, which matchesAny applies to the names in a folder. typedNames splits
 * what the user typed, and writeResult lays out the chosen names in the caller's buffer with their
 * offsets.
 */
#include "FileNames.h"

#include "platform/findfile.h"

#include <cstring>

namespace platform::controls {

namespace {

void copyText(LPSTR target, DWORD size, const std::string& text)
{
    if (!target || size == 0)
        return;
    // Text too long for the target is cut, so that the closing zero fits.
    const size_t length = std::min<size_t>(text.size(), size - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

// Reads pairs of zero-ended strings, a description and its patterns, until an empty description. A
// null filter gives an empty list.
std::vector<FileFilter> parseFilter(LPCSTR filter)
{
    std::vector<FileFilter> filters;
    if (!filter)
        return filters;
    while (*filter) {
        FileFilter entry;
        entry.description = filter;
        filter += entry.description.size() + 1;
        const std::string patterns = filter;
        // Steps over the patterns and their zero. When the patterns are empty, this zero already
        // ends the list, and the pointer must not go past it.
        filter += patterns.size() + (*filter || !patterns.empty() ? 1 : 0);
        size_t start = 0;
        while (start <= patterns.size()) {
            // Without another ";" the end is the string's length, and `start` then passes it and
            // stops the loop. In "*.jpg;*.png" the pieces are 0 to 5 and 6 to 11.
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string pattern = patterns.substr(start, end - start);
            while (!pattern.empty() && pattern.front() == ' ')
                pattern.erase(0, 1);
            // "*.*" becomes "*" so that names without a dot are listed too.
            if (!pattern.empty())
                entry.patterns.push_back(pattern == "*.*" ? "*" : pattern);
            start = end + 1;
        }
        filters.push_back(std::move(entry));
        if (patterns.empty())
            break; // a description without patterns ends the list
    }
    return filters;
}

bool matchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    if (patterns.empty())
        return true;
    for (const std::string& pattern : patterns)
        if (pattern != "." && platform::matchesWildcard(pattern.c_str(), name.c_str()))
            return true;
    return false;
}

std::vector<std::string> typedNames(const std::string& text)
{
    std::vector<std::string> names;
    // Without quotes the whole text is one name, spaces included.
    if (text.find('"') == std::string::npos) {
        if (!text.empty())
            names.push_back(text);
        return names;
    }
    size_t at = 0;
    // Takes what stands between quotes and ignores the rest: "a.txt" "b c.txt" gives two names. A
    // missing last quote lets the name run to the end.
    while ((at = text.find('"', at)) != std::string::npos) {
        const size_t end = text.find('"', at + 1);
        const std::string name
            = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (!name.empty())
            names.push_back(name);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return names;
}

// Needs at least one name. One gives a full path, "/home/a.txt", with the name at 6 and the
// extension at 8. Several give the folder, then each name, each with its own zero, and one more
// zero at the end.
DWORD writeResult(OPENFILENAMEA& dialog, const std::string& folder, const std::vector<std::string>& names)
{
    const std::string base = folder == "/" ? "/" : folder + "/";
    std::string result;
    size_t nameAt = 0;
    if (names.size() == 1) {
        result = base + names[0];
        nameAt = base.size();
        result.push_back('\0');
    } else {
        result = folder;
        result.push_back('\0');
        nameAt = result.size();
        for (const std::string& name : names) {
            result += name;
            result.push_back('\0');
        }
    }
    result.push_back('\0'); // the list's end
    // A single path needs only its own zero, so the second is not counted: "/home/a.txt" takes 12
    // bytes.
    const size_t needed = names.size() == 1 ? result.size() - 1 : result.size();
    if (!dialog.lpstrFile || needed > dialog.nMaxFile) {
        if (dialog.lpstrFile && dialog.nMaxFile >= 2) {
            // The size needed, in the first two bytes, as callers expect it.
            dialog.lpstrFile[0] = static_cast<char>(needed & 0xFF);
            dialog.lpstrFile[1] = static_cast<char>((needed >> 8) & 0xFF);
        }
        return FNERR_BUFFERTOOSMALL;
    }
    std::memcpy(dialog.lpstrFile, result.data(), needed);
    dialog.nFileOffset = static_cast<WORD>(nameAt);
    const std::string& first = names.front();
    const size_t dot = first.find_last_of('.');
    // 0 stands for no extension: several names, no dot, or a dot at the very end.
    dialog.nFileExtension = names.size() == 1 && dot != std::string::npos && dot + 1 < first.size()
        ? static_cast<WORD>(nameAt + dot + 1)
        : 0;
    copyText(dialog.lpstrFileTitle, dialog.nMaxFileTitle, names.size() == 1 ? first : std::string());
    return 0;
}

} // namespace platform::controls
