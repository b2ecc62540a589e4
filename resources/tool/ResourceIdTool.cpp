/*
 * Scans resource scripts and C++ source as plain text, to turn id names into numbers and to find
 * names with no resource behind them. Constants read from a header feed the substitution, and only
 * its output suits the functions that list resources and dialog controls, since they recognise ids
 * as numbers alone. The check then sets those lists against the identifiers found in the code.
 * Nothing is carried over from one call to the next, and faults come back as text for the caller
 * to report.
 */
#include "ResourceIdTool.h"

#include <cctype>
#include <cstdlib>

namespace kavel::resources {

namespace {

bool isNameChar(char c)
{
    // The cast matters because isalnum is undefined for negative values, which bytes above 127
    // have where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// A name a script or the code means as a resource id: IDD_..., IDS_..., ID_..., IDOK.
bool looksLikeId(const std::string& name)
{
    // The underscore is required and lower-case letters are refused: ID_EDIT_FIND passes, IDOK and
    // ID_Edit do not.
    return name.size() > 3 && name.compare(0, 2, "ID") == 0 && name.find('_') != std::string::npos
        && name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// The lines are views into the text, which must outlive them. A text that ends in a newline gives
// one more, empty line: "a\n" gives "a" and "".
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The words of a script line outside texts, up to a comment; texts come as one word "".
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '#')
            break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '"') {
            ++i;
            // A backslash takes the next character with it, so \" does not close the text. An
            // unclosed text ends with the line.
            while (i < line.size() && line[i] != '"')
                i += line[i] == '\\' ? 2 : 1;
            ++i;
            words.emplace_back("\"\"");
            continue;
        }
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"')
            ++i;
        words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

bool toNumber(const std::string& word, unsigned long& value)
{
    // strtoul would accept a sign or leading blanks; asking for a digit first refuses "-1".
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0])))
        return false;
    char* end = nullptr;
    // Base 0 reads "0x10" as 16 and "010" as octal 8. The value is written even when trailing
    // characters make the answer false, so callers may use it only on true.
    value = std::strtoul(word.c_str(), &end, 0);
    return *end == '\0';
}

// Id names the code defines itself: "ID_TIMER = 1" (a constant or an enumerator) and
// "#define ID_X".
std::set<std::string> localDefinitions(std::string_view text)
{
    std::set<std::string> local;
    for (size_t i = 0; i < text.size();) {
        if (!isNameChar(text[i]) || (i > 0 && isNameChar(text[i - 1]))) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && isNameChar(text[i]))
            ++i;
        const std::string name(text.substr(start, i - start));
        size_t after = i;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
            ++after;
        // A second '=' means a comparison, so "ID_TIMER == n" does not count as a definition.
        const bool assigned = after + 1 < text.size() && text[after] == '=' && text[after + 1] != '=';
        size_t before = start;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t'))
            --before;
        // Only the six letters before the blanks are compared, so "# define ID_X" is recognised as
        // well as "#define ID_X".
        const bool defined = before >= 6 && text.substr(before - 6, 6) == "define";
        if (looksLikeId(name) && (assigned || defined))
            local.insert(name);
    }
    return local;
}

} // namespace

std::map<std::string, unsigned long> readIdConstants(std::string_view header)
{
    // A type must be a single word from this set. "unsigned int" does not match, because its
    // second word stands where the name is expected.
    static const std::set<std::string> types = {"UINT", "DWORD", "WORD", "int", "LONG", "unsigned"};
    std::map<std::string, unsigned long> ids;
    for (std::string_view line : linesOf(header)) {
        // [inline] constexpr <type> <NAME> = <number>;
        std::vector<std::string> words;
        size_t i = 0;
        // Seven words cover the longest accepted form: "inline constexpr UINT IDS_A = 12;" splits
        // into exactly seven. What follows, such as a comment, is not looked at.
        while (i < line.size() && words.size() < 7) {
            if (std::isspace(static_cast<unsigned char>(line[i]))) {
                ++i;
                continue;
            }
            const size_t start = i;
            // A run of name characters is one word and any other character is a word by itself,
            // which parts "12;" into "12" and ";".
            if (isNameChar(line[i]))
                while (i < line.size() && isNameChar(line[i]))
                    ++i;
            else
                ++i;
            words.emplace_back(line.substr(start, i - start));
        }
        // An optional "inline" shifts every expected position by one. When a name occurs twice,
        // the later value replaces the earlier.
        size_t at = !words.empty() && words[0] == "inline" ? 1 : 0;
        unsigned long value = 0;
        if (words.size() >= at + 6 && words[at] == "constexpr" && types.contains(words[at + 1])
            && words[at + 3] == "=" && toNumber(words[at + 4], value) && words[at + 5] == ";")
            ids[words[at + 2]] = value;
    }
    return ids;
}

bool substituteIds(std::string_view script, const std::map<std::string, unsigned long>& ids, std::string& out,
    std::string& error)
{
    out.clear();
    int number = 0;
    for (std::string_view line : linesOf(script)) {
        ++number;
        for (size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == '#') {
                // The comment is copied unchanged, so id names in it are neither replaced nor
                // reported as unknown.
                out.append(line.substr(i));
                break;
            }
            if (c == '"') {
                const size_t start = i++;
                while (i < line.size() && line[i] != '"')
                    i += line[i] == '\\' ? 2 : 1;
                // An escape at the end of the line can carry i one past it; the clamp brings it
                // back.
                i = std::min(i + 1, line.size());
                out.append(line.substr(start, i - start));
                continue;
            }
            if (!isNameChar(c)) {
                out += c;
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < line.size() && isNameChar(line[i]))
                ++i;
            const std::string word(line.substr(start, i - start));
            // The map is asked before the name's shape, so a listed name is replaced even if it
            // does not look like an id. Script keywords fail both tests and are copied as they
            // are.
            if (auto found = ids.find(word); found != ids.end()) {
                out += std::to_string(found->second);
            } else if (looksLikeId(word)) {
                error = "line " + std::to_string(number) + ": unknown id " + word;
                // The output then holds only the part before the fault and is not to be used.
                return false;
            } else {
                out += word;
            }
        }
        out += '\n';
    }
    // The loop ends every line with a newline, so a script whose last line had none gives it back:
    // "a" stays "a".
    if (!out.empty() && script.size() > 0 && script.back() != '\n')
        out.pop_back();
    return true;
}

std::vector<ResourceEntry> listResources(std::string_view script)
{
    std::vector<ResourceEntry> entries;
    // The language stays in force until the next language line and becomes part of the kind. The
    // same id in "string en" and "string sv" is therefore no duplicate.
    std::string language = "en";
    std::string block; // "strings", "menu", "accelerators", "dialog", "version"
    int depth = 0; // of "end"s a block still waits for
    int number = 0;
    for (std::string_view line : linesOf(script)) {
        ++number;
        const auto words = wordsOf(line);
        if (words.empty())
            continue;
        const std::string& first = words[0];
        unsigned long id = 0;
        if (depth == 0) {
            if (first == "language" && words.size() > 1) {
                language = words[1];
            } else if (first == "strings" || first == "version") {
                block = first;
                depth = 1;
            } else if ((first == "menu" || first == "accelerators" || first == "dialog")
                && words.size() > 1) {
                block = first;
                depth = 1;
                // The block is entered even when its id is not a number. It then gets no entry,
                // but its lines are still consumed up to its end.
                if (toNumber(words[1], id))
                    entries.push_back({first + " " + language, id, number});
            }
            continue;
        }
        // Each popup of a menu needs an end of its own. A menu with one popup goes through depths
        // 1, 2, 1 and 0, and only at 0 can a new block start.
        if (first == "end") {
            --depth;
            continue;
        }
        // The id's place depends on the block: first in a string line, third in a menu item after
        // its text, second in an accelerator line.
        if (block == "strings" && toNumber(first, id))
            entries.push_back({"string " + language, id, number});
        else if (block == "menu" && first == "popup")
            ++depth;
        else if (block == "menu" && first == "item" && words.size() > 2 && toNumber(words[2], id))
            entries.push_back({"command", id, number});
        else if (block == "accelerators" && words.size() > 1 && toNumber(words[1], id))
            entries.push_back({"command", id, number});
    }
    return entries;
}

std::set<unsigned long> dialogControlIds(std::string_view script)
{
    std::set<unsigned long> ids;
    for (std::string_view line : linesOf(script)) {
        const auto words = wordsOf(line);
        unsigned long id = 0;
        // The id is the fourth word, with a quoted text counting as one. An id used in several
        // dialogs is kept once.
        if (words.size() > 3 && words[0] == "control" && toNumber(words[3], id))
            ids.insert(id);
    }
    return ids;
}

std::vector<std::string> codeIdentifiers(std::string_view source)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            // The scan resumes at the newline itself, which the last step of the loop then passes
            // over.
            i = source.find('\n', i);
            if (i == std::string_view::npos)
                break;
            continue;
        }
        if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string_view::npos)
                break;
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            ++i;
            // The newline test stops an open quote from swallowing the rest of the source. A
            // backslash before the newline carries the text on to the next line.
            while (i < source.size() && source[i] != c && source[i] != '\n')
                i += source[i] == '\\' ? 2 : 1;
            ++i;
            continue;
        }
        if (isNameChar(c)) {
            const size_t start = i;
            while (i < source.size() && isNameChar(source[i]))
                ++i;
            // A number is consumed as one word and dropped, so 0xFF does not leave "xFF" behind as
            // a name.
            if (!std::isdigit(static_cast<unsigned char>(c)))
                names.emplace_back(source.substr(start, i - start));
            continue;
        }
        ++i;
    }
    return names;
}

std::vector<std::string> checkIds(const CheckInput& input)
{
    std::vector<std::string> faults;

    // Two resources of one kind with one id.
    std::map<std::pair<std::string, unsigned long>, int> seen;
    for (const ResourceEntry& r : input.resources) {
        if (r.kind == "command")
            continue; // a command may stand in a menu and in an accelerator table
        auto [it, added] = seen.emplace(std::pair{r.kind, r.id}, r.line);
        if (!added)
            faults.push_back(r.kind + " " + std::to_string(r.id) + " is defined twice (lines "
                + std::to_string(it->second) + " and " + std::to_string(r.line) + ")");
    }

    // Each resource by the first word of its kind ("string", "menu" ...) and id.
    std::set<std::pair<std::string, unsigned long>> present;
    // Cutting the kind at its blank drops the language, so a string in either language is enough
    // for a name.
    for (const ResourceEntry& r : input.resources)
        present.emplace(r.kind.substr(0, r.kind.find(' ')), r.id);
    auto has = [&](std::initializer_list<const char*> kinds, unsigned long id) {
        for (const char* kind : kinds)
            if (present.contains({kind, id}))
                return true;
        return false;
    };

    // Names the code uses: each must be known, and each of the program's own must have a
    // resource of its kind behind it.
    // An id the code defines itself, in any of its files, is its own business.
    std::set<std::string> local;
    // All files are gathered before any name is judged, so the order of the files does not change
    // the result.
    for (const auto& [file, text] : input.code)
        local.merge(localDefinitions(text));
    std::set<std::string> reported;
    for (const auto& [file, text] : input.code) {
        const auto names = codeIdentifiers(text);
        for (const std::string& name : names) {
            // A name is reported once, with the first file in which it fails, however many files
            // use it.
            if (!looksLikeId(name) || local.contains(name) || reported.contains(name))
                continue;
            auto own = input.ids.find(name);
            // A name outside the program's own constants only has to be known; no resource is
            // asked for.
            if (own == input.ids.end()) {
                if (!input.knownNames.contains(name)) {
                    faults.push_back(name + " (in " + file + ") is no known id");
                    reported.insert(name);
                }
                continue;
            }
            const unsigned long id = own->second;
            // It starts as true so that one of the program's own names with a prefix not handled
            // below passes.
            bool found = true;
            // The whole part before the first underscore is compared, so ID_VIEW gives "ID" and is
            // not taken for IDS or IDD. looksLikeId has already made sure there is an underscore.
            // IDC names are looked up among the dialog controls, because listResources makes no
            // entries for those.
            const std::string prefix = name.substr(0, name.find('_'));
            if (prefix == "IDD")
                found = has({"dialog"}, id);
            else if (prefix == "IDS" || prefix == "IDP")
                found = has({"string"}, id);
            else if (prefix == "IDI")
                found = has({"icon"}, id);
            else if (prefix == "IDR")
                found = has({"menu", "accelerators", "icon", "string", "DEFAULT_IMG"}, id);
            else if (prefix == "IDC")
                found = input.controlIds.contains(id);
            else if (prefix == "ID")
                found = has({"command"}, id);
            if (!found) {
                faults.push_back(name + " = " + std::to_string(id) + " (in " + file + ") has no resource");
                reported.insert(name);
            }
        }
    }
    return faults;
}

} // namespace kavel::resources
