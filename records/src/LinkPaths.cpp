/*
 * Turns a link target into the absolute and relative pair a link keeps, and a relative path back
 * into an absolute one. The work is done on the text of the paths alone, so symbolic links are not
 * followed. MakeLinkData gets the relative half from MakeRelativePath and gives up when
 * CanKeepLinkPath refuses either text. MakeAbsolutePath goes the other way and leaves the folding
 * of dots to NormalizePath.
 */
#include "records/LinkPaths.h"

#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "records/StringFunctions.h"

#include "platform/codepage.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// "/a/b/c" gives "", "a", "b", "c": the empty first component stands for the root.
std::vector<std::string_view> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t cut = path.find('/', start);
        const auto part
            = path.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
        // An empty part is kept at the very start alone, so "/a//b/" gives "", "a", "b".
        if (!part.empty() || parts.empty())
            parts.push_back(part);
        if (cut == std::string_view::npos)
            break;
        start = cut + 1;
    }
    return parts;
}

bool hasDriveLetter(const std::string& path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
        && (path[2] == '\\' || path[2] == '/');
}

} // namespace

// Folds empty, "." and ".." parts: "/a/./b/../c" becomes "/a/c". On false the path is left as it
// was; "a/.." succeeds with an empty text.
bool NormalizePath(std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string_view> kept;
    size_t start = absolute ? 1 : 0;
    while (start <= path.size()) {
        size_t cut = path.find('/', start);
        if (cut == std::string::npos)
            cut = path.size();
        const std::string_view part(path.data() + start, cut - start);
        start = cut + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (kept.empty() || kept.back() == "..") {
                if (absolute)
                    return false; // above the root
                if (kept.empty())
                    return false; // above the start of a relative path
            }
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    // The kept parts are views into path, so the result is built apart and moved in last.
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    path = std::move(result);
    return true;
}

// The last part of base counts as a file name and costs a "../" of its own: from "/a/b/x.jpg" to
// "/a/c/y.jpg" two parts are shared and two remain, which gives "../../c/y.jpg".
std::string MakeRelativePath(const std::string& base, const std::string& target)
{
    if (base.empty() || target.empty())
        return {};
    const auto baseParts = components(base);
    const auto targetParts = components(target);
    if (baseParts.size() < 2 && baseParts[0].empty())
        return {}; // the root itself is no base

    size_t common = 0;
    while (
        common < baseParts.size() && common < targetParts.size() && baseParts[common] == targetParts[common])
        ++common;
    // Sharing no folder below the root (or nothing at all): the target stands for itself.
    const bool absolute = baseParts[0].empty();
    if (common == 0 || (absolute && common == 1))
        return target;

    std::string relative;
    for (size_t i = common; i < baseParts.size(); ++i)
        relative += "../";
    for (size_t i = common; i < targetParts.size(); ++i) {
        relative += targetParts[i];
        relative += '/';
    }
    if (relative.empty())
        return ".";
    relative.pop_back();
    return relative;
}

// Undoes MakeRelativePath by hanging the relative path under the base, file name included:
// "/a/b/x.jpg/../y.jpg" folds to "/a/b/y.jpg". A rooted path ignores the base; an empty result
// means there is no usable path.
std::string MakeAbsolutePath(const std::string& base, const std::string& relative)
{
    if (relative.empty() || hasDriveLetter(relative))
        return {};
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::string path = rel[0] == '/' ? rel : base + "/" + rel;
    if (!NormalizePath(path))
        return {};
    return path;
}

// A path that cleaning for XML would alter would name something else once stored.
bool CanKeepLinkPath(const std::string& path)
{
    return platform::SanitizeUtf8ForXml(path) == path;
}

std::unique_ptr<CLinkData> MakeLinkData(const CImageData& record, const std::string& target)
{
    std::string base = record.GetPath();
    if (IsFolderType(record.m_type)) {
        if (!EndsWith(base, "/"))
            base += '/';
        base += "dummy";
    }
    const std::string relative = MakeRelativePath(base, target);
    if (!CanKeepLinkPath(target) || !CanKeepLinkPath(relative))
        return nullptr;
    return std::make_unique<CLinkData>(target, relative);
}
