// The browser list of a main window holding 10,000 records, in the report view: scrolling one
// page and painting it at the top and at the end (the list asks only for the rows it shows, so
// the two differ little; PageRatio reports end/top), and one sort by each column.

#include "platform/TestDriver.h"
#include "platform/userresources.h"
#include "records/FieldCodes.h"
#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/MainFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

namespace {

constexpr int kRecords = 10000;

std::vector<std::unique_ptr<CImageData>> makeRecords()
{
    std::mt19937 random(1923);
    const int32_t types[] = {FileType::Folder, FileType::Jpeg, FileType::Pdf, FileType::Tiff};
    std::vector<std::unique_ptr<CImageData>> records;
    for (int i = 0; i < kRecords; ++i) {
        const std::string name = "scan_" + std::to_string(random() % 100000) + ".jpg";
        auto record
            = std::make_unique<CImageData>("/archive/" + name, name, types[random() % 4], nullptr, nullptr);
        record->m_size = random() % (uint64_t(1) << 33);
        record->m_modificationTime = 1100000000 + static_cast<int64_t>(random() % 300000000);
        record->m_width = static_cast<int32_t>(random() % 8000);
        record->m_height = static_cast<int32_t>(random() % 8000);
        record->SetField(FieldCode::Origin, "Origin " + std::to_string(random() % 500));
        record->SetField(FieldCode::Parish, "Parish " + std::to_string(random() % 300));
        record->SetField(FieldCode::ObjectInfo, "Line one\nline " + std::to_string(random() % 1000));
        records.push_back(std::move(record));
    }
    return records;
}

// The first main window, filling a 1280 x 1024 screen, with the records injected.
class Browser {
public:
    Browser()
        : m_driver(1280, 1024)
    {
        setenv("KAVEL_REGISTRY_FILE", "/tmp/kavel_bench_shell_list_registry", 1);
        kavel::resources::registerProgramResources();
        const char* arguments[] = {"bench_shell_list"};
        m_app.SetCommandLine(1, arguments);
        m_app.InitInstance();
        m_frame = m_app.m_pFirstFrame;
        m_frame->MoveWindow(0, 0, 1280, 1024);
        m_frame->TakeRecords(makeRecords());
        m_original = m_frame->m_shownRecords;
        m_driver.pump();
    }

    CKavelListCtrl& list() { return m_frame->m_wndList; }
    void restoreOrder() { m_frame->m_shownRecords = m_original; }

    // Scrolls so that `row` is the top row.
    void showFrom(int row)
    {
        list().EnsureVisible(0, FALSE);
        list().EnsureVisible(std::min(kRecords - 1, row + list().GetCountPerPage() - 1), FALSE);
        m_driver.pump();
    }
    // One page down (or up), then painted at once, as a person's Page Down shows it.
    void scrollPage(bool down)
    {
        list().SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP);
        list().UpdateWindow();
    }

private:
    platform::display::TestDriver m_driver;
    CKavelApp m_app;
    CMainFrame* m_frame = nullptr;
    std::vector<CImageData*> m_original;
};

Browser& browser()
{
    static Browser b;
    return b;
}

// Arg 0: from the top, a page down; arg 9999: from the end, a page up.
void ScrollPage(benchmark::State& state)
{
    Browser& b = browser();
    const bool atTop = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.showFrom(atTop ? 0 : kRecords - 1);
        state.ResumeTiming();
        b.scrollPage(atTop);
    }
    state.counters["rows"] = b.list().GetCountPerPage();
}
BENCHMARK(ScrollPage)->Arg(0)->Arg(kRecords - 1)->Unit(benchmark::kMillisecond);

void PageRatio(benchmark::State& state)
{
    Browser& b = browser();
    using Clock = std::chrono::steady_clock;
    Clock::duration top{};
    Clock::duration end{};
    for (auto _ : state) {
        b.showFrom(0);
        auto start = Clock::now();
        b.scrollPage(true);
        top += Clock::now() - start;
        b.showFrom(kRecords - 1);
        start = Clock::now();
        b.scrollPage(false);
        end += Clock::now() - start;
    }
    state.counters["ratio"]
        = static_cast<double>(end.count()) / static_cast<double>(std::max<Clock::rep>(1, top.count()));
}
BENCHMARK(PageRatio)->Unit(benchmark::kMillisecond);

// One stable sort of the 10,000 rows by a column, from the listing's order.
void SortByColumn(benchmark::State& state)
{
    Browser& b = browser();
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b.restoreOrder();
        state.ResumeTiming();
        b.list().SortRecords(column, true);
    }
}
BENCHMARK(SortByColumn)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
