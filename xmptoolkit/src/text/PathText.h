#pragma once

// Small functions over property path texts that the alias, editing and tree code share. They
// never read past their text; a missing delimiter means no selector or no language.

#include <string>
#include <string_view>
#include <vector>

namespace XmpKit {

// "<arrayPath>/*[@xml:lang='<language>']"
std::string LangAltItemPath(std::string_view arrayPath, std::string_view language);

// Splits "Bio/EventList/*[1]/Date" into "Bio/EventList" and "*[1]/Date": the property part
// ends before the first step that starts with "*" or "@" or holds "=".
void SplitPropertyPath(std::string_view path, std::string& propertyPart, std::string& itemPart);

// Splits "title/*[@xml:lang='fr']" into "title" and "fr"; both empty when the path selects no
// language item.
void SplitLangAltPath(std::string_view path, std::string& arrayPath, std::string& language);

// Splits a qualified name at its first ":"; without one the prefix is empty. Either output
// may be omitted.
void SplitQName(std::string_view name, std::string* local, std::string* prefix);

// Appends the steps of a path: the texts between "/" bytes, empty ones included. "/" and a
// path without "/" are one step, the whole path.
void SplitSteps(std::string_view path, std::vector<std::string>& steps);

} // namespace XmpKit
