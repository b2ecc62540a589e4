#include "OpeningTestSupport.h"

#include "records/FileTypes.h"
#include "shell/ListCells.h"
#include "shell/ShellIds.h"
#include "shell/ShellMessages.h"

#include <set>

namespace {

using namespace shelltest;

class OpeningThreadTest : public OpeningTest {
protected:
    // A folder of `count` JPEG files with texts, half of them in a sub-folder.
    void makeFolder(const fs::path& folder, int count)
    {
        fs::create_directories(folder / "sub");
        const fs::path first = folder / "p0.jpg";
        makeJpeg(first, 16, 12);
        writeFields(first, {{FieldCode::Origin, "Ö-by"}, {FieldCode::Parish, "Sandberg"}});
        for (int i = 1; i < count; ++i)
            fs::copy_file(first, (i % 2 ? folder / "sub" : folder) / ("p" + std::to_string(i) + ".jpg"));
    }

    // The window's worker started over `records` as an opening starts it.
    void startWorker(CMainFrame& frame, const std::vector<CImageData*>& records, unsigned threads)
    {
        const HWND list = frame.m_wndList.m_hWnd;
        frame.MetadataWorker().Start(
            records, frame.m_hWnd, [list] { ::PostMessageA(list, WM_IMAGEDATA_READ, 0, 0); }, threads);
    }

    // Pumps the window system on real time, as the worker's notices come on it.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + WorkerGate::kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void pumpFor(std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        pumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
    }

    // Everything the list would ask of every row.
    void readEveryCell(CMainFrame& frame)
    {
        for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row)
            for (int column = 0; column < kListColumnCount; ++column)
                cellText(frame, row, column);
    }
};

TEST_F(OpeningThreadTest, OpenSortFilterReopenAndCloseDuringARun)
{
    CMainFrame& first = start();
    testsupport::TempDir a;
    testsupport::TempDir b;
    makeFolder(a.path(), 40);
    makeFolder(b.path(), 20);
    // Real loads, slowed so that the run lasts while the window works.
    GetShellHooks().loadRecord = [](CImageData& record) {
        record.Load();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    first.OpenFolder(b.path().c_str());
    ASSERT_TRUE(waitForWorker(first));
    EXPECT_EQ(cellText(first, 1, static_cast<int>(ListColumn::Origin)), "Ö-by");

    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    driver.pump();
    auto* second = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(second, nullptr);
    second->OpenFolder(a.path().c_str());
    for (int round = 0; round < 4; ++round) {
        readEveryCell(*second);
        second->m_wndList.SortRecords(static_cast<int>(ListColumn::Origin), round % 2 == 0);
        second->m_wndList.SortRecords(static_cast<int>(ListColumn::Dimensions), true);
        second->SendMessage(WM_COMMAND, ShellId::FoldersBox);
        second->UpdateCountLabels();
        driver.pump();
    }
    // The second entry of the recent list is b; it replaces a's records during the run.
    second->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(second->m_allRecords.size(), 21u);
    readEveryCell(*second);
    second->m_wndList.SortRecords(0, false);
    const HWND window = second->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    driver.pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(first.IsMetadataWorkerRunning());
}

// A fixture tree read by the worker's threads while the window sorts and filters its rows: at
// the end the list shows what one reader, one file after the other, would have left, cell for
// cell.
TEST_F(OpeningThreadTest, SeveralReadersLeaveTheListAsOneReaderWould)
{
    CMainFrame& frame = start();
    testsupport::TempDir tree;
    struct Row {
        std::string name;
        std::string dimensions;
        std::string origin;
        std::string parish;
    };
    std::vector<Row> expected;
    const fs::path model = tree.path() / ".model.jpg";
    makeJpeg(model, 16, 12);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
        const fs::path folder = tree.path() / (i % 3 == 0 ? "" : i % 3 == 1 ? "a" : "b/c");
        fs::create_directories(folder);
        fs::copy_file(model, folder / name);
        const std::string origin = "Ort " + std::to_string(i);
        const std::string parish = i % 4 == 0 ? "" : "Socken " + std::to_string(i % 4);
        std::map<uint32_t, std::string> fields{{FieldCode::Origin, origin}};
        if (!parish.empty())
            fields[FieldCode::Parish] = parish;
        writeFields(folder / name, fields);
        expected.push_back(Row{name, "16 x 12", origin, parish});
    }
    testsupport::writeText(tree.path() / "a" / "broken.jpg", "\xff\xd8 not a picture");
    expected.push_back(Row{"broken.jpg", "(None)", "", ""});
    for (const char* folder : {"a", "b", "c"})
        expected.push_back(Row{folder, "(None)", "", ""});
    std::sort(expected.begin(), expected.end(), [](const Row& x, const Row& y) { return x.name < y.name; });

    std::mutex mutex;
    std::set<std::thread::id> readers;
    GetShellHooks().loadRecord = [&](CImageData& record) {
        {
            std::lock_guard<std::mutex> hold(mutex);
            readers.insert(std::this_thread::get_id());
        }
        record.Load();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    frame.OpenFolder(tree.path().c_str());
    for (int round = 0; frame.IsMetadataWorkerRunning() && round < 6; ++round) {
        frame.m_wndList.SortRecords(static_cast<int>(ListColumn::Origin), round % 2 == 0);
        frame.SendMessage(WM_COMMAND, ShellId::JpegBox);
        readEveryCell(frame);
        pumpFor(CMetadataWorker::kNoticeEvery);
    }
    if (frame.m_pJpegButton->GetCheck() != BST_CHECKED)
        frame.SendMessage(WM_COMMAND, ShellId::JpegBox);
    ASSERT_TRUE(waitForWorker(frame));
    EXPECT_GE(readers.size(), std::min(2u, CMetadataWorker::ThreadCount())) << "read on several threads";

    frame.m_wndList.SortRecords(static_cast<int>(ListColumn::FileName), true);
    ASSERT_EQ(frame.m_wndList.GetItemCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
        const Row& want = expected[static_cast<size_t>(row)];
        EXPECT_EQ(cellText(frame, row, static_cast<int>(ListColumn::FileName)), want.name) << row;
        EXPECT_EQ(cellText(frame, row, static_cast<int>(ListColumn::Dimensions)), want.dimensions)
            << want.name;
        EXPECT_EQ(cellText(frame, row, static_cast<int>(ListColumn::Origin)), want.origin) << want.name;
        EXPECT_EQ(cellText(frame, row, static_cast<int>(ListColumn::Parish)), want.parish) << want.name;
    }
    // Every cell of every row as the record, read alone on this thread, shows it.
    for (int row = 0; row < frame.m_wndList.GetItemCount(); ++row) {
        const CImageData* shown = frame.m_wndList.GetRecordAt(row);
        ASSERT_NE(shown, nullptr) << row;
        const auto alone = CMainFrame::MakeImageData(shown->m_path.c_str());
        alone->Load();
        for (int column = 0; column < kListColumnCount; ++column)
            EXPECT_EQ(cellText(frame, row, column), GetListCellText(*alone, column))
                << shown->m_path << " column " << column;
    }
}

std::vector<std::pair<WPARAM, LPARAM>>* g_redraws = nullptr;
int g_paints = 0;
WNDPROC g_listProc = nullptr;

LRESULT watchRedraws(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_REDRAWITEMS && g_redraws)
        g_redraws->emplace_back(wParam, lParam);
    if (message == WM_PAINT)
        ++g_paints;
    return ::CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

TEST_F(OpeningThreadTest, AReadRecordRedrawsTheRowThatShowsItNow)
{
    CMainFrame& frame = start();
    std::vector<std::unique_ptr<CImageData>> made;
    for (const char* name : {"a.jpg", "b.jpg", "c.tif", "d.jpg"})
        made.push_back(
            makeRecord(name, std::string(name).ends_with(".tif") ? FileType::Tiff : FileType::Jpeg));
    const std::vector<CImageData*> records{made[0].get(), made[1].get(), made[2].get(), made[3].get()};
    frame.TakeRecords(std::move(made));
    // The worker reads in the order of the opening; the rows are filtered and sorted since.
    gatedLoads(frame);
    startWorker(frame, records, 1);
    frame.SendMessage(WM_COMMAND, ShellId::TiffBox);
    frame.m_wndList.SortRecords(0, false); // d, b, a
    driver.pump();
    // The first record under way, the list names its rows in view as each notice makes it.
    ASSERT_TRUE(gate.waitUntilHeld());
    frame.m_wndList.TakeReadRecords();
    std::vector<std::pair<WPARAM, LPARAM>> redraws;
    g_redraws = &redraws;
    g_listProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchRedraws)));
    // The record serves as the key: the row that shows it now is another than its place in the
    // worker's copy, or none when the record is filtered out. The rows in view named, they are
    // read next, in their order; the record no row shows comes last.
    struct Case {
        const char* name;
        int row;
    };
    const Case cases[] = {{"a.jpg", 2}, {"d.jpg", 0}, {"b.jpg", 1}, {"c.tif", -1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& test = cases[i];
        redraws.clear();
        gate.allow(1);
        ASSERT_TRUE(gate.waitUntilPassed(i + 1)) << test.name;
        EXPECT_EQ(loads.paths().at(i), "/archive/" + std::string(test.name));
        if (test.row < 0) {
            pumpFor(3 * CMetadataWorker::kNoticeEvery);
            EXPECT_TRUE(redraws.empty()) << test.name;
        } else {
            ASSERT_TRUE(pumpUntil([&] { return !redraws.empty(); })) << test.name;
            EXPECT_EQ(redraws, (std::vector<std::pair<WPARAM, LPARAM>>{{test.row, test.row}})) << test.name;
        }
    }
    ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
    g_redraws = nullptr;
    frame.MetadataWorker().Stop();
}

// A whole run read at once: the rows in view are redrawn once or twice (the first notice comes
// at once, the rest a frame later), and rows out of sight not at all.
TEST_F(OpeningThreadTest, TheNoticesOfAFrameRepaintTheRowsInViewOnce)
{
    CMainFrame& frame = start();
    std::vector<std::unique_ptr<CImageData>> made;
    for (int i = 0; i < 300; ++i)
        made.push_back(makeRecord("r" + std::to_string(1000 + i) + ".jpg", FileType::Jpeg));
    std::vector<CImageData*> records;
    for (const auto& record : made)
        records.push_back(record.get());
    frame.TakeRecords(std::move(made));
    driver.wait(100);
    const int top = frame.m_wndList.GetTopIndex();
    const int perPage = frame.m_wndList.GetCountPerPage();
    ASSERT_LT(top + perPage + 1, 200) << "the window shows fewer rows than the test reads out of sight";
    std::vector<std::pair<WPARAM, LPARAM>> redraws;
    g_redraws = &redraws;
    g_listProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchRedraws)));
    struct Case {
        const char* what;
        int first; // the records read, in the order of the rows
        int end;
        bool inView;
    };
    const Case cases[] = {{"every row", 0, 300, true}, {"rows out of sight", 200, 300, false}};
    for (const Case& test : cases) {
        for (CImageData* record : records)
            record->m_openResult = std::nullopt;
        const std::vector<CImageData*> read(records.begin() + test.first, records.begin() + test.end);
        gatedLoads(frame);
        startWorker(frame, read, 2);
        // Held until every load is in, so that the whole run is read within one frame.
        ASSERT_TRUE(gate.waitUntilHeld(2)) << test.what;
        redraws.clear();
        g_paints = 0;
        gate.open();
        ASSERT_TRUE(pumpUntil([&] { return !frame.IsMetadataWorkerRunning(); })) << test.what;
        pumpFor(3 * CMetadataWorker::kNoticeEvery);
        if (!test.inView) {
            EXPECT_TRUE(redraws.empty()) << test.what;
            EXPECT_EQ(g_paints, 0) << test.what;
            continue;
        }
        EXPECT_GE(g_paints, 1) << test.what;
        EXPECT_LE(g_paints, 2) << test.what;
        std::set<int> redrawn;
        for (const auto& [first, last] : redraws) {
            EXPECT_GE(static_cast<int>(first), top) << test.what;
            EXPECT_LE(static_cast<int>(last), top + perPage) << test.what;
            for (auto row = static_cast<int>(first); row <= static_cast<int>(last); ++row)
                redrawn.insert(row);
        }
        for (int row = top; row < top + perPage; ++row)
            EXPECT_TRUE(redrawn.count(row)) << test.what << ": row " << row;
    }
    ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
    g_redraws = nullptr;
    frame.MetadataWorker().Stop();
}

} // namespace
