#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs a program with an argument list (never through a shell). Standard input, when
// given, is written to the program.
CommandResult run(const std::vector<std::string>& argv, const std::string& input = {});

// The full path of a tool on PATH, or "" when it is missing.
std::string findTool(const std::string& name);

// Runs a tool that makes or reads a fixture and returns its standard output; throws, with what
// the tool said, when it is missing or fails.
std::string runTool(const std::vector<std::string>& argv);

} // namespace testsupport

// Fails the current test (never skips it) when a fixture tool is missing: the set-up
// installs every tool the tests use.
#define REQUIRE_TOOL(name)                                                                                   \
    do {                                                                                                     \
        if (::testsupport::findTool(name).empty())                                                           \
            FAIL() << "the tool '" << (name) << "' is missing; run tools/install-deps.sh";                   \
    } while (false)
