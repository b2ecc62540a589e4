// The build's resource helper.
//
//   kavel_resource_tool generate <out> <resources folder> <header>...
//       joins the scripts that <resources folder>/resources.list names into one, with every id
//       name of the folder's ResourceIds.h and of the headers turned into its number;
//   kavel_resource_tool check <resources folder> <header>... --code <folder>...
//       lists the faults of the ids: two resources of one kind with one id, and an id the
//       code of the folders names without a resource behind it. Exits 1 on any.

#include "ResourceIdTool.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;
using namespace kavel::resources;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Tree {
    std::map<std::string, unsigned long> ownIds;
    std::map<std::string, unsigned long> allIds;
    std::set<std::string> knownNames;
    std::string script; // the joined scripts, numbers only
    std::vector<ResourceEntry> embedded; // icons and the drawing layer's pictures
};

// resources.list: "script <file>", "<TYPE> <number> <file>" (embedded) or "builtin <TYPE> <number>".
Tree load(const fs::path& folder, const std::vector<fs::path>& headers)
{
    Tree tree;
    tree.ownIds = readIdConstants(readFile(folder / "include/resources/ResourceIds.h"));
    tree.allIds = tree.ownIds;
    for (const fs::path& header : headers) {
        const std::string text = readFile(header);
        for (const auto& [name, value] : readIdConstants(text))
            tree.allIds.emplace(name, value);
        for (const std::string& name : codeIdentifiers(text))
            tree.knownNames.insert(name);
    }
    std::istringstream list(readFile(folder / "resources.list"));
    std::string line;
    int number = 0;
    while (std::getline(list, line)) {
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string kind, a, b;
        if (!(words >> kind))
            continue;
        words >> a >> b;
        if (kind == "script") {
            std::string text;
            std::string error;
            if (!substituteIds(readFile(folder / a), tree.allIds, text, error))
                throw std::runtime_error(a + ": " + error);
            // Each script starts in English, as a script read alone does.
            tree.script += "# " + a + "\nlanguage en\n" + text + "\n";
        } else if (kind == "builtin") {
            tree.embedded.push_back({a, std::stoul(b), number});
        } else {
            tree.embedded.push_back({kind == "ICON" ? "icon" : kind, std::stoul(a), number});
        }
    }
    return tree;
}

int generate(const fs::path& out, const fs::path& folder, const std::vector<fs::path>& headers)
{
    const Tree tree = load(folder, headers);
    const fs::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary);
        file << tree.script;
        if (!file)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, out);
    return 0;
}

int check(
    const fs::path& folder, const std::vector<fs::path>& headers, const std::vector<fs::path>& codeFolders)
{
    const Tree tree = load(folder, headers);
    CheckInput input;
    input.ids = tree.ownIds;
    input.knownNames = tree.knownNames;
    input.resources = listResources(tree.script);
    input.resources.insert(input.resources.end(), tree.embedded.begin(), tree.embedded.end());
    input.controlIds = dialogControlIds(tree.script);
    for (const fs::path& codeFolder : codeFolders) {
        if (!fs::exists(codeFolder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(codeFolder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                input.code.emplace_back(entry.path().lexically_relative(codeFolder.parent_path()).string(),
                    readFile(entry.path()));
        }
    }
    const auto faults = checkIds(input);
    for (const std::string& fault : faults)
        std::cout << fault << '\n';
    if (faults.empty())
        std::cout << input.resources.size() << " resources, ids sound\n";
    return faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 3 && args[0] == "generate")
            return generate(args[1], args[2], {args.begin() + 3, args.end()});
        if (args.size() >= 2 && args[0] == "check") {
            std::vector<fs::path> headers, code;
            bool inCode = false;
            for (size_t i = 2; i < args.size(); ++i) {
                if (args[i] == "--code")
                    inCode = true;
                else
                    (inCode ? code : headers).emplace_back(args[i]);
            }
            return check(args[1], headers, code);
        }
    } catch (const std::exception& e) {
        std::cerr << "kavel_resource_tool: " << e.what() << '\n';
        return 1;
    }
    std::cerr << "usage: kavel_resource_tool generate <out> <resources folder> <header>...\n"
                 "       kavel_resource_tool check <resources folder> <header>... --code <folder>...\n";
    return 2;
}
