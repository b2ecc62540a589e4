/*
 * Cuts property path texts at their delimiters and builds the path of one language item. The
 * functions keep no state and do not check that a path is valid; SplitLangAltPath takes apart what
 * LangAltItemPath puts together.
 */
#include "text/PathText.h"

namespace XmpKit {

std::string LangAltItemPath(std::string_view arrayPath, std::string_view language)
{
    std::string path(arrayPath);
    path += "/*[@xml:lang='";
    path += language;
    path += "']";
    return path;
}

void SplitPropertyPath(std::string_view path, std::string& propertyPart, std::string& itemPart)
{
    propertyPart.clear();
    itemPart.clear();
    if (path.empty())
        return;
    // Without a "/" the whole text is the property part, even when it starts with "*" or "@".
    if (path.find('/') == std::string_view::npos) {
        propertyPart = path;
        return;
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        if (rest.front() == '*' || rest.front() == '@')
            break;
        const size_t slash = rest.find('/');
        // An "=" counts only when it lies in the current step: in "Bio/role='x'" the "/" at 3
        // comes before the "=" at 8, so "Bio" is taken and the next round stops at "role='x'".
        const size_t equals = rest.find('=');
        if (equals != std::string_view::npos && (slash == std::string_view::npos || equals < slash))
            break;
        if (!propertyPart.empty())
            propertyPart += '/';
        if (slash == std::string_view::npos) {
            propertyPart += rest;
            rest = {};
        } else {
            propertyPart += rest.substr(0, slash);
            rest.remove_prefix(slash + 1);
        }
    }
    itemPart = rest;
}

void SplitLangAltPath(std::string_view path, std::string& arrayPath, std::string& language)
{
    arrayPath.clear();
    language.clear();
    const size_t marker = path.find("/*[@xml:lang");
    if (marker == std::string_view::npos)
        return;
    arrayPath = path.substr(0, marker);
    const size_t equals = path.find('=', marker);
    if (equals == std::string_view::npos || equals + 2 > path.size())
        return;
    const std::string_view value = path.substr(equals + 2);
    language = value.substr(0, value.find_first_of("'\""));
}

void SplitQName(std::string_view name, std::string* local, std::string* prefix)
{
    const size_t colon = name.find(':');
    if (local)
        *local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if (prefix)
        *prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

void SplitSteps(std::string_view path, std::vector<std::string>& steps)
{
    if (path == "/" || path.find('/') == std::string_view::npos) {
        steps.emplace_back(path);
        return;
    }
    size_t start = 0;
    for (;;) {
        // "a//b/" gives "a", "", "b" and "": a trailing slash adds an empty last step.
        const size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            steps.emplace_back(path.substr(start));
            return;
        }
        steps.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

} // namespace XmpKit
