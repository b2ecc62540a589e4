#include "EditorTestSupport.h"

#include "editor/RecordPicture.h"
#include "testsupport/AllocationWatch.h"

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
        driver.pump();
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
        const auto stepPeak = allocationwatch::peakBytes([&] { press(window, IDC_RECORD_NEXT); });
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

} // namespace
