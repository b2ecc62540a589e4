// Loads one record, changes its headline and saves it, as the editor does, writing a marker
// line to the standard error before and after each step. The fault-injection tests run it
// under a system-call tracer and fail one call between two markers.
//
//   save_driver <type code> <path> <headline>
//
// Prints "open <result> openerror <the load's errno> readonly <0|1> save <result> error <the
// save's errno> took <milliseconds the save took> headline <the headline loaded>" on the
// standard output.
//
//   save_driver merge <type code> <path> <headline> <base path>
//
// saves as a record window does over a file changed since it was read: the record read from
// <base path> (a copy of the file as it was) is the window's base, the headline its edit, and
// the save merges it into what <path> holds now, keeping the edit where both changed a field.
//
// With KAVEL_SAVE_DRIVER_GATE naming a folder, the driver makes the file "loaded-<its process
// id>" there once the record is loaded, and saves only once the file "go" is there: two
// drivers then save records read from the same file.

#include "records/HandlerResult.h"
#include "records/ImageData.h"
#include "records/RecordMerge.h"

#include "platform/pathparts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void mark(const char* text)
{
    // One system call each, so the tracer's log shows where every step begins and ends.
    const std::string line = std::string("@@") + text + "\n";
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
}

void passGate()
{
    const char* gate = std::getenv("KAVEL_SAVE_DRIVER_GATE");
    if (!gate)
        return;
    const std::filesystem::path folder = gate;
    std::ofstream(folder / ("loaded-" + std::to_string(::getpid())));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(folder / "go") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int saveMerged(int type, const std::string& path, const std::string& headline, const std::string& basePath)
{
    CImageData base(basePath, std::string(platform::SplitPath(basePath).name), type, nullptr, nullptr);
    mark("load");
    base.Load();
    mark("loaded");
    CImageData mine(path, std::string(platform::SplitPath(path).name), type, nullptr, nullptr);
    for (RecordPart part : AllRecordParts())
        CopyPart(base, mine, part);
    mine.m_headline = headline;
    mark("save");
    const MergedSave saved
        = SaveMerged(base, mine, [](const std::vector<PartConflict>&) { return ConflictChoice::KeepMine; });
    mark("saved");
    std::printf("save %d error %d\n", ResultNumber(saved.result), saved.saveError);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "merge")
        return saveMerged(std::atoi(argv[2]), argv[3], argv[4], argv[5]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: save_driver <type code> <path> <headline>\n");
        return 2;
    }
    const std::string path = argv[2];
    CImageData record(
        path, std::string(platform::SplitPath(path).name), std::atoi(argv[1]), nullptr, nullptr);
    mark("load");
    record.Load();
    mark("loaded");
    passGate();
    const std::string headline = record.m_headline;
    record.m_headline = argv[3];
    mark("save");
    const auto start = std::chrono::steady_clock::now();
    const HandlerResult saved = record.Save();
    const auto took
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    mark("saved");
    std::printf("open %d openerror %d readonly %d save %d error %d took %lld headline %s\n",
        ResultNumber(record.m_openResult.value_or(HandlerResult::NotOpen)), record.m_openError,
        record.m_readOnly ? 1 : 0, ResultNumber(saved), record.m_saveError,
        static_cast<long long>(took.count()), headline.c_str());
    return 0;
}
