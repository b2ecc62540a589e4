// Loads one record, changes its headline and saves it, as the editor does, writing a marker
// line to the standard error before and after each step. The fault-injection tests run it
// under a system-call tracer and fail one call between two markers.
//
//   save_driver <type code> <path> <headline>
//
// Prints "open <result> readonly <0|1> save <result> took <milliseconds the save took> headline
// <the headline loaded>" on the standard output.

#include "records/ImageData.h"

#include "platform/pathparts.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void mark(const char* text)
{
    // One system call each, so the tracer's log shows where every step begins and ends.
    const std::string line = std::string("@@") + text + "\n";
    [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
}

} // namespace

int main(int argc, char** argv)
{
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
    const std::string headline = record.m_headline;
    record.m_headline = argv[3];
    mark("save");
    const auto start = std::chrono::steady_clock::now();
    const int saved = record.Save();
    const auto took
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    mark("saved");
    std::printf("open %d readonly %d save %d took %lld headline %s\n", record.m_openResult,
        record.m_readOnly ? 1 : 0, saved, static_cast<long long>(took.count()), headline.c_str());
    return 0;
}
