#pragma once

// Runs the save driver (records/testdriver), which loads a record, sets its headline and saves
// it, as a program of its own: plainly, under the system-call tracer with one failure
// injected, or to be killed at a random moment.

#include "records/HandlerResult.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace savedriver {

std::filesystem::path DriverPath();

struct Outcome {
    int exitCode = -1;
    std::optional<HandlerResult> openResult; // nothing when the driver did not tell it
    int openError = 0; // the system's reason the record gave for the load's answer (errno)
    bool readOnly = false;
    std::string loadedHeadline;
    std::optional<HandlerResult> saveResult;
    int saveError = 0; // the system's reason the record gave for the save's answer (errno)
    int saveMilliseconds = -1; // how long the save took
    std::string errors;
};

// The driver's arguments for a record of the type at the path.
std::vector<std::string> DriverArguments(
    int type, const std::filesystem::path& path, const std::string& headline);
// The driver's arguments for a merged save over the file at the path, of the record read from
// the copy at `basePath`.
std::vector<std::string> MergeDriverArguments(int type, const std::filesystem::path& path,
    const std::string& headline, const std::filesystem::path& basePath);
// How many kills a kill test makes of each kind of file: KAVEL_SAVE_KILLS, or 25.
int Kills();
// Starts the driver and kills it `delay` after it says it begins to save (or lets it end).
// Answers whether it was killed. Without a delay it lets the driver save and measures how long
// the save took.
bool RunAndKill(const std::vector<std::string>& arguments, std::optional<std::chrono::microseconds> delay,
    std::chrono::microseconds* span = nullptr);
Outcome Parse(int exitCode, const std::string& output, const std::string& errors);
Outcome Run(int type, const std::filesystem::path& path, const std::string& headline);

// One system call as the tracer logged it.
struct TracedCall {
    std::string name;
    int index = 0; // 1 for the first call of this name in the process, 2 for the next ...
    std::string phase; // "load", "save" or "" (between or outside the steps)
    bool touchesFolder = false; // it names a path in the folder, or uses a descriptor opened there
    bool touchesFile = false; // the same for the record's own file
    bool onFolderItself = false; // it opens the folder itself, or uses a descriptor of it
    bool injected = false;
};

// The system calls the tracer follows.
extern const char* const kTracedCalls;

// Runs the driver under the tracer, with `inject` ("" for none) as the tracer's injection,
// and reads the log back. `file` is the file that holds the record (the folder file for a
// folder).
Outcome RunTraced(int type, const std::filesystem::path& path, const std::string& headline,
    const std::filesystem::path& file, const std::string& inject, std::vector<TracedCall>& calls);

} // namespace savedriver
