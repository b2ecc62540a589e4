#include "EditorTestSupport.h"

#include "editor/RecordPicture.h"
#include "testsupport/AllocationWatch.h"
#include "testsupport/FlatTiff.h"
#include "testsupport/HostilePictures.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace editortest;

class RecordPictureTest : public EditorTest { };

// Ten scans of 8000 x 6000: stepping through them with all four pages made decodes each
// picture once, small, and lets the one before go.
TEST_F(RecordPictureTest, EachRecordsPictureIsDecodedOnceForAllPages)
{
    constexpr int kRecords = 10;
    std::vector<fs::path> files;
    makeLargeJpeg(folder / "scan0.jpg", 8000, 6000);
    files.push_back(folder / "scan0.jpg");
    for (int i = 1; i < kRecords; ++i) {
        files.push_back(folder / ("scan" + std::to_string(i) + ".jpg"));
        fs::copy_file(files[0], files.back());
    }
    CMainFrame& frame = start();
    list(frame, files);

    const uint64_t before = CRecordPicture::DecodeCount();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    CImageProp& sheet = window.m_sheet;
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &sheet.m_page2, &sheet.m_page3, &sheet.m_page4, &sheet.m_page1}) {
        sheet.SetActivePage(page);
        ASSERT_TRUE(waitForPicture(window));
    }
    const auto everyPageShowsThePicture = [&] {
        EXPECT_NE(sheet.m_page1.m_thumbnail.GetBitmap(), nullptr);
        EXPECT_NE(sheet.m_page2.m_staticThumbnail.GetBitmap(), nullptr);
        for (CRegionPage* page :
            {static_cast<CRegionPage*>(&sheet.m_page3), static_cast<CRegionPage*>(&sheet.m_page4)}) {
            EXPECT_TRUE(page->m_canvas.m_bDecoded);
            // The first view: about 300 pixels high, the whole picture's shape.
            EXPECT_EQ(page->m_canvas.m_nBitmapWidth, 400);
            EXPECT_EQ(page->m_canvas.m_nBitmapHeight, 300);
        }
    };
    everyPageShowsThePicture();
    EXPECT_EQ(CRecordPicture::DecodeCount() - before, 1u);

    std::optional<uint64_t> peak;
    for (int i = 1; i < kRecords; ++i) {
        SCOPED_TRACE(i);
        const auto stepPeak = allocationwatch::peakBytes([&] {
            press(window, IDC_RECORD_NEXT);
            ASSERT_TRUE(waitForPicture(window));
        });
        if (stepPeak)
            peak = std::max(peak.value_or(0), *stepPeak);
        ASSERT_EQ(window.GetImageData()->m_path, files[static_cast<size_t>(i)].string());
        everyPageShowsThePicture();
        EXPECT_EQ(CRecordPicture::DecodeCount() - before, static_cast<uint64_t>(i) + 1);
    }
    // A decode of the whole scan alone takes 144 MB; a step holds a small one and the pages'
    // own bitmaps.
    if (peak) {
        EXPECT_LT(*peak, 24u << 20);
    }
    // The sheet holds the last record's picture at an eighth of its size, which serves the pages.
    CPicture* held = sheet.m_picture.Get(*window.GetImageData(), 400, 300);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetWidth(), 1000u);
    EXPECT_EQ(CRecordPicture::DecodeCount() - before, static_cast<uint64_t>(kRecords));
}

// Scans of 120 to 300 megapixels show in the record window: every page draws the picture,
// decoded at the scale its first view needs (a JPEG at an eighth, a TIFF page shrunk as it is
// read), never the 360 to 900 MB the whole scan would take.
TEST_F(RecordPictureTest, LargeScansShowOnEveryPageFromAReducedDecode)
{
    const fs::path jpeg120 = folder / "a1.jpg";
    const fs::path jpeg300 = folder / "map.jpg";
    const fs::path tiff300 = folder / "paper.tif";
    testsupport::writeBytes(jpeg120, hostilepictures::FlatBaselineJpeg(12000, 10000, 3));
    testsupport::writeBytes(jpeg300, hostilepictures::FlatBaselineJpeg(20000, 15000, 3));
    ASSERT_TRUE(testsupport::WriteFlatLzwTiff(tiff300, 15000, 20000, {200, 100, 50}));
    const std::vector<fs::path> files{jpeg120, jpeg300, tiff300};
    CMainFrame& frame = start();
    list(frame, files);

    // The TIFF's decode reads 900 MB of samples: slow under the sanitizers, so the wait is for
    // the picture, however long it takes.
    const auto waitLong = [&](const CRecordPicture& picture) {
        while (picture.IsDecoding() || picture.GetState() == CRecordPicture::State::Coming) {
            driver.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    const struct {
        const fs::path& file;
        LONG width, height;
        DWORD heldWidth; // at an eighth
        uint64_t peakBound;
    } rows[] = {
        {jpeg120, 12000, 10000, 1500, 48u << 20},
        {jpeg300, 20000, 15000, 2500, 48u << 20},
        {tiff300, 15000, 20000, 1875, 48u << 20},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].file.string());
        doubleClickRow(frame, static_cast<int>(i));
        CImageProperty& window = windowOf(rows[i].file);
        CImageProp& sheet = window.m_sheet;
        std::optional<uint64_t> peak;
        for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
                 &sheet.m_page2, &sheet.m_page3, &sheet.m_page4, &sheet.m_page1}) {
            const auto pagePeak = allocationwatch::peakBytes([&] {
                sheet.SetActivePage(page);
                waitLong(sheet.m_picture);
            });
            if (pagePeak)
                peak = std::max(peak.value_or(0), *pagePeak);
        }
        ASSERT_EQ(sheet.m_picture.GetState(), CRecordPicture::State::Ready);
        EXPECT_EQ(sheet.m_picture.FullSize().cx, rows[i].width);
        EXPECT_EQ(sheet.m_picture.FullSize().cy, rows[i].height);
        EXPECT_NE(sheet.m_page1.m_thumbnail.GetBitmap(), nullptr);
        EXPECT_NE(sheet.m_page2.m_staticThumbnail.GetBitmap(), nullptr);
        for (CRegionPage* page :
            {static_cast<CRegionPage*>(&sheet.m_page3), static_cast<CRegionPage*>(&sheet.m_page4)}) {
            EXPECT_TRUE(page->m_canvas.m_bDecoded);
            // The first view, about 300 pixels high (the zoom's whole percents allow 200 for 20000).
            EXPECT_GE(page->m_canvas.m_nBitmapHeight, 200);
            EXPECT_LE(page->m_canvas.m_nBitmapHeight, 300);
        }
        const CPicture* held = sheet.m_picture.Get(*window.GetImageData(), 1, 1);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->GetWidth(), rows[i].heldWidth);
        if (peak) {
            EXPECT_LT(*peak, rows[i].peakBound);
        }
    }
}

} // namespace

namespace {

using namespace editortest;

// A decode the test lets go: each call waits until the test releases it. One that heeds its
// stop flag gives up when the flag is raised; one that does not (a slow step of a codec) makes a
// 7 x 7 picture once released, however late.
class GatedDecode {
public:
    explicit GatedDecode(bool heedsStop)
        : m_heedsStop(heedsStop)
    {
        CRecordPicture::SetDecodeForTests([this](CPicture& picture, const char*, BYTE,
                                              const std::atomic<bool>& stop) { return run(picture, stop); });
    }
    ~GatedDecode()
    {
        release();
        CRecordPicture::SetDecodeForTests(nullptr);
    }
    GatedDecode(const GatedDecode&) = delete;
    GatedDecode& operator=(const GatedDecode&) = delete;

    void release()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    std::atomic<int> ended{0};

private:
    bool run(CPicture& picture, const std::atomic<bool>& stop)
    {
        ++started;
        bool released = false;
        {
            std::unique_lock<std::mutex> hold(m_mutex);
            // A bound so that a decode nobody stops fails the test instead of hanging it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!m_released && !(m_heedsStop && stop) && std::chrono::steady_clock::now() < deadline)
                m_changed.wait_for(hold, std::chrono::milliseconds(1));
            released = m_released;
        }
        bool made = false;
        if (m_heedsStop && stop)
            ++stopped;
        else if (released)
            made = picture.Create(7, 7, 24) != nullptr;
        ++ended;
        return made;
    }

    const bool m_heedsStop;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

class RecordPictureThreadTest : public EditorTest {
protected:
    // Two small pictures of different sizes, listed, and the first one's window opened.
    CImageProperty& openFirst()
    {
        makeJpeg(folder / "first.jpg", 40, 30);
        makeJpeg(folder / "second.jpg", 64, 48);
        CMainFrame& frame = start();
        list(frame, {folder / "first.jpg", folder / "second.jpg"});
        doubleClickRow(frame, 0);
        return windowOf(folder / "first.jpg");
    }

    // Dispatches until `done`; false after a minute.
    bool waitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver.pump();
        }
        return true;
    }
};

// The window is there, with the placeholder, while its picture is decoded; closing it or
// stepping to the next record raises the decode's stop flag, and the decode ends by it.
TEST_F(RecordPictureThreadTest, ClosingOrSteppingStopsTheRunningDecode)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "close" : "step");
        GatedDecode decode(true);
        CImageProperty& window = openFirst();
        ASSERT_TRUE(waitUntil([&] { return decode.started == 1; }));
        EXPECT_TRUE(window.IsWindowVisible());
        EXPECT_EQ(window.m_sheet.m_picture.GetState(), CRecordPicture::State::Coming);
        EXPECT_NE(window.m_sheet.m_page1.m_thumbnail.GetBitmap(), nullptr) << "the placeholder";
        if (close) {
            window.SendMessage(WM_COMMAND, IDCANCEL);
            // The window's end waits for its decode, which ended by its flag.
            EXPECT_EQ(FindRecordWindow((folder / "first.jpg").string()), nullptr);
            EXPECT_EQ(decode.stopped, 1);
            EXPECT_EQ(decode.ended, 1);
        } else {
            press(window, IDC_RECORD_NEXT);
            ASSERT_EQ(window.GetImageData()->m_fileName, "second.jpg");
            // The first decode's stop and the next record's own decode come on their own threads,
            // in either order.
            EXPECT_TRUE(waitUntil([&] { return decode.stopped == 1 && decode.started == 2; }));
            EXPECT_EQ(decode.stopped, 1);
            EXPECT_EQ(decode.started, 2) << "the next record's own decode";
            EXPECT_EQ(window.m_sheet.m_picture.GetState(), CRecordPicture::State::Coming);
        }
        stopApp();
        EXPECT_EQ(decode.ended, decode.started);
    }
}

// A decode that does not heed its flag still ends some time: what it makes for a record no
// longer shown never reaches the window, which shows its own record's picture.
TEST_F(RecordPictureThreadTest, ALateResultForARecordNoLongerShownIsDropped)
{
    auto decode = std::make_unique<GatedDecode>(false);
    CImageProperty& window = openFirst();
    ASSERT_TRUE(waitUntil([&] { return decode->started == 1; }));
    // The next record decodes as files do; the first one's decode still runs.
    CRecordPicture::SetDecodeForTests(nullptr);
    press(window, IDC_RECORD_NEXT);
    ASSERT_TRUE(waitForPicture(window));
    CImageProp& sheet = window.m_sheet;
    ASSERT_EQ(sheet.m_picture.GetState(), CRecordPicture::State::Ready);
    EXPECT_EQ(sheet.m_picture.FullSize().cx, 64);

    decode->release();
    ASSERT_TRUE(waitUntil([&] { return decode->ended == 1; }));
    driver.wait(100);
    EXPECT_EQ(sheet.m_picture.GetState(), CRecordPicture::State::Ready);
    CPicture* held = sheet.m_picture.Get(*window.GetImageData(), 1, 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetWidth(), 64u) << "the late 7 x 7 picture was not taken";
    EXPECT_EQ(window.GetImageData()->m_fileName, "second.jpg");
    stopApp();
}

// A picture handed over just before the user steps on, its notice not yet dispatched: the
// notice finds nothing of the record before, and the window shows the next record's picture.
TEST_F(RecordPictureThreadTest, APictureReadyButNotTakenWhenTheRecordChangesIsDropped)
{
    GatedDecode decode(false);
    CImageProperty& window = openFirst();
    CImageProp& sheet = window.m_sheet;
    ASSERT_TRUE(waitUntil([&] { return decode.started == 1; }));
    // The first record's decode ends and hands its picture over; its notice stays queued.
    CRecordPicture::SetDecodeForTests(nullptr);
    decode.release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((decode.ended == 0 || sheet.m_picture.IsDecoding()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(sheet.m_picture.IsDecoding());
    ASSERT_EQ(sheet.m_picture.GetState(), CRecordPicture::State::Coming);
    press(window, IDC_RECORD_NEXT);
    ASSERT_TRUE(waitForPicture(window));
    ASSERT_EQ(sheet.m_picture.GetState(), CRecordPicture::State::Ready);
    EXPECT_EQ(sheet.m_picture.FullSize().cx, 64);
    CPicture* held = sheet.m_picture.Get(*window.GetImageData(), 1, 1);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetWidth(), 64u) << "the first record's 7 x 7 picture was not taken";
    stopApp();
}

// A file may give a smaller picture than its header declares, whatever size is asked: the
// window shows what it gave and asks no more, rather than decoding it again and again.
TEST_F(RecordPictureThreadTest, APictureSmallerThanDeclaredIsDecodedOnceForEveryPage)
{
    struct Case {
        const char* name;
        bool smallDecode; // a decode that gives 7 x 7 for a 640 x 480 JPEG
    };
    for (const Case& c :
        {Case{"a decode smaller than asked", true}, Case{"a GIF's small first frame", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.smallDecode ? "small" : "frames") + ".jpg");
        if (c.smallDecode) {
            makeJpeg(file, 640, 480);
            CRecordPicture::SetDecodeForTests(
                [](CPicture& picture, const char*, BYTE, const std::atomic<bool>&) {
                    return picture.Create(7, 7, 24) != nullptr;
                });
        } else {
            testsupport::writeBytes(file, hostilepictures::EmptyFramesGif(4000, 3000, 3));
        }
        CMainFrame& frame = start();
        list(frame, {file});
        const uint64_t before = CRecordPicture::DecodeCount();
        doubleClickRow(frame, 0);
        CImageProperty& window = windowOf(file);
        CImageProp& sheet = window.m_sheet;
        for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
                 &sheet.m_page2, &sheet.m_page3, &sheet.m_page4, &sheet.m_page1}) {
            sheet.SetActivePage(page);
            ASSERT_TRUE(waitForPicture(window)) << "the decodes never settle";
        }
        driver.wait(200);
        EXPECT_FALSE(sheet.m_picture.IsDecoding());
        EXPECT_LE(CRecordPicture::DecodeCount() - before, 2u);
        CRecordPicture::SetDecodeForTests(nullptr);
        stopApp();
    }
}

} // namespace
