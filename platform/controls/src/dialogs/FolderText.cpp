/*
 * Turns what the user types into an absolute path and offers to finish a folder's name.
 * completeFolderName() splits off the last part of the text, resolves the rest with
 * typedFolderPath() and compares that folder's visible sub-folders with the part split off. Path
 * resolution works on the text alone and does not check that the result exists.
 */
#include "FolderText.h"

#include "FolderTree.h"

#include "platform/casefold.h"
#include "platform/pathparts.h"
#include "platform/portalchooser.h"

#include <vector>

namespace platform::controls {

namespace {

constexpr const char* kBlanks = " \t\r\n";

// "/a/./b//../c" becomes "/a/c". A ".." at the root is dropped, and links are not followed, as
// only the text is looked at.
std::string normalised(const std::string& path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

} // namespace

std::string typedFolderPath(std::string text, const std::string& current, const std::string& home)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    if (text.compare(0, 7, "file://") == 0)
        text = pathFromFileAddress(text);
    // This comes before the relative case below, which would otherwise put the current folder in
    // front of "~".
    if (text == "~" || text.compare(0, 2, "~/") == 0)
        text = home + text.substr(1);
    // The text can have become empty by now, for instance from a pair of quotes with nothing
    // inside or "~" without a home folder.
    if (text.empty())
        return {};
    if (text[0] != '/')
        text = (current.empty() ? std::string("/") : current) + "/" + text;
    return normalised(text);
}

std::optional<FolderCompletion> completeFolderName(
    const std::string& text, const std::string& current, const std::string& home)
{
    // The head keeps its closing "/".
    const std::string typed(platform::SplitPath(text).name);
    const std::string head = text.substr(0, text.size() - typed.size());
    if (typed.empty() || typed == "~")
        return std::nullopt;
    // Without a head the name is looked for in the current folder, which "." resolves to.
    const std::string folder = typedFolderPath(head.empty() ? "." : head, current, home);
    if (folder.empty())
        return std::nullopt;
    std::optional<std::string> only;
    for (const std::string& name : subfoldersOf(folder)) {
        if (!StartsWithFolded(name, typed))
            continue;
        if (only)
            return std::nullopt; // more than one: the user goes on typing
        only = name;
    }
    if (!only)
        return std::nullopt;
    const size_t typedCharacters = FoldedCodePoints(typed).size();
    // Counting in characters matters because two letter cases of a name can differ in bytes. For
    // "/home/me/pic" the head has 9 bytes and "Pic" 3, so the selection starts at 12.
    return FolderCompletion{head + *only, head.size() + BytesOfCharacters(*only, typedCharacters)};
}

} // namespace platform::controls
