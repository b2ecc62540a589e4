#include "OpeningTestSupport.h"

#include "records/FileTypes.h"

namespace {

using namespace shelltest;

// The search and the preview bar read records that the metadata worker is still filling.
class SearchThreadTest : public OpeningTest {
protected:
    void findAny(CMainFrame& frame, const std::string& text)
    {
        driver.display().answerModal(IDD_FIND_ANY, "", [text](HWND dialog) {
            ::SetDlgItemTextA(dialog, IDC_FIND_ANY_TEXT, text.c_str());
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        frame.SendMessage(WM_COMMAND, ID_EDIT_FIND_ANY);
    }
};

TEST_F(SearchThreadTest, SearchesAndPreviewsDuringARunReadEachRecordBetweenLoads)
{
    testsupport::TempDir folder;
    constexpr int kFiles = 30;
    makeJpeg(folder.path() / "p0.jpg", 16, 12);
    writeFields(folder.path() / "p0.jpg", {{FieldCode::Parish, "Sandberg"}, {FieldCode::Library, "Arkivet"}});
    for (int i = 1; i < kFiles; ++i)
        fs::copy_file(folder.path() / "p0.jpg", folder.path() / ("p" + std::to_string(i) + ".jpg"));
    CMainFrame& frame = start();
    // Real loads, let through a few at a time, so that every round finds the run under way
    // however fast the readers are.
    gate.shut();
    const std::atomic<bool>* stopping = &frame.MetadataWorker().StopFlag();
    GetShellHooks().loadRecord = [this, stopping](CImageData& record) {
        gate.pass(stopping);
        record.Load();
    };
    frame.OpenFolder(folder.path().c_str());
    ASSERT_TRUE(frame.IsMetadataWorkerRunning());
    for (int round = 0; round < 6; ++round) {
        gate.allow(4);
        findAny(frame, "sandberg");
        EXPECT_LE(frame.m_searchResults.size(), size_t(kFiles));
        for (const auto& record : frame.m_allRecords)
            frame.m_wndPreviewBar.ShowImageData(record.get());
        frame.m_wndPreviewBar.Clear();
        driver.pump();
    }
    EXPECT_TRUE(frame.IsMetadataWorkerRunning());
    gate.open();
    ASSERT_TRUE(waitForWorker(frame));
    findAny(frame, "sandberg");
    EXPECT_EQ(frame.m_searchResults.size(), size_t(kFiles));
    EXPECT_EQ(frame.m_wndList.GetItemCount(), kFiles);
}

} // namespace
