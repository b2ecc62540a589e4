#include "ShellTestSupport.h"
#include "WorkerGate.h"

#include "imaging/PictureType.h"
#include "records/FileTypes.h"
#include "shell/ThumbnailMaking.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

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
