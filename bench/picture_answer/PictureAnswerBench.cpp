// How soon the program answers when the user picks a picture that is slow or hostile to decode:
// the time to the first answer, not to the picture. The files, made here at run time in
// /tmp/kavel_bench_picture_answer:
//
//   normal        a 640 x 480 JPEG
//   large_scan    a progressive 9000 x 9000 JPEG (81 megapixels, under a megabyte): seconds
//                 to decode at any scale
//   many_scans    a progressive 10000 x 10000 JPEG of 999 scans, the shape that once took
//                 37 s (refused, or decoded within its budget)
//   empty_frames  a GIF of 10000 x 10000 frames without data, named as a JPEG
//
// SelectionToMenu: in preview mode the bar is given the file's record (what the list's timer
// does once the focus settles), then Alt+F is pressed: first_answer_ms runs from the record
// given to the File menu's loop starting.
// EnterToRecordWindow: the record window opened on the file (what Enter in the list does):
// first_answer_ms runs to the window shown; close_ms is how long closing it takes while its
// picture is still being made (the decode sees its stop flag, and the window waits for it);
// picture_ms, from a second opening, is the time to the picture itself (or to its refusal).
// Headless: the program's windows on the test display, the worker threads real.

#include "editor/ImageProperty.h"
#include "editor/RecordPicture.h"
#include "editor/RecordWindows.h"
#include "platform/TestDriver.h"
#include "records/ImageData.h"
#include "resources/ProgramResources.h"
#include "shell/KavelApp.h"
#include "shell/KavelListCtrl.h"
#include "shell/MainFrame.h"
#include "shell/PreviewBar.h"
#include "testsupport/HostilePictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kFolder = "/tmp/kavel_bench_picture_answer";
const char* const kNames[] = {"normal.jpg", "large_scan.jpg", "many_scans.jpg", "empty_frames.jpg"};

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A vertical gradient as a PPM, compressed by cjpeg.
void makeJpeg(const fs::path& path, int side, bool progressive)
{
    const fs::path ppm = kFolder / ".source.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << side << " " << side << "\n255\n";
        std::string row(static_cast<size_t>(side) * 3, '\0');
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                row[static_cast<size_t>(x) * 3] = static_cast<char>(y * 255 / side);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(y * 215 / side);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(128 - y * 128 / side);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    const std::string make = std::string("cjpeg ") + (progressive ? "-progressive " : "")
        + "-quality 90 -outfile '" + path.string() + "' '" + ppm.string() + "'";
    if (std::system(make.c_str()) != 0)
        throw std::runtime_error("cjpeg is needed");
    fs::remove(ppm);
}

std::vector<fs::path> makeFiles()
{
    std::vector<fs::path> files;
    for (const char* name : kNames)
        files.push_back(kFolder / name);
    const fs::path done = kFolder / ".made";
    if (fs::exists(done))
        return files;
    fs::remove_all(kFolder);
    fs::create_directories(kFolder);
    makeJpeg(files[0], 640, false);
    makeJpeg(files[1], 9000, true);
    writeBytes(files[2], hostilepictures::ManyScanJpeg(10000, 10000, 3, 998));
    writeBytes(files[3], hostilepictures::EmptyFramesGif(10000, 10000, 2001));
    std::ofstream(done) << "made";
    return files;
}

struct Setting {
    Setting()
    {
        setenv("KAVEL_REGISTRY_FILE", "/tmp/kavel_bench_picture_answer_registry", 1);
        kavel::resources::registerProgramResources();
    }
};

// The program with one main window listing the files, their records read.
class Program {
public:
    Program()
        : m_driver(1600, 1000)
    {
        RegisterRecordEditor();
        const char* arguments[] = {"bench_picture_answer"};
        m_app.SetCommandLine(1, arguments);
        m_app.InitInstance();
        frame = m_app.m_pFirstFrame;
        std::vector<std::unique_ptr<CImageData>> made;
        for (const fs::path& file : makeFiles()) {
            made.push_back(CMainFrame::MakeImageData(file.c_str()));
            made.back()->Load();
            records.push_back(made.back().get());
        }
        frame->TakeRecords(std::move(made));
        frame->m_wndList.SetViewMode(7); // preview
        m_driver.pump();
    }

    platform::display::TestDriver& driver() { return m_driver; }

    // Dispatches until `done`, for at most a minute.
    void pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (Clock::now() > deadline)
                throw std::runtime_error("waited a minute");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            m_driver.pump();
        }
    }

    CMainFrame* frame = nullptr;
    std::vector<CImageData*> records;

private:
    Setting m_setting;
    platform::display::TestDriver m_driver;
    CKavelApp m_app;
};

Program& program()
{
    static Program made;
    return made;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SelectionToMenu(benchmark::State& state)
{
    Program& p = program();
    CPreviewBar& bar = p.frame->m_wndPreviewBar;
    CImageData& record = *p.records[static_cast<size_t>(state.range(0))];
    double total = 0;
    for (auto _ : state) {
        // From an empty bar (as after another folder), so that every file is shown afresh.
        bar.Clear();
        p.driver().wait(50);
        Clock::time_point opened{};
        p.driver().display().answerModal(0, "", [&](HWND) {
            opened = Clock::now();
            p.driver().key(VK_ESCAPE);
        });
        const auto start = Clock::now();
        bar.ShowImageData(&record);
        p.driver().key('F', platform::display::Alt);
        p.pumpUntil([&] { return opened != Clock::time_point{}; });
        const double ms = std::chrono::duration<double, std::milli>(opened - start).count();
        state.SetIterationTime(ms / 1000);
        total += ms;
    }
    state.counters["first_answer_ms"] = total / static_cast<double>(state.iterations());
    bar.Clear(); // stops the last decode
}
BENCHMARK(SelectionToMenu)
    ->DenseRange(0, 3)
    ->ArgName("file")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void EnterToRecordWindow(benchmark::State& state)
{
    Program& p = program();
    CImageData& record = *p.records[static_cast<size_t>(state.range(0))];
    double answer = 0;
    double close = 0;
    double picture = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        OpenRecordWindow(*p.frame, record);
        p.driver().pump();
        CImageProperty* window = FindRecordWindow(record.m_path);
        if (!window || !window->IsWindowVisible())
            throw std::runtime_error("no record window over " + record.m_path);
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000);
        answer += ms;
        // Closed at once, while its picture is still being made.
        start = Clock::now();
        window->SendMessage(WM_COMMAND, IDCANCEL);
        close += msSince(start);
        p.driver().pump();

        state.PauseTiming();
        start = Clock::now();
        OpenRecordWindow(*p.frame, record);
        window = FindRecordWindow(record.m_path);
        if (!window)
            throw std::runtime_error("no record window over " + record.m_path);
        const CRecordPicture& shown = window->m_sheet.m_picture;
        p.pumpUntil([&] { return !shown.IsDecoding() && shown.GetState() != CRecordPicture::State::Coming; });
        picture += msSince(start);
        window->SendMessage(WM_COMMAND, IDCANCEL);
        p.driver().pump();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["first_answer_ms"] = answer / n;
    state.counters["close_ms"] = close / n;
    state.counters["picture_ms"] = picture / n;
}
BENCHMARK(EnterToRecordWindow)
    ->DenseRange(0, 3)
    ->ArgName("file")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
