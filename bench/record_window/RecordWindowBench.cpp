// The record window over large scans: ten JPEG files of 8000 x 6000 pixels (about 4 MB each)
// listed in a main window. Opening: from the request to the window showing its first record
// on the Basic page, then the Bio, Multi and Map pages made, each with the picture its worker
// made. Stepping: Next through the other nine with all four pages made, each showing the new
// record and its picture. Counters: wall and processor
// seconds of each, the heap's peak over each (bytes held at once by what the stretch
// allocated), the pictures decoded and the process's peak resident memory.

#include "editor/ImageProperty.h"
#include "editor/RecordPicture.h"
#include "editor/RecordWindows.h"
#include "platform/TestDriver.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"

#include "PeakHeap.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10;
constexpr int kWidth = 8000;
constexpr int kHeight = 6000;
const fs::path kFolder = "/tmp/kavel_bench_record_window";

std::vector<fs::path> makeScans()
{
    std::vector<fs::path> files;
    for (int i = 0; i < kRecords; ++i)
        files.push_back(kFolder / ("scan" + std::to_string(i) + ".jpg"));
    const fs::path done = kFolder / ".made";
    if (fs::exists(done))
        return files;
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
    const fs::path ppm = kFolder / ".source.ppm";
    {
        // A gradient with some grain, so that the JPEG has the size of a real scan.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        std::string row(static_cast<size_t>(kWidth) * 3, '\0');
        unsigned seed = 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int grain = static_cast<int>((seed >> 16) % 24);
                row[static_cast<size_t>(x) * 3] = static_cast<char>(x * 200 / kWidth + grain);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(y * 200 / kHeight + grain);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(96 + grain);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    const std::string make = "cjpeg -quality 85 -outfile '" + files[0].string() + "' '" + ppm.string() + "'";
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("cjpeg is needed");
    fs::remove(ppm);
    for (int i = 1; i < kRecords; ++i)
        fs::copy_file(files[0], files[static_cast<size_t>(i)]);
    std::ofstream(done) << "made";
    return files;
}

double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The program's resources and registry, in place before the application object is made: the
// window system reads its resource script at the first look-up, once.
struct Setting {
    Setting()
    {
        setenv("KAVEL_REGISTRY_FILE", "/tmp/kavel_bench_record_window_registry", 1);
        kavel::resources::registerProgramResources();
    }
};

class Program {
public:
    Program()
        : m_driver(1600, 1000)
    {
        RegisterRecordEditor();
        const char* arguments[] = {"bench_record_window"};
        m_app.SetCommandLine(1, arguments);
        m_app.InitInstance();
        frame = m_app.m_pFirstFrame;
        m_driver.pump();
    }
    void pump() { m_driver.pump(); }

    CMainFrame* frame = nullptr;

private:
    Setting m_setting;
    platform::display::TestDriver m_driver;
    CKavelApp m_app;
};

// Dispatches until the window's picture, made on a worker, is shown.
void waitForPicture(CImageProperty& window, Program& program)
{
    const CRecordPicture& picture = window.m_sheet.m_picture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (picture.IsDecoding() || picture.GetState() == CRecordPicture::State::Coming) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("no picture after a minute");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        program.pump();
    }
}

// Shows each page, so that each is made and loads the record and its picture.
void makeEveryPage(CImageProperty& window, Program& program)
{
    CImageProp& sheet = window.m_sheet;
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &sheet.m_page2, &sheet.m_page3, &sheet.m_page4, &sheet.m_page1}) {
        sheet.SetActivePage(page);
        program.pump();
        waitForPicture(window, program);
    }
}

void RecordWindow(benchmark::State& state)
{
    const std::vector<fs::path> files = makeScans();
    static Program program;
    CMainFrame& frame = *program.frame;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CImageData>> records;
        for (const fs::path& file : files)
            records.push_back(CMainFrame::MakeImageData(file.c_str()));
        CImageData* first = records.front().get();
        frame.TakeRecords(std::move(records));
        program.pump();

        const uint64_t decodes = CRecordPicture::DecodeCount();
        PeakHeap::start();
        auto wall = Clock::now();
        double processor = processorSeconds();
        OpenRecordWindow(frame, *first);
        program.pump();
        CImageProperty* window = FindRecordWindow(files.front().string());
        if (!window)
            throw std::runtime_error("no record window over " + files.front().string());
        makeEveryPage(*window, program);
        state.counters["open_s"] = std::chrono::duration<double>(Clock::now() - wall).count();
        state.counters["open_cpu_s"] = processorSeconds() - processor;
        state.counters["open_peak_heap_MB"] = static_cast<double>(PeakHeap::peak()) / (1 << 20);

        PeakHeap::start();
        wall = Clock::now();
        processor = processorSeconds();
        for (int i = 1; i < kRecords; ++i) {
            window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RECORD_NEXT, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(window->m_hWnd, IDC_RECORD_NEXT)));
            program.pump();
            waitForPicture(*window, program);
        }
        const double steps = kRecords - 1;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - wall).count());
        state.counters["next_s"] = std::chrono::duration<double>(Clock::now() - wall).count() / steps;
        state.counters["next_cpu_s"] = (processorSeconds() - processor) / steps;
        state.counters["next_peak_heap_MB"] = static_cast<double>(PeakHeap::peak()) / (1 << 20);
        state.counters["decodes"] = static_cast<double>(CRecordPicture::DecodeCount() - decodes);
        if (window->GetImageData()->m_path != files.back().string())
            throw std::runtime_error("Next did not reach the last record");
        window->SendMessage(WM_COMMAND, IDCANCEL);
        program.pump();
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(RecordWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
