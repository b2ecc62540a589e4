#include "OpeningTestSupport.h"

#include "records/FileTypes.h"
#include "shell/ListCells.h"
#include "shell/ShellIds.h"
#include "shell/ShellMessages.h"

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
    EXPECT_FALSE(first.IsLoaderRunning());
}

std::vector<std::pair<WPARAM, LPARAM>>* g_redraws = nullptr;
WNDPROC g_listProc = nullptr;

LRESULT watchRedraws(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LVM_REDRAWITEMS && g_redraws)
        g_redraws->emplace_back(wParam, lParam);
    return ::CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

TEST_F(OpeningThreadTest, AReadRecordRedrawsTheRowThatShowsItNow)
{
    CMainFrame& frame = start();
    std::vector<std::unique_ptr<CImageData>> records;
    for (const char* name : {"a.jpg", "b.jpg", "c.tif", "d.jpg"})
        records.push_back(
            makeRecord(name, std::string(name).ends_with(".tif") ? FileType::Tiff : FileType::Jpeg));
    CImageData* b = records[1].get();
    CImageData* c = records[2].get();
    CImageData* d = records[3].get();
    frame.TakeRecords(std::move(records));
    frame.SendMessage(WM_COMMAND, ShellId::TiffBox);
    frame.m_wndList.SortRecords(0, false); // d, b, a
    driver.pump();
    std::vector<std::pair<WPARAM, LPARAM>> redraws;
    g_redraws = &redraws;
    g_listProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchRedraws)));
    // The worker's index counts in its copy; the row that shows the record now is another,
    // or none when the record is filtered out.
    struct Case {
        WPARAM index;
        CImageData* record;
        int row;
    };
    const Case cases[] = {{3, d, 0}, {1, b, 1}, {2, c, -1}};
    for (const Case& test : cases) {
        redraws.clear();
        ::PostMessageA(frame.m_wndList, WM_IMAGEDATA_READ, test.index, reinterpret_cast<LPARAM>(test.record));
        driver.pump();
        if (test.row < 0)
            EXPECT_TRUE(redraws.empty()) << test.record->GetFileName();
        else
            EXPECT_EQ(redraws, (std::vector<std::pair<WPARAM, LPARAM>>{{test.row, test.row}}))
                << test.record->GetFileName();
    }
    ::SetWindowLongPtrA(frame.m_wndList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
    g_redraws = nullptr;
}

} // namespace
