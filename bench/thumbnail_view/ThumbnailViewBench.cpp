// The thumbnail view of a folder of 10,000 pictures at 256 pixels, as a person meets it, in a
// 1280 x 1024 main window run by the program's own message loop on real time. The display is
// a stand-in for the desktop's: like it, it shows what was drawn and takes input only when the
// loop runs out of messages, so a loop kept busy shows nothing and answers no key.
//
// FirstRun (an empty thumbnail store): the folder is listed, then the view switched to 256-pixel
// thumbnails.
//   first_paint_ms      from the switch to the first picture of the window shown
//   switch_call_ms      of which the switch itself (the list's SetViewMode)
//   key_to_paint_ms     Page Down pressed every 150 ms while the workers make thumbnails: the
//   key_to_paint_max_ms   median and the longest time until the moved view was shown
//   keys                how many of those keys were pressed while the workers ran
//   all_made_s          from the switch until the workers had passed every picture
//   peak_rss_mb         the process's peak resident memory over the run, the view then paged
//                       from the first row to the last
// Reopen (every thumbnail in the store): the folder opened again while the view shows them;
// Reopen/1 as the program does it, Reopen/0 with the records' metadata reading left out, to
// tell the thumbnails' share of the time from the metadata worker's.
//   view_ms             until the rows in view show their thumbnails on the screen
//   read_before_view    store entries read by then
//   read_after_1s       store entries read one second later
//   peak_rss_mb         as above
//
// The pictures (100 of 640 x 480, made once with cjpeg, each linked to 100 names so that every
// row has a path and a thumbnail of its own) and the store live beside this program. Run it
// alone: the peaks are the process's, and each run's window is closed before the next opens.

#include "ProcessMemory.h"
#include "platform/TestDriver.h"
#include "platform/userdisplay.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/KavelListCtrl.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ThumbnailStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr int kDistinct = 100;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr char kFolderStamp[] = "640x480 x100 linked to 10000 v1";
constexpr auto kKeyEvery = std::chrono::milliseconds(150);
constexpr int kMostKeys = 40;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// One picture: shades and bands that differ from picture to picture.
void writePicture(FILE* out, int index)
{
    std::fprintf(out, "P6\n%d %d\n255\n", kPictureWidth, kPictureHeight);
    std::vector<unsigned char> row(kPictureWidth * 3);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            unsigned char* p = &row[static_cast<size_t>(3 * x)];
            p[0] = static_cast<unsigned char>((x + index * 37) & 255);
            p[1] = static_cast<unsigned char>((y * 2 + index * 11) & 255);
            p[2] = static_cast<unsigned char>(((x ^ y) / (1 + index % 7)) & 255);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
}

fs::path benchFolder()
{
    return fs::path(KAVEL_BENCH_VIEW);
}

// The folder of 10,000 pictures, made once.
fs::path pictureFolder()
{
    const fs::path folder = benchFolder() / "pictures";
    const fs::path stamp = benchFolder() / "pictures.stamp";
    std::string stamped;
    if (std::ifstream in(stamp); in)
        std::getline(in, stamped);
    if (stamped == kFolderStamp)
        return folder;
    std::fprintf(stderr, "making %d pictures in %s (once)\n", kRows, folder.c_str());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path originals = benchFolder() / "originals";
    fs::remove_all(originals);
    fs::create_directories(originals);
    for (int i = 0; i < kDistinct; ++i) {
        const fs::path original = originals / ("p" + std::to_string(i) + ".jpg");
        const std::string command = "cjpeg -quality 85 -outfile '" + original.string() + "'";
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            std::fprintf(stderr, "cjpeg could not be started\n");
            std::exit(1);
        }
        writePicture(pipe, i);
        if (pclose(pipe) != 0) {
            std::fprintf(stderr, "cjpeg failed (tools/install-deps.sh installs it)\n");
            std::exit(1);
        }
    }
    for (int i = 0; i < kRows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "row%05d.jpg", i);
        fs::create_hard_link(originals / ("p" + std::to_string(i % kDistinct) + ".jpg"), folder / name);
    }
    std::ofstream(stamp) << kFolderStamp << "\n";
    return folder;
}

// Shows what was drawn and takes input when the loop is idle, as the desktop display does;
// the benchmark watches each showing and presses keys at their times.
class IdleDisplay : public platform::user::Display {
public:
    void screenChanged(const RECT&) override { m_changed = true; }
    bool idle(uint64_t deadline) override
    {
        if (m_changed) {
            m_changed = false;
            if (onShown)
                onShown();
        }
        if (onIdle)
            onIdle();
        const uint64_t now = platform::user::currentClock().now();
        const uint64_t wait = std::min<uint64_t>(deadline > now ? deadline - now : 0, 2);
        std::unique_lock<std::mutex> hold(m_mutex);
        m_woken.wait_for(hold, std::chrono::milliseconds(wait), [this] { return m_wake; });
        m_wake = false;
        return true;
    }
    void wake() override
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_wake = true;
        }
        m_woken.notify_all();
    }

    std::function<void()> onShown;
    std::function<void()> onIdle;

private:
    bool m_changed = false;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wake = false;
};

// The program's first main window at 1280 x 1024 on the idle display and real time.
class Program {
public:
    Program()
        : m_driver(1280, 1024)
    {
        m_display = std::make_shared<IdleDisplay>();
        platform::user::setClock(std::make_shared<platform::user::SteadyClock>());
        platform::user::setDisplay(m_display);
        setenv("KAVEL_REGISTRY_FILE", (benchFolder() / "registry").c_str(), 1);
        kavel::resources::registerProgramResources();
        const char* arguments[] = {"bench_thumbnail_view"};
        m_app.SetCommandLine(1, arguments);
        m_app.InitInstance();
        frame().MoveWindow(0, 0, 1280, 1024);
        runWhile([] { return false; });
    }
    // The program ends as it does for a person, its window closed: the window's thumbnails,
    // records and worker threads go with it, so that the next run in this process starts from
    // what the program leaves, not with a second window's worth of memory.
    ~Program()
    {
        if (CMainFrame* first = m_app.m_pFirstFrame; first && ::IsWindow(first->m_hWnd)) {
            first->SendMessage(WM_CLOSE);
            runWhile([] { return false; });
        }
        m_app.ExitInstance();
    }

    CMainFrame& frame() { return *m_app.m_pFirstFrame; }
    CKavelListCtrl& list() { return frame().m_wndList; }
    IdleDisplay& display() { return *m_display; }

    // The program's loop, until `done` answers true between two messages; then until idle.
    void runWhile(const std::function<bool()>& busy)
    {
        for (;;) {
            MSG message;
            if (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageA(&message);
                continue;
            }
            if (!busy())
                return;
            ::WaitMessage();
        }
    }

    // Whether every row in view has its thumbnail in the image list.
    bool thumbnailsInView()
    {
        CKavelListCtrl& view = list();
        const int top = std::max(0, view.GetTopIndex());
        const int end = std::min(kRows, top + view.GetCountPerPage());
        for (int row = top; row < end; ++row)
            if (!view.m_thumbnailCache.count(view.GetRecordAt(row)))
                return false;
        return true;
    }

    // Pages through the view from the first row to the last, each page shown until its
    // thumbnails are in.
    void pageToTheEnd()
    {
        CKavelListCtrl& view = list();
        for (int row = 0; row < kRows; row += std::max(1, view.GetCountPerPage())) {
            view.EnsureVisible(std::min(kRows - 1, row), FALSE);
            runWhile([&] { return !thumbnailsInView(); });
        }
    }

private:
    platform::display::TestDriver m_driver;
    std::shared_ptr<IdleDisplay> m_display;
    CKavelApp m_app;
};

void openWithStore(Program& program, const fs::path& folder, const fs::path& store)
{
    setenv("XDG_CACHE_HOME", store.c_str(), 1);
    program.frame().OpenFolder(folder.c_str());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void FirstRun(benchmark::State& state)
{
    const fs::path folder = pictureFolder();
    const fs::path store = benchFolder() / "store";
    for (auto _ : state) {
        fs::remove_all(store);
        Program program;
        CKavelListCtrl& list = program.list();
        openWithStore(program, folder, store);
        program.runWhile([&] { return program.frame().m_shownRecords.size() < kRows; });
        platform::user::inputActivation(program.frame().m_hWnd);
        list.SetFocus();
        list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        program.runWhile([] { return false; });
        if (::GetFocus() != list.m_hWnd)
            state.SkipWithError("the list did not take the keyboard");
        ProcessMemory::resetPeak();

        const Clock::time_point switched = Clock::now();
        std::optional<double> firstPaint;
        program.display().onShown = [&] {
            if (!firstPaint)
                firstPaint = msSince(switched);
        };
        list.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
        const double switchCall = msSince(switched);
        program.runWhile([&] { return !firstPaint; });

        // Page Down at a steady pace while the workers run; each key's time runs from its
        // press to the first showing of the view with the focus moved.
        std::vector<double> keyTimes;
        Clock::time_point nextKey = Clock::now() + kKeyEvery;
        std::optional<Clock::time_point> pressed;
        int focusBefore = 0;
        int keys = 0;
        program.display().onIdle = [&] {
            if (pressed || keys >= kMostKeys || !list.ThumbnailsRunning() || Clock::now() < nextKey)
                return;
            pressed = nextKey; // the person pressed it then, whether or not the loop was idle
            focusBefore = list.GetFocusedItem();
            ++keys;
            platform::user::inputKey(VK_NEXT, true);
            platform::user::inputKey(VK_NEXT, false);
        };
        program.display().onShown = [&] {
            if (pressed && list.GetFocusedItem() != focusBefore) {
                keyTimes.push_back(msSince(*pressed));
                pressed.reset();
                nextKey = Clock::now() + kKeyEvery;
            }
        };
        program.runWhile([&] { return list.ThumbnailsRunning(); });
        const double allMade = msSince(switched) / 1000;
        program.display().onIdle = nullptr;
        program.display().onShown = nullptr;
        program.pageToTheEnd();

        state.counters["first_paint_ms"] = firstPaint.value_or(0);
        state.counters["switch_call_ms"] = switchCall;
        if (std::getenv("KAVEL_BENCH_KEYS"))
            for (const double t : keyTimes)
                std::fprintf(stderr, "key %.1f\n", t);
        state.counters["key_to_paint_ms"] = median(keyTimes);
        state.counters["key_to_paint_max_ms"]
            = keyTimes.empty() ? 0 : *std::max_element(keyTimes.begin(), keyTimes.end());
        state.counters["keys"] = keys;
        state.counters["all_made_s"] = allMade;
        state.counters["peak_rss_mb"] = ProcessMemory::peakResidentMegabytes();
        state.SetIterationTime(allMade);
    }
}
BENCHMARK(FirstRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void Reopen(benchmark::State& state)
{
    const fs::path folder = pictureFolder();
    const fs::path store = benchFolder() / "store";
    const fs::path stamp = benchFolder() / "store.stamp";
    if (!fs::exists(stamp)) {
        // Every picture's thumbnail into the store, once.
        fs::remove_all(store);
        Program program;
        openWithStore(program, folder, store);
        program.list().SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
        program.runWhile([&] { return program.list().ThumbnailsRunning(); });
        std::ofstream(stamp) << "kept\n";
    }
    const bool readRecords = state.range(0) != 0;
    for (auto _ : state) {
        Program program;
        if (!readRecords)
            GetShellHooks().loadRecord = [](CImageData&) {};
        program.list().SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
        program.runWhile([] { return false; });
        ProcessMemory::resetPeak();
        const uint64_t readBefore = CThumbnailStore::EntriesRead();

        const Clock::time_point opened = Clock::now();
        std::optional<double> view;
        uint64_t readAtView = 0;
        program.display().onShown = [&] {
            if (!view && program.frame().m_shownRecords.size() == kRows && program.thumbnailsInView()) {
                view = msSince(opened);
                readAtView = CThumbnailStore::EntriesRead() - readBefore;
            }
        };
        std::optional<double> firstShown;
        std::optional<double> inCache;
        program.display().onIdle = [&] {
            if (!inCache && program.frame().m_shownRecords.size() == kRows && program.thumbnailsInView())
                inCache = msSince(opened);
        };
        const auto shown = program.display().onShown;
        program.display().onShown = [&] {
            if (!firstShown)
                firstShown = msSince(opened);
            shown();
        };
        openWithStore(program, folder, store);
        const double openCall = msSince(opened);
        program.runWhile([&] { return !view; });
        program.display().onIdle = nullptr;
        if (std::getenv("KAVEL_BENCH_KEYS"))
            std::fprintf(stderr, "open call %.1f first shown %.1f in cache at idle %.1f\n", openCall,
                firstShown.value_or(-1), inCache.value_or(-1));
        program.display().onShown = nullptr;
        const Clock::time_point second = Clock::now() + std::chrono::seconds(1);
        program.runWhile([&] { return Clock::now() < second; });
        const uint64_t readAfterSecond = CThumbnailStore::EntriesRead() - readBefore;
        program.pageToTheEnd();

        GetShellHooks().loadRecord = nullptr;
        state.counters["view_ms"] = view.value_or(0);
        state.counters["read_before_view"] = static_cast<double>(readAtView);
        state.counters["read_after_1s"] = static_cast<double>(readAfterSecond);
        state.counters["peak_rss_mb"] = ProcessMemory::peakResidentMegabytes();
        state.SetIterationTime(view.value_or(0) / 1000);
    }
}
BENCHMARK(Reopen)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
