#include "WorkerGate.h"
#include "shelltest/ShellTestSupport.h"

#include "imaging/PictureType.h"
#include "records/FileTypes.h"
#include "shell/ShellIds.h"
#include "shell/ThumbnailMaking.h"
#include "shell/ThumbnailStore.h"
#include "shell/ThumbnailWorker.h"
#include "testsupport/Files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

class ThumbnailThreadTest : public ShellTest {
protected:
    void TearDown() override
    {
        // A worker still held would keep its list from closing.
        gate.open();
        ShellTest::TearDown();
        EXPECT_FALSE(gate.timedOut()) << "a thumbnail was held and never let through";
    }

    // Thumbnails are made as usual, each after it passed the gate, which is shut now and lets
    // `first` of them through.
    void gateThumbnails(size_t first)
    {
        gate.shut();
        gate.allow(first);
        GetShellHooks().makeThumbnail = [this](CPicture& thumbnail, const char* path, int width, int height,
                                            const std::atomic<bool>& stopping) {
            gate.pass(&stopping);
            MakeThumbnail(thumbnail, path, width, height);
        };
    }

    // A picture file of the size in the format: the left half red, the right half blue.
    std::string writePicture(const std::string& name, DWORD width, DWORD height, CPictureType type)
    {
        CPicture picture;
        EXPECT_NE(picture.Create(width, height, 24, FormatCode(type)), nullptr);
        for (DWORD y = 0; y < height; ++y)
            for (DWORD x = 0; x < width; ++x)
                picture.SetPixelColor(static_cast<LONG>(x), static_cast<LONG>(y),
                    x < width / 2 ? RGB(200, 30, 30) : RGB(30, 30, 200));
        const std::string path = (files.path() / name).string();
        EXPECT_TRUE(picture.Save(path.c_str(), FormatCode(type)));
        return path;
    }

    std::unique_ptr<CImageData> record(const std::string& path, int32_t type)
    {
        return std::make_unique<CImageData>(
            path, std::filesystem::path(path).filename().string(), type, nullptr, nullptr);
    }

    // Pumps until the list's worker has ended and its last pictures are in.
    bool waitForThumbnails(CKavelListCtrl& list)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (list.ThumbnailsRunning()) {
            driver.pump();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        driver.pump();
        return true;
    }

    static int imageCount(CKavelListCtrl& list) { return ::ImageList_GetImageCount(list.m_imageList); }
    static std::pair<int, int> imageSize(CKavelListCtrl& list)
    {
        int width = 0, height = 0;
        ::ImageList_GetIconSize(list.m_imageList, &width, &height);
        return {width, height};
    }

    testsupport::TempDir files;
    WorkerGate gate;
};

TEST_F(ThumbnailThreadTest, ThumbnailModeMakesThePicturesAndKeepsPlaceholdersForTheRest)
{
    std::vector<std::unique_ptr<CImageData>> records;
    records.push_back(record((files.path() / "Sub").string(), FileType::Folder));
    records.push_back(record(writePicture("letter.pdf", 8, 8, CPictureType::Bmp), FileType::Pdf));
    records.push_back(record(writePicture("a.jpg", 300, 200, CPictureType::Jpg), FileType::Jpeg));
    records.push_back(record(writePicture("b.tif", 90, 120, CPictureType::Tif), FileType::Tiff));
    const std::string damaged = (files.path() / "damaged.jpg").string();
    std::ofstream(damaged, std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture";
    records.push_back(record(damaged, FileType::Jpeg));
    std::vector<const CImageData*> row;
    for (const auto& r : records)
        row.push_back(r.get());
    CMainFrame& frame = start();
    frame.TakeRecords(std::move(records));
    CKavelListCtrl& list = frame.m_wndList;

    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails128));
    ASSERT_TRUE(waitForThumbnails(list));

    EXPECT_EQ(imageSize(list), std::make_pair(128, 128));
    EXPECT_EQ(list.m_nFolderImage, 0);
    EXPECT_EQ(list.m_nFileImage, 1);
    EXPECT_EQ(imageCount(list), 4);
    EXPECT_EQ(list.m_thumbnailCache.size(), 2u);
    EXPECT_EQ(list.GetImageIndex(row[0]), 0);
    EXPECT_EQ(list.GetImageIndex(row[1]), 1) << "a PDF never gets a thumbnail";
    EXPECT_GE(list.GetImageIndex(row[2]), 2);
    EXPECT_GE(list.GetImageIndex(row[3]), 2);
    EXPECT_NE(list.GetImageIndex(row[2]), list.GetImageIndex(row[3]));
    EXPECT_EQ(list.GetImageIndex(row[4]), 1) << "a damaged JPEG keeps the file placeholder";

    // Another size makes everything again, placeholders included.
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails32));
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_EQ(imageSize(list), std::make_pair(32, 32));
    EXPECT_EQ(imageCount(list), 4);
    EXPECT_EQ(list.m_thumbnailCache.size(), 2u);
}

// Switches while the worker runs: no picture of an earlier run may reach the new image list,
// and no picture may reach a list whose records are gone.
TEST_F(ThumbnailThreadTest, SwitchingSizesOrFoldersMidRunLetsNoStalePictureIn)
{
    const std::string picture = writePicture("p.jpg", 800, 600, CPictureType::Jpg);
    constexpr int kRows = 24;
    auto makeRecords = [&] {
        std::vector<std::unique_ptr<CImageData>> records;
        for (int i = 0; i < kRows; ++i)
            records.push_back(record(picture, FileType::Jpeg));
        return records;
    };
    CMainFrame& frame = start();
    frame.TakeRecords(makeRecords());
    CKavelListCtrl& list = frame.m_wndList;

    // Each run makes three pictures, which wait unposted, and is held in its fourth.
    gateThumbnails(3);
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
    ASSERT_TRUE(gate.waitUntilHeld());
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails32));
    driver.pump();
    gate.allow(3);
    ASSERT_TRUE(gate.waitUntilHeld());
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
    gate.open();
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_EQ(imageSize(list), std::make_pair(256, 256));
    EXPECT_EQ(imageCount(list), 2 + kRows) << "each row once, none from the earlier runs";
    EXPECT_EQ(list.m_thumbnailCache.size(), size_t(kRows));

    // The records go while a run is under way: the worker is stopped first, and what it made
    // for them never arrives.
    gateThumbnails(3);
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails48));
    ASSERT_TRUE(gate.waitUntilHeld());
    frame.ClearRecords();
    EXPECT_FALSE(list.ThumbnailsRunning());
    gate.open();
    frame.TakeRecords(makeRecords());
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_TRUE(list.m_thumbnailCache.empty());
    EXPECT_EQ(imageSize(list), std::make_pair(48, 48));
}

TEST_F(ThumbnailThreadTest, AFolderOpenedInAThumbnailViewGetsItsPictures)
{
    writePicture("a.jpg", 300, 200, CPictureType::Jpg);
    writePicture("b.tif", 90, 120, CPictureType::Tif);
    CMainFrame& frame = start();
    CKavelListCtrl& list = frame.m_wndList;
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails96));
    frame.OpenFolder(files.path().string().c_str());
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_EQ(list.m_thumbnailCache.size(), 2u);

    // In the list view an opening makes none.
    list.SetViewMode(static_cast<int>(ViewMode::List));
    frame.OpenFolder(files.path().string().c_str());
    EXPECT_FALSE(list.ThumbnailsRunning());
    EXPECT_TRUE(list.m_thumbnailCache.empty());
}

} // namespace

namespace {

class ThumbnailRunThreadTest : public ThumbnailThreadTest {
protected:
    // `count` pictures of their own colours, every third in a sub-folder.
    std::vector<std::string> makeFolder(const fs::path& folder, int count)
    {
        fs::create_directories(folder / "sub");
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            CPicture picture;
            EXPECT_NE(picture.Create(240, 160, 24, FormatCode(CPictureType::Jpg)), nullptr);
            picture.Clear(static_cast<BYTE>(i * 5));
            const fs::path path = (i % 3 ? folder : folder / "sub") / ("p" + std::to_string(i) + ".jpg");
            EXPECT_TRUE(picture.Save(path.c_str(), FormatCode(CPictureType::Jpg)));
            paths.push_back(path.string());
        }
        return paths;
    }
    static size_t pictureRows(CKavelListCtrl& list)
    {
        size_t rows = 0;
        for (const CImageData* record : *list.m_pRecords)
            rows += record->m_type == FileType::Jpeg;
        return rows;
    }
};

// Several thumbnail makers at once, while the window sorts, filters, replaces its records and
// closes, and another opens the same folder: at the end each list holds each of its pictures
// once, and nothing else.
TEST_F(ThumbnailRunThreadTest, SeveralMakersThroughSortFilterCloseAndReopen)
{
    testsupport::TempDir a;
    testsupport::TempDir b;
    makeFolder(a.path(), 40);
    makeFolder(b.path(), 16);
    CMainFrame& first = start();
    first.m_wndList.SetViewMode(static_cast<int>(ViewMode::Thumbnails128));
    first.OpenFolder(b.path().c_str());
    ASSERT_TRUE(waitForThumbnails(first.m_wndList));

    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    driver.pump();
    auto* second = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(second, nullptr);
    CKavelListCtrl& list = second->m_wndList;
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails128));
    second->OpenFolder(a.path().c_str());
    for (int round = 0; round < 4; ++round) {
        list.SortRecords(0, round % 2 == 0);
        second->SendMessage(WM_COMMAND, ShellId::FoldersBox);
        driver.pump();
    }
    second->OpenFolder(b.path().c_str());
    list.SortRecords(0, false);
    driver.pump();
    first.OpenFolder(a.path().c_str());
    const HWND window = second->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    driver.pump();
    EXPECT_FALSE(::IsWindow(window));

    ASSERT_TRUE(waitForThumbnails(first.m_wndList));
    const size_t pictures = pictureRows(first.m_wndList);
    EXPECT_GT(pictures, 0u);
    EXPECT_EQ(first.m_wndList.m_thumbnailCache.size(), pictures);
    EXPECT_EQ(imageCount(first.m_wndList), static_cast<int>(2 + pictures));
}

// As above, with several makers held inside their pictures at each step: the window sorts,
// filters and opens its folder again, and another window closes, while its makers are mid-
// picture; the held ones end through the stop flag the decoders watch. At the end the list
// holds each of its pictures once.
TEST_F(ThumbnailRunThreadTest, MakersHeldMidPictureThroughSortFilterCloseAndReopen)
{
    testsupport::TempDir a;
    testsupport::TempDir b;
    makeFolder(a.path(), 40);
    makeFolder(b.path(), 16);
    const size_t several = std::min<size_t>(4, CThumbnailWorker::ThreadCount());
    gate.shut();
    GetShellHooks().makeThumbnail = [this](CPicture& thumbnail, const char* path, int width, int height,
                                        const std::atomic<bool>& stopping) {
        gate.pass(&stopping);
        MakeThumbnail(thumbnail, path, width, height, &stopping);
    };
    // A size the store does not keep, so that every row is made.
    CMainFrame& first = start();
    CKavelListCtrl& list = first.m_wndList;
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails96));
    first.OpenFolder(a.path().c_str());
    ASSERT_TRUE(gate.waitUntilHeld(several));

    list.SortRecords(0, false);
    gate.allow(3);
    first.SendMessage(WM_COMMAND, ShellId::FoldersBox);
    driver.pump();
    ASSERT_TRUE(gate.waitUntilHeld(several));
    list.SortRecords(0, true);
    first.SendMessage(WM_COMMAND, ShellId::FoldersBox);
    driver.pump();

    first.SendMessage(WM_COMMAND, ID_FILE_NEW_FRAME);
    driver.pump();
    auto* second = static_cast<CMainFrame*>(CWnd::FromHandlePermanent(app->m_frameWindows[0]));
    ASSERT_NE(second, nullptr);
    second->m_wndList.SetViewMode(static_cast<int>(ViewMode::Thumbnails96));
    second->OpenFolder(b.path().c_str());
    first.OpenFolder(a.path().c_str());
    gate.allow(5);
    ASSERT_TRUE(gate.waitUntilHeld(several));
    const HWND window = second->m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    driver.pump();
    EXPECT_FALSE(::IsWindow(window));

    gate.open();
    ASSERT_TRUE(waitForThumbnails(list));
    const size_t pictures = pictureRows(list);
    EXPECT_GT(pictures, 0u);
    EXPECT_EQ(list.m_thumbnailCache.size(), pictures);
    EXPECT_EQ(imageCount(list), static_cast<int>(2 + pictures));
}

// A folder opened again shows its thumbnails from the store without a decode; a picture changed
// since, or an entry damaged, is made again, and only that one.
TEST_F(ThumbnailRunThreadTest, AFolderOpenedAgainTakesItsThumbnailsFromTheStore)
{
    testsupport::TempDir folder;
    const std::vector<std::string> paths = makeFolder(folder.path(), 6);
    CMainFrame& frame = start();
    CKavelListCtrl& list = frame.m_wndList;
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
    frame.OpenFolder(folder.path().c_str());
    ASSERT_TRUE(waitForThumbnails(list));
    ASSERT_EQ(list.m_thumbnailCache.size(), 6u);

    // What the store holds is what the making gives.
    const CThumbnailStore store = CThumbnailStore::ForUser();
    for (const std::string& path : paths) {
        CPicture kept;
        CPicture made;
        ASSERT_TRUE(store.Fetch(path, 256, kept)) << path;
        ASSERT_TRUE(MakeFittedPicture(made, path.c_str(), 256, 256));
        ASSERT_EQ(kept.GetWidth(), made.GetWidth());
        EXPECT_EQ(kept.GetPixelColor(10, 10).rgbRed, made.GetPixelColor(10, 10).rgbRed);
    }

    std::vector<std::string> decoded;
    std::mutex decodedLock; // the makers run on several threads at once
    GetShellHooks().makeThumbnail = [&decoded, &decodedLock](CPicture& thumbnail, const char* path, int width,
                                        int height, const std::atomic<bool>&) {
        {
            std::lock_guard<std::mutex> hold(decodedLock);
            decoded.push_back(path); // read by the user-interface thread after the run
        }
        MakeThumbnail(thumbnail, path, width, height);
    };
    const auto reopen = [&] {
        frame.OpenFolder(folder.path().c_str());
        EXPECT_TRUE(waitForThumbnails(list));
        EXPECT_EQ(list.m_thumbnailCache.size(), 6u);
    };
    reopen();
    EXPECT_TRUE(decoded.empty());

    fs::last_write_time(paths[1], fs::last_write_time(paths[1]) + std::chrono::seconds(5));
    testsupport::writeBytes(store.EntryOf(paths[4], 256), {0x89, 'P', 'N', 'G'});
    reopen();
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, (std::vector<std::string>{paths[1], paths[4]}));
}

// The image list keeps no more thumbnails than its budget holds, besides those in view; a row
// scrolled into view gets its picture again.
TEST_F(ThumbnailRunThreadTest, ThumbnailsBeyondTheBudgetGiveWayAndComeBackInView)
{
    testsupport::TempDir folder;
    makeFolder(folder.path(), 60);
    CMainFrame& frame = start();
    CKavelListCtrl& list = frame.m_wndList;
    list.m_thumbnailBudget = 32 * 32 * 4 * 4; // four thumbnails of 32 pixels
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails32));
    frame.OpenFolder(folder.path().c_str());
    ASSERT_TRUE(waitForThumbnails(list));
    // What the list may keep besides its budget: the rows in view and a page more.
    const auto inView = [&list] { return static_cast<size_t>(2 * std::max(1, list.GetCountPerPage())); };
    EXPECT_LE(list.m_thumbnailCache.size(), std::max<size_t>(4, inView()));
    EXPECT_EQ(imageCount(list), static_cast<int>(2 + list.m_thumbnailCache.size()));

    const int last = list.GetItemCount() - 1;
    CImageData* lastRecord = list.GetRecordAt(last);
    ASSERT_NE(lastRecord, nullptr);
    list.EnsureVisible(last, FALSE);
    list.UpdateWindow();
    driver.pump();
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_TRUE(list.m_thumbnailCache.count(lastRecord)) << "the last row, now in view";
    EXPECT_LE(list.m_thumbnailCache.size(), std::max<size_t>(4, inView()));
    EXPECT_EQ(imageCount(list), static_cast<int>(2 + list.m_thumbnailCache.size()));
}

// A folder larger than the worker's batch: the worker is given the rows near the view and one
// batch more, never every row at once. With room in the image list for a few thumbnails only,
// the other pictures go into the store alone; opened again, the store is read for the rows
// that are shown and those the image list has room for, not for every picture.
TEST_F(ThumbnailRunThreadTest, TheWorkerIsFedInBatchesAndTheStoreIsReadForWhatIsShown)
{
    testsupport::TempDir folder;
    const int count = static_cast<int>(CKavelListCtrl::kThumbnailBatch) * 2;
    const std::vector<std::string> paths = makeFolder(folder.path(), count);
    CMainFrame& frame = start();
    CKavelListCtrl& list = frame.m_wndList;
    constexpr size_t kRoom = 6;
    list.m_thumbnailBudget = kRoom * 256 * 256 * 4;
    list.SetViewMode(static_cast<int>(ViewMode::Thumbnails256));
    gate.shut();
    // Held at the gate, then made and kept as the worker's own making does.
    GetShellHooks().makeThumbnail = [this](CPicture& thumbnail, const char* path, int width, int height,
                                        const std::atomic<bool>& stopping) {
        gate.pass(&stopping);
        MakeKeptThumbnail(thumbnail, path, width, height, CThumbnailStore::ForUser());
    };
    frame.OpenFolder(folder.path().c_str());
    const size_t rows = static_cast<size_t>(list.GetItemCount());
    // The rows the list asks for first: those in view and a page either side.
    const size_t nearView = static_cast<size_t>(4 * std::max(1, list.GetCountPerPage()));
    ASSERT_GT(rows, nearView + CKavelListCtrl::kThumbnailBatch) << "too few rows to tell";
    EXPECT_LE(list.m_thumbnailAsked.size(), nearView + CKavelListCtrl::kThumbnailBatch);
    EXPECT_LE(list.m_thumbnailWorker.Waiting(), nearView + CKavelListCtrl::kThumbnailBatch);

    gate.open();
    ASSERT_TRUE(waitForThumbnails(list));
    const CThumbnailStore store = CThumbnailStore::ForUser();
    for (const std::string& path : paths)
        EXPECT_TRUE(store.Holds(path, 256)) << path;
    EXPECT_LE(list.m_thumbnailCache.size(), std::max(kRoom, nearView));
    EXPECT_EQ(imageCount(list), static_cast<int>(2 + list.m_thumbnailCache.size()));

    GetShellHooks().makeThumbnail = [](CPicture&, const char* path, int, int, const std::atomic<bool>&) {
        ADD_FAILURE() << "made again: " << path;
    };
    const uint64_t readBefore = CThumbnailStore::EntriesRead();
    frame.OpenFolder(folder.path().c_str());
    ASSERT_TRUE(waitForThumbnails(list));
    EXPECT_LE(CThumbnailStore::EntriesRead() - readBefore, kRoom + nearView);
    const int top = std::max(0, list.GetTopIndex());
    const int end = std::min(static_cast<int>(rows), top + list.GetCountPerPage());
    for (int row = top; row < end; ++row) {
        const CImageData* record = list.GetRecordAt(row);
        EXPECT_TRUE(record->m_type != FileType::Jpeg || list.m_thumbnailCache.count(record)) << "row " << row;
    }
}

} // namespace
