// Opening a folder of 10,000 small JPEG and TIFF files in nested folders, each file with a
// record packet of a few KB, in the first main window. Time: from OpenFolder to the list
// showing its rows. Counters: the time until the metadata worker has read every record, the
// longest wait of the user-interface thread for the records lock while it painted the list
// during the read, and the process's peak resident memory after the run. Argument 1 pumps the
// window's messages every 5 ms during the read, so that each read row is redrawn as the
// worker reports it; argument 2 also repaints the whole list each time; argument 0 leaves the user-
// interface thread idle, so that the worker's own pace shows.

#include "platform/TestDriver.h"
#include "records/FieldCodes.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
const fs::path kTree = "/tmp/kavel_bench_open_folder";

// One picture of each type with a record of a few KB, copied into 10 x 10 nested folders.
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
    const fs::path jpeg = kTree / ".model.jpg";
    const fs::path tiff = kTree / ".model.tif";
    const std::string makeJpeg = "cjpeg -outfile '" + jpeg.string() + "' '" + ppm.string() + "'";
    const std::string makeTiff = "convert -size 32x24 xc:gray '" + (kTree / ".first.tif").string()
        + "' && tiffcp -c none '" + (kTree / ".first.tif").string() + "' '" + tiff.string() + "'";
    if (std::system(makeJpeg.c_str()) != 0 || std::system(makeTiff.c_str()) != 0)
        throw std::runtime_error("cjpeg, convert and tiffcp are needed");
    for (const fs::path& model : {jpeg, tiff}) {
        auto record = CMainFrame::MakeImageData(model.c_str());
        record->Load();
        record->SetField(FieldCode::Origin, "Sandberg");
        record->SetField(FieldCode::Parish, "Ö-by");
        record->SetField(FieldCode::ObjectInfo, std::string(3000, 'w'));
        if (record->Save() != 0)
            throw std::runtime_error("the model's record was not saved");
    }
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path inner
            = kTree / ("d" + std::to_string(folder / 10)) / ("e" + std::to_string(folder % 10));
        fs::create_directories(inner);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            const bool isJpeg = file % 2 == 0;
            fs::copy_file(
                isJpeg ? jpeg : tiff, inner / ("scan" + std::to_string(file) + (isJpeg ? ".jpg" : ".tif")));
        }
    }
    std::ofstream(done) << "made";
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
    void pump() { m_driver.pump(); }

    CMainFrame* frame = nullptr;

private:
    platform::display::TestDriver m_driver;
    CKavelApp m_app;
};

void OpenFolder(benchmark::State& state)
{
    static Browser browser;
    CMainFrame& frame = *browser.frame;
    using Clock = std::chrono::steady_clock;
    double readAll = 0;
    double longestWait = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frame.OpenFolder(kTree.c_str());
        frame.m_wndList.UpdateWindow();
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        frame.m_loader.recordsLock.ResetLongestWait();
        // The window keeps painting while the worker reads, as it would for a person.
        while (frame.IsLoaderRunning()) {
            if (state.range(0) == 2)
                frame.m_wndList.Invalidate(FALSE);
            if (state.range(0) != 0)
                browser.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        readAll = std::chrono::duration<double>(Clock::now() - start).count();
        longestWait = static_cast<double>(frame.m_loader.recordsLock.LongestWaitNs()) / 1e6;
        browser.pump();
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["records"] = static_cast<double>(frame.m_allRecords.size());
    state.counters["read_all_s"] = readAll;
    state.counters["ui_lock_wait_max_ms"] = longestWait;
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(OpenFolder)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
