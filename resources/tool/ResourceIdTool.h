#pragma once

// What the build and the id check do with the resource scripts: read the id constants of the
// headers, turn the names in the scripts into numbers, and find the faults of a tree (two
// resources of one kind with one id, an id the code names without a resource behind it).

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kavel::resources {

// Every "constexpr UINT NAME = value;" of a header (decimal or 0x... values).
std::map<std::string, unsigned long> readIdConstants(std::string_view header);

// The script with each name of `ids` outside texts and comments replaced by its number. An
// unknown name that looks like an id ("ID..._...") is a fault, reported with its line.
bool substituteIds(std::string_view script, const std::map<std::string, unsigned long>& ids, std::string& out,
    std::string& error);

// The resources of a finished script (numbers only): kind ("string en", "menu", "dialog" ...)
// and id, with the line of each, so that a duplicate shows where both are.
struct ResourceEntry {
    std::string kind;
    unsigned long id = 0;
    int line = 0;
};
std::vector<ResourceEntry> listResources(std::string_view script);
// The control ids of every dialog of a finished script.
std::set<unsigned long> dialogControlIds(std::string_view script);

struct CheckInput {
    std::map<std::string, unsigned long> ids; // the program's own id constants
    std::set<std::string> knownNames; // names the platform defines (IDOK, ID_FILE_NEW ...)
    std::vector<ResourceEntry> resources; // from the scripts and the embedded files
    std::set<unsigned long> controlIds;
    std::vector<std::pair<std::string, std::string>> code; // file name, text
};

// One line per fault, naming the id; empty when the tree is sound.
std::vector<std::string> checkIds(const CheckInput& input);

// Every identifier of a text, skipping comments and texts in quotes (C++ source).
std::vector<std::string> codeIdentifiers(std::string_view source);

} // namespace kavel::resources
