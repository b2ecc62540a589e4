// Opening a folder of 10,000 small JPEGs in nested folders, each with a record packet of 5 to
// 10 KB, in the first main window on the headless display, beside the record library reading
// the same files on one thread. Each round reads the files with the library first (each record
// loaded and dropped), then opens the folder in the window and pumps its messages as the
// program's own loop would, the window's clock following real time, until the metadata worker
// has read every record. Counters (medians over the rounds): library_s, the library's time;
// read_all_s, the window's time from OpenFolder to the last record read; vs_library, the
// window's time over the library's in the same round; library_cpu_s and read_all_cpu_s, the
// processor time of each, all threads together (on a loaded machine the wall times of a
// narrowed process also hold others' work); threads, the worker's threads (one per
// core the process may run on: compare `taskset -c 0` with `taskset -c 0-3`); ui_lock_wait_max_ms,
// the longest wait of the user-interface thread for the records lock; heap_peak_MB, the heap's
// peak over the window's read; peak_rss_MB, the process's peak resident memory.

#include "platform/TestDriver.h"
#include "records/FieldCodes.h"
#include "records/HandlerResult.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"

#include "PeakHeap.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kModels = 6; // packets from about 5 to about 10 KB
constexpr int kRounds = 5;
const fs::path kTree = "/tmp/kavel_bench_open_folder_jpeg";

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the whole process, every thread's.
double processSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string words(int count, int seed)
{
    static const char* const kWords[] = {"hamnen", "kajen", "bryggan", "staden", "torget", "kyrkan", "gatan",
        "skolan", "Sandberg", "fiskebåt", "ångare", "1923"};
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? " " : "") + kWords[(i * 7 + seed) % std::size(kWords)];
    return text;
}

// The record of model `m`: archive texts, a long description and keywords.
void fillRecord(CImageData& record, int m)
{
    const std::pair<uint32_t, int> texts[] = {{FieldCode::Headline, 8}, {FieldCode::Matter, 6},
        {FieldCode::Project, 3}, {FieldCode::Country, 1}, {FieldCode::Province, 2}, {FieldCode::City, 1},
        {FieldCode::Parish, 2}, {FieldCode::Place, 3}, {FieldCode::Library, 3}, {FieldCode::Source, 4},
        {FieldCode::Origin, 2}, {FieldCode::Scan, 4}, {FieldCode::Copyright, 5}};
    for (const auto& [code, count] : texts)
        if (record.SetField(code, words(count, m)) != HandlerResult::Success)
            throw std::runtime_error("a field was refused");
    record.SetField(FieldCode::ObjectDate, "1923-06-1" + std::to_string(m));
    record.SetField(FieldCode::ObjectInfo, words(250 + 80 * m, m));
    auto* keywords = record.GetKeywords(true);
    for (int k = 0; k < 20 + 2 * m; ++k)
        keywords->push_back(words(2, k + m));
}

// One small picture per model, saved with its record, copied into 10 x 10 nested folders.
void makeTree()
{
    const fs::path done = kTree / ".made";
    if (fs::exists(done))
        return;
    fs::remove_all(kTree);
    fs::create_directories(kTree);
    const fs::path ppm = kTree / ".source.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n32 24\n255\n" << std::string(32 * 24 * 3, '\x70');
    }
    std::vector<fs::path> models;
    for (int m = 0; m < kModels; ++m) {
        const fs::path jpeg = kTree / (".model" + std::to_string(m) + ".jpg");
        const std::string make = "cjpeg -outfile '" + jpeg.string() + "' '" + ppm.string() + "'";
        if (std::system(make.c_str()) != 0)
            throw std::runtime_error("cjpeg is needed");
        auto record = CMainFrame::MakeImageData(jpeg.c_str());
        record->Load();
        fillRecord(*record, m);
        if (record->Save() != HandlerResult::Success)
            throw std::runtime_error("the model's record was not saved");
        models.push_back(jpeg);
    }
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path inner
            = kTree / ("d" + std::to_string(folder / 10)) / ("e" + std::to_string(folder % 10));
        fs::create_directories(inner);
        for (int file = 0; file < kFilesPerFolder; ++file)
            fs::copy_file(models[static_cast<size_t>((folder + file) % kModels)],
                inner / ("scan" + std::to_string(file) + ".jpg"));
    }
    std::ofstream(done) << "made";
}

std::vector<std::string> listedFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kTree))
        if (entry.is_regular_file() && entry.path().extension() == ".jpg"
            && entry.path().filename().string()[0] != '.')
            files.push_back(entry.path().string());
    return files;
}

class Browser {
public:
    Browser()
        : m_driver(1280, 1024)
    {
        setenv("KAVEL_REGISTRY_FILE", "/tmp/kavel_bench_open_folder_registry", 1);
        kavel::resources::registerProgramResources();
        const char* arguments[] = {"bench_open_folder"};
        m_app.SetCommandLine(1, arguments);
        m_app.InitInstance();
        frame = m_app.m_pFirstFrame;
        frame->MoveWindow(0, 0, 1280, 1024);
        m_driver.pump();
        makeTree();
    }
    // Pumps the window's messages, its clock moved on to real time first, so that the
    // window's timers fall due as they would for a person.
    void pump()
    {
        m_driver.clock().advanceTo(m_clockStart + static_cast<uint64_t>(secondsSince(m_realStart) * 1000));
        m_driver.pump();
    }

    CMainFrame* frame = nullptr;

private:
    platform::display::TestDriver m_driver;
    CKavelApp m_app;
    uint64_t m_clockStart = m_driver.clock().now();
    Clock::time_point m_realStart = Clock::now();
};

// The library on its own: every file's record loaded and dropped, on this thread.
double libraryRead(const std::vector<std::string>& files)
{
    const auto start = Clock::now();
    for (const std::string& path : files) {
        auto record = CMainFrame::MakeImageData(path.c_str());
        record->Load();
        benchmark::DoNotOptimize(record->m_objectInfo.size());
    }
    return secondsSince(start);
}

void OpenFolder(benchmark::State& state)
{
    static Browser browser;
    CMainFrame& frame = *browser.frame;
    const std::vector<std::string> files = listedFiles();
    libraryRead(files); // the files in the page cache for both
    std::vector<double> library;
    std::vector<double> window;
    std::vector<double> ratio;
    std::vector<double> libraryCpu;
    std::vector<double> windowCpu;
    double longestWait = 0;
    double heapPeak = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double libraryStart = processSeconds();
            library.push_back(libraryRead(files));
            libraryCpu.push_back(processSeconds() - libraryStart);
            // The last round's records go before the count starts: their frees would lower it.
            frame.ClearRecords();
            browser.pump();
            PeakHeap::start();
            const double windowStart = processSeconds();
            const auto start = Clock::now();
            frame.OpenFolder(kTree.c_str());
            frame.MetadataWorker().Lock().ResetLongestWait();
            while (frame.IsMetadataWorkerRunning()) {
                browser.pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            window.push_back(secondsSince(start));
            windowCpu.push_back(processSeconds() - windowStart);
            heapPeak = std::max(heapPeak, static_cast<double>(PeakHeap::peak()) / (1 << 20));
            browser.pump();
            ratio.push_back(window.back() / library.back());
            longestWait = std::max(
                longestWait, static_cast<double>(frame.MetadataWorker().Lock().LongestWaitNs()) / 1e6);
        }
        state.SetIterationTime(median(window));
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["records"] = static_cast<double>(frame.m_allRecords.size());
    state.counters["threads"] = CMetadataWorker::ThreadCount();
    state.counters["library_s"] = median(library);
    state.counters["read_all_s"] = median(window);
    state.counters["vs_library"] = median(ratio);
    state.counters["library_cpu_s"] = median(libraryCpu);
    state.counters["read_all_cpu_s"] = median(windowCpu);
    state.counters["ui_lock_wait_max_ms"] = longestWait;
    state.counters["heap_peak_MB"] = heapPeak;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(OpenFolder)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
