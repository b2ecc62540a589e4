#pragma once

// What the tests of opening share: picture files made by the usual tools, the folder chooser
// and file dialog answered by the script, and a wait for the metadata worker.

#include "WorkerGate.h"
#include "shelltest/ShellTestSupport.h"

#include "records/FieldCodes.h"
#include "resources/ResourceIds.h"
#include "resources/StringResources.h"
#include "testsupport/Files.h"
#include "testsupport/Tools.h"

#include "platform/commondialogs.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace shelltest {

namespace fs = std::filesystem;

// A JPEG of the given size made by cjpeg from a flat picture.
inline void makeJpeg(const fs::path& path, int width, int height)
{
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ppm.append(static_cast<size_t>(width * height * 3), '\x60');
    const fs::path source = path.string() + ".ppm";
    testsupport::writeText(source, ppm);
    testsupport::runTool({"cjpeg", "-outfile", path.string(), source.string()});
    fs::remove(source);
}

// Writes archive texts into a file's record.
inline void writeFields(const fs::path& path, const std::map<uint32_t, std::string>& fields)
{
    auto record = CMainFrame::MakeImageData(path.c_str());
    ASSERT_TRUE(record);
    record->Load();
    for (const auto& [code, text] : fields)
        ASSERT_EQ(record->SetField(code, text), HandlerResult::Success);
    ASSERT_EQ(record->Save(), HandlerResult::Success);
}

// The records a fake load was given, by path, from any thread.
class LoadLog {
public:
    void add(const CImageData& record)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_paths.push_back(record.GetPath());
    }
    std::vector<std::string> paths() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_paths;
    }
    void clear()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_paths.clear();
    }
    size_t countUnder(const std::string& folder) const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return static_cast<size_t>(std::count_if(m_paths.begin(), m_paths.end(),
            [&](const std::string& path) { return path.rfind(folder + "/", 0) == 0; }));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

// Counts the threads other than the test's own that ran a fake load and have not ended yet.
inline std::atomic<int>& liveLoadThreads()
{
    static std::atomic<int> count = 0;
    return count;
}

// Marks the thread it lives on as a live loading thread until the thread ends.
struct LoadThreadMark {
    bool counted = false;
    void note()
    {
        if (!counted) {
            counted = true;
            ++liveLoadThreads();
        }
    }
    ~LoadThreadMark()
    {
        if (counted)
            --liveLoadThreads();
    }
};

class OpeningTest : public ShellTest {
protected:
    void TearDown() override
    {
        // A worker still held would keep its window from closing.
        gate.open();
        ShellTest::TearDown();
        EXPECT_FALSE(gate.timedOut()) << "a load was held and never let through";
    }

    // Loads go to the log and leave the record read at once.
    void fakeLoads()
    {
        GetShellHooks().loadRecord = [this](CImageData& record) {
            loads.add(record);
            record.m_openResult = HandlerResult::Success;
        };
    }

    // Loads go to the log and then wait at the gate, shut now, until the test lets them
    // through or the window asks its worker to stop.
    void gatedLoads(CMainFrame& frame)
    {
        gate.shut();
        const std::atomic<bool>* stopping = &frame.MetadataWorker().StopFlag();
        const std::thread::id testThread = std::this_thread::get_id();
        GetShellHooks().loadRecord = [this, stopping, testThread](CImageData& record) {
            if (std::this_thread::get_id() != testThread) {
                thread_local LoadThreadMark mark;
                mark.note();
            }
            loads.add(record);
            gate.pass(stopping);
            record.m_openResult = HandlerResult::Success;
        };
    }

    // Pumps the window system until the window's worker has ended and its last word is in.
    bool waitForWorker(CMainFrame& frame)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (frame.IsMetadataWorkerRunning()) {
            driver.pump();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The worker's last word may still be on its way: once the window has it, it has taken
        // the last records read too.
        const std::string working = LoadStringResourceStd(IDS_EXTRACTING);
        while (status(frame) == working) {
            driver.pump();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frame.MetadataWorker().Stop();
        driver.pump();
        return true;
    }

    // The next folder chooser selects `path` and is confirmed.
    void chooseFolder(const std::string& path)
    {
        driver.display().answerModal(0, "Browse for Folder", [this, path](HWND dialog) {
            ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
            driver.click(::GetDlgItem(dialog, IDOK), POINT{5, 5});
        });
    }

    void command(CMainFrame& frame, UINT id)
    {
        frame.SendMessage(WM_COMMAND, id);
        driver.pump();
    }

    std::string status(CMainFrame& frame) { return std::string(frame.m_wndStatusBar.GetPaneText(0)); }

    std::vector<std::string> labels(CMainFrame& frame)
    {
        return {windowText(*frame.m_pFoldersButton), windowText(*frame.m_pTiffButton),
            windowText(*frame.m_pJpegButton), windowText(*frame.m_pPdfButton)};
    }

    LoadLog loads;
    WorkerGate gate;
};

} // namespace shelltest
