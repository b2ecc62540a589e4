#include "OpeningTestSupport.h"

#include "controls/SplashWnd.h"
#include "records/FileTypes.h"
#include "records/StringFunctions.h"
#include "shell/ShellIds.h"

#include "platform/desktopwindowmanager.h"
#include "platform/shell.h"
#include "testsupport/HostilePictures.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace shelltest;

class PreviewBarTest : public OpeningTest {
protected:
    void SetUp() override
    {
        OpeningTest::SetUp();
        platform::controls::clearShellLog();
    }

    // A folder holding a.jpg with a record, a sub-folder and a PDF.
    void makeArchive(const fs::path& folder)
    {
        fs::create_directories(folder / "Sub");
        makeJpeg(folder / "a.jpg", 64, 48);
        auto record = CMainFrame::MakeImageData((folder / "a.jpg").c_str());
        ASSERT_TRUE(record);
        record->Load();
        const std::pair<uint32_t, const char*> fields[] = {
            {FieldCode::Library, "Kyrkarkivet"},
            {FieldCode::Matter, "Brev"},
            {FieldCode::Origin, "\xC3\x96-by"},
            {FieldCode::Copyright, "Fri"},
            {FieldCode::Parish, "Sandberg"},
            {FieldCode::Scan, "2001"},
            {FieldCode::ObjectInfo, "line one\nline two"},
        };
        for (const auto& [code, text] : fields)
            ASSERT_EQ(record->SetField(code, text), HandlerResult::Success);
        record->GetKeywords(true)->assign({"red", "green", "blue"});
        ASSERT_EQ(record->Save(), HandlerResult::Success);
        testsupport::writeText(folder / "c.pdf", "%PDF-1.4\n%%EOF\n");
    }

    CMainFrame& openArchive(const fs::path& folder)
    {
        CMainFrame& frame = start();
        frame.OpenFolder(folder.c_str());
        EXPECT_TRUE(waitForWorker(frame));
        return frame;
    }

    void chooseView(CMainFrame& frame, ViewMode mode)
    {
        CComboBox& combo = *frame.m_pViewCombo;
        for (int i = 0; i < combo.GetCount(); ++i)
            if (static_cast<int>(combo.GetItemData(i)) == static_cast<int>(mode))
                combo.SetCurSel(i);
        ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(combo.m_hWnd));
        driver.pump();
    }

    // A click on the row that shows the named record: the focus moves there.
    void focusRow(CMainFrame& frame, const std::string& name)
    {
        const auto names = rowNames(frame);
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << name;
        CRect row;
        ASSERT_TRUE(frame.m_wndList.GetItemRect(static_cast<int>(found - names.begin()), &row, LVIR_BOUNDS));
        driver.click(frame.m_wndList, {row.left + 20, row.CenterPoint().y});
    }

    // Dispatches until the full-image pop-up shows; false after a minute without it.
    bool waitForPopUp()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!CSplashWnd::GetInstance()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver.pump();
        }
        return true;
    }

    std::string text(CMainFrame& frame, UINT id)
    {
        return windowText(::GetDlgItem(frame.m_wndPreviewBar, static_cast<int>(id)));
    }

    HWND control(CMainFrame& frame, UINT id)
    {
        return ::GetDlgItem(frame.m_wndPreviewBar, static_cast<int>(id));
    }

    // A point of the bar's own background, outside its controls.
    POINT background(CMainFrame& frame)
    {
        const POINT point{3, 3};
        EXPECT_EQ(::ChildWindowFromPoint(frame.m_wndPreviewBar, point), frame.m_wndPreviewBar.m_hWnd);
        return point;
    }

    void doubleClickControl(CMainFrame& frame, UINT id)
    {
        CRect box;
        ::GetClientRect(control(frame, id), &box);
        driver.doubleClick(control(frame, id), box.CenterPoint());
    }

    static HICON icon(UINT id) { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

    // The texts of every control the bar fills.
    std::vector<std::string> allTexts(CMainFrame& frame)
    {
        std::vector<std::string> texts;
        for (UINT id = IDC_PREVIEW_PATH; id <= IDC_PREVIEW_KEYWORDS; ++id)
            texts.push_back(text(frame, id));
        return texts;
    }

    testsupport::TempDir archive;
};

TEST_F(PreviewBarTest, PreviewModeShowsTheFocusedRecordOnceTheFocusSettles)
{
    makeArchive(archive.path());
    CMainFrame& frame = openArchive(archive.path());
    CPreviewBar& bar = frame.m_wndPreviewBar;
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(bar.GetDlgCtrlID(), 59397);
    EXPECT_FALSE(bar.IsWindowVisible());

    chooseView(frame, ViewMode::Preview);
    ASSERT_TRUE(bar.IsWindowVisible());
    CRect barRect, listRect;
    bar.GetWindowRect(&barRect);
    frame.m_wndList.GetWindowRect(&listRect);
    EXPECT_EQ(barRect.Height(), 250);
    EXPECT_GE(barRect.top, listRect.bottom) << "docked under the list";

    focusRow(frame, "a.jpg");
    driver.wait(600);
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILENAME), "") << "not before the focus has settled";
    driver.wait(150);
    const std::string path = (archive.path() / "a.jpg").string();
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILENAME), "a.jpg");
    EXPECT_EQ(text(frame, IDC_PREVIEW_PATH), path);
    EXPECT_EQ(text(frame, IDC_PREVIEW_TYPE), "JPEG");
    EXPECT_EQ(text(frame, IDC_PREVIEW_DIMENSIONS), "64 x 48");
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILE_SIZE), FormatFileSize(fs::file_size(path), "B"));
    EXPECT_EQ(text(frame, IDC_PREVIEW_LIBRARY), "Kyrkarkivet");
    EXPECT_EQ(text(frame, IDC_PREVIEW_MATTER), "Brev");
    EXPECT_EQ(text(frame, IDC_PREVIEW_ORIGIN), "\xC3\x96-by");
    EXPECT_EQ(text(frame, IDC_PREVIEW_COPYRIGHT), "Fri");
    EXPECT_EQ(text(frame, IDC_PREVIEW_PARISH), "Sandberg");
    EXPECT_EQ(text(frame, IDC_PREVIEW_SCAN), "2001");
    EXPECT_EQ(text(frame, IDC_PREVIEW_KEYWORDS), "red , green , blue");
    EXPECT_EQ(text(frame, IDC_PREVIEW_INFORMATION), "line one\r\nline two");
    EXPECT_EQ(bar.m_stTypeIcon.GetIcon(), icon(IDI_FILE));
    ASSERT_NE(bar.m_stPicture.GetBitmap(), nullptr);
    // The small picture sits unenlarged in the middle of the box, on white. It is made off the
    // window's thread: the placeholder shows until it arrives.
    CRect box;
    bar.m_stPicture.GetClientRect(&box);
    COLORREF middle = 0;
    for (int waited = 0; waited < 200; ++waited) {
        driver.wait(50);
        middle = driver.windowPixel(bar.m_stPicture, box.Width() / 2, box.Height() / 2);
        if (GetRValue(middle) < 0x80 && GetBValue(middle) < 0x80)
            break;
    }
    EXPECT_NEAR(GetRValue(middle), 0x60, 4);
    EXPECT_NEAR(GetBValue(middle), 0x60, 4);
    EXPECT_EQ(driver.windowPixel(bar.m_stPicture, 3, 3), RGB(255, 255, 255));

    // The icon shows the file in its folder; the picture opens full size.
    doubleClickControl(frame, IDC_PREVIEW_KIND_ICON);
    ASSERT_EQ(platform::controls::shellLog().size(), 1u);
    EXPECT_EQ(platform::controls::shellLog()[0].back(), archive.path().string()) << "the folder holding it";
    doubleClickControl(frame, IDC_PREVIEW_PICTURE);
    ASSERT_TRUE(waitForPopUp()) << "the full view is made off the window's thread and then shown";
    driver.key(VK_ESCAPE);
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);

    // A double-click on the bar itself opens the record's window.
    driver.doubleClick(bar, background(frame));
    ASSERT_EQ(openedRecords.size(), 1u);
    EXPECT_EQ(openedRecords[0].second->GetPath(), path);

    // A folder: its word, no sizes, the folder's icon and picture; the icon opens the folder
    // itself and the picture nothing.
    focusRow(frame, "Sub");
    driver.wait(750);
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILENAME), "Sub");
    EXPECT_EQ(text(frame, IDC_PREVIEW_TYPE), "FOLD");
    EXPECT_EQ(text(frame, IDC_PREVIEW_DIMENSIONS), "n/a");
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILE_SIZE), "n/a");
    EXPECT_EQ(text(frame, IDC_PREVIEW_KEYWORDS), "");
    EXPECT_EQ(bar.m_stTypeIcon.GetIcon(), icon(IDI_FOLDER));
    EXPECT_NE(bar.m_stPicture.GetBitmap(), nullptr);
    doubleClickControl(frame, IDC_PREVIEW_KIND_ICON);
    ASSERT_EQ(platform::controls::shellLog().size(), 2u);
    EXPECT_EQ(platform::controls::shellLog()[1].back(), (archive.path() / "Sub").string());
    doubleClickControl(frame, IDC_PREVIEW_PICTURE);
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);

    // A PDF: no picture, the file's icon, and a beep for the picture.
    focusRow(frame, "c.pdf");
    driver.wait(750);
    EXPECT_EQ(text(frame, IDC_PREVIEW_TYPE), "PDF");
    EXPECT_EQ(bar.m_stPicture.GetBitmap(), nullptr);
    EXPECT_EQ(bar.m_stTypeIcon.GetIcon(), icon(IDI_FILE));
    const size_t beeps = driver.display().beeps().size();
    doubleClickControl(frame, IDC_PREVIEW_PICTURE);
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    ASSERT_EQ(driver.display().beeps().size(), beeps + 1);
    EXPECT_EQ(driver.display().beeps().back(), static_cast<UINT>(MB_ICONASTERISK));

    // Any other view hides the bar at once.
    chooseView(frame, ViewMode::List);
    EXPECT_FALSE(bar.IsWindowVisible());
}

// The bar's picture is made on the worker's thread: held there, it leaves the window answering
// with the placeholder shown, and once let go it shows.
TEST_F(PreviewBarTest, ThePictureIsMadeOffTheWindowsThreadWhileTheWindowAnswers)
{
    makeArchive(archive.path());
    WorkerGate pictureGate;
    pictureGate.shut();
    struct MakerPutBack {
        ~MakerPutBack() { CPreviewBar::SetMakePictureForTests(nullptr); }
    } putBack;
    std::atomic<bool> onWindowsThread{false};
    const std::thread::id windowsThread = std::this_thread::get_id();
    CPreviewBar::SetMakePictureForTests(
        [&](CPicture& picture, const char*, LONG, LONG, const std::atomic<bool>& stop) {
            onWindowsThread = std::this_thread::get_id() == windowsThread;
            pictureGate.pass(&stop);
            if (stop || !picture.Create(8, 8, 24))
                return false;
            picture.Clear(0); // black, which neither the placeholder nor the box has
            return true;
        });
    CMainFrame& frame = openArchive(archive.path());
    CPreviewBar& bar = frame.m_wndPreviewBar;
    chooseView(frame, ViewMode::Preview);
    focusRow(frame, "a.jpg");
    driver.wait(750);
    ASSERT_EQ(text(frame, IDC_PREVIEW_FILENAME), "a.jpg");
    // Had the window made it itself, it would be held here and the test with it.
    ASSERT_TRUE(pictureGate.waitUntilHeld());
    EXPECT_FALSE(onWindowsThread);
    CRect box;
    bar.m_stPicture.GetClientRect(&box);
    const auto middle
        = [&] { return driver.windowPixel(bar.m_stPicture, box.Width() / 2, box.Height() / 2); };
    driver.wait(100);
    ASSERT_NE(bar.m_stPicture.GetBitmap(), nullptr) << "the placeholder";
    EXPECT_NE(middle(), RGB(0, 0, 0));
    // The window goes on answering: another row's texts show while the picture is held.
    focusRow(frame, "c.pdf");
    driver.wait(750);
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILENAME), "c.pdf");
    focusRow(frame, "a.jpg");
    driver.wait(750);
    ASSERT_EQ(text(frame, IDC_PREVIEW_FILENAME), "a.jpg");

    pictureGate.open();
    bool shown = false;
    for (int waited = 0; waited < 1200 && !shown; ++waited) {
        driver.wait(50);
        shown = middle() == RGB(0, 0, 0);
    }
    EXPECT_TRUE(shown) << "the picture made on the worker reaches the bar";
    EXPECT_FALSE(pictureGate.timedOut());
}

// The full view of a scan over the pixel cap shows, fitted to the screen: on a common screen, and
// on one so large that the decode fitted to it would make a picture over the cap, where it shows
// the largest picture the cap allows; no beep either way.
TEST_F(PreviewBarTest, TheFullViewOfAScanOverThePixelCapShows)
{
    const fs::path folder = archive.path();
    testsupport::writeBytes(folder / "map.jpg", hostilepictures::FlatColourJpeg(20000, 15000));
    testsupport::writeBytes(folder / "wall.jpg", hostilepictures::FlatColourJpeg(10008, 10000));
    CMainFrame& frame = openArchive(folder);
    chooseView(frame, ViewMode::Preview);
    struct Case {
        const char* name;
        int screen; // square, in pixels
        LONG shownWidth; // the pop-up's picture
    };
    // 1024 x 768: the picture fitted to the room beside the pop-up's frame; 6000 x 6000: half the
    // scan's size, 50 megapixels, where the whole scan would have been decoded to fit it.
    const Case cases[] = {{"map.jpg", 0, 0}, {"wall.jpg", 6000, 5004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.screen)
            platform::user::setDesktopArea(c.screen, c.screen, RECT{0, 0, c.screen, c.screen});
        focusRow(frame, c.name);
        driver.wait(750);
        ASSERT_EQ(text(frame, IDC_PREVIEW_FILENAME), c.name);
        const size_t beeps = driver.display().beeps().size();
        doubleClickControl(frame, IDC_PREVIEW_PICTURE);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!CSplashWnd::GetInstance() && driver.display().beeps().size() == beeps
            && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver.pump();
        }
        EXPECT_EQ(driver.display().beeps().size(), beeps);
        CSplashWnd* shown = CSplashWnd::GetInstance();
        ASSERT_NE(shown, nullptr);
        BITMAP facts{};
        shown->GetPicture().GetBitmap(&facts);
        if (c.shownWidth)
            EXPECT_EQ(facts.bmWidth, c.shownWidth);
        else
            EXPECT_EQ(CSize(facts.bmWidth, facts.bmHeight), CSplashWnd::ShownSize(CSize(20000, 15000)));
        CRect window;
        shown->GetWindowRect(&window);
        const COLORREF colour = driver.windowPixel(shown->m_hWnd, window.Width() / 2, window.Height() / 2);
        EXPECT_NEAR(GetRValue(colour), 196, 2);
        EXPECT_NEAR(GetGValue(colour), 125, 2);
        EXPECT_NEAR(GetBValue(colour), 181, 2);
        driver.key(VK_ESCAPE);
        EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    }
    platform::user::setDesktopArea(1024, 768, RECT{0, 0, 1024, 768});
}

// The window's records go when another folder opens; the bar must not keep one of them.
TEST_F(PreviewBarTest, AfterAnotherFolderOpensTheBarIsBlankAndDoubleClicksDoNothing)
{
    makeArchive(archive.path());
    testsupport::TempDir other;
    makeJpeg(other.path() / "b.jpg", 20, 20);
    CMainFrame& frame = openArchive(archive.path());
    CPreviewBar& bar = frame.m_wndPreviewBar;
    chooseView(frame, ViewMode::Preview);
    focusRow(frame, "a.jpg");
    driver.wait(750);
    ASSERT_EQ(text(frame, IDC_PREVIEW_FILENAME), "a.jpg");
    // A focus move whose time has not come when the folder goes.
    focusRow(frame, "Sub");

    frame.OpenFolder(other.path().c_str());
    ASSERT_TRUE(waitForWorker(frame));
    driver.wait(750);
    EXPECT_EQ(bar.GetImageData(), nullptr);
    EXPECT_EQ(allTexts(frame), std::vector<std::string>(IDC_PREVIEW_KEYWORDS - IDC_PREVIEW_PATH + 1));
    EXPECT_EQ(bar.m_stPicture.GetBitmap(), nullptr);
    EXPECT_EQ(bar.m_stTypeIcon.GetIcon(), nullptr);

    const size_t beeps = driver.display().beeps().size();
    driver.doubleClick(bar, background(frame));
    doubleClickControl(frame, IDC_PREVIEW_KIND_ICON);
    doubleClickControl(frame, IDC_PREVIEW_PICTURE);
    EXPECT_TRUE(openedRecords.empty());
    EXPECT_TRUE(platform::controls::shellLog().empty());
    EXPECT_EQ(CSplashWnd::GetInstance(), nullptr);
    EXPECT_EQ(driver.display().beeps().size(), beeps);

    // The new folder's records show as before.
    focusRow(frame, "b.jpg");
    driver.wait(750);
    EXPECT_EQ(text(frame, IDC_PREVIEW_FILENAME), "b.jpg");
}

TEST_F(PreviewBarTest, ADoubleClickReadsAnUnreadRecordUnderTheLockBeforeItsWindowOpens)
{
    CMainFrame& frame = start();
    std::vector<std::unique_ptr<CImageData>> records;
    records.push_back(makeRecord("unread.jpg", FileType::Jpeg, 1000));
    frame.TakeRecords(std::move(records));
    CImageData& record = *frame.m_allRecords[0];
    std::vector<bool> lockHeld;
    GetShellHooks().loadRecord = [&](CImageData& loading) {
        // Held by this thread, the lock is out of another's reach.
        lockHeld.push_back(!std::async(std::launch::async, [&] {
            const bool taken = frame.MetadataWorker().Lock().mutex().try_lock();
            if (taken)
                frame.MetadataWorker().Lock().mutex().unlock();
            return taken;
        }).get());
        loading.m_headline = "read";
        loading.m_openResult = HandlerResult::Success;
    };
    std::vector<std::string> headlineWhenOpened;
    GetShellHooks().openImageProperty
        = [&](CMainFrame&, CImageData& opened) { headlineWhenOpened.push_back(opened.m_headline); };
    chooseView(frame, ViewMode::Preview);
    CPreviewBar& bar = frame.m_wndPreviewBar;
    ASSERT_TRUE(bar.ShowImageData(&record));

    // While the metadata worker runs, the record is left alone.
    frame.MetadataWorker().SetRunningForTest(true);
    driver.doubleClick(bar, background(frame));
    frame.MetadataWorker().SetRunningForTest(false);
    EXPECT_TRUE(lockHeld.empty());
    EXPECT_TRUE(headlineWhenOpened.empty());

    driver.doubleClick(bar, background(frame));
    EXPECT_EQ(lockHeld, std::vector<bool>{true});
    EXPECT_EQ(headlineWhenOpened, std::vector<std::string>{"read"});
    driver.doubleClick(bar, background(frame));
    EXPECT_EQ(lockHeld.size(), 1u) << "read once";
    EXPECT_EQ(headlineWhenOpened.size(), 2u);

    // The record shown is not read again; once the bar is cleared, the same address is a new
    // record to it.
    record.m_library = "Stadsarkivet";
    EXPECT_TRUE(bar.ShowImageData(&record));
    EXPECT_EQ(text(frame, IDC_PREVIEW_LIBRARY), "");
    bar.Clear();
    EXPECT_TRUE(bar.ShowImageData(&record));
    EXPECT_EQ(text(frame, IDC_PREVIEW_LIBRARY), "Stadsarkivet");
    EXPECT_FALSE(bar.ShowImageData(nullptr));
    EXPECT_EQ(bar.GetImageData(), &record);
}

} // namespace

// A path longer than its room keeps its beginning and the file's name with an ellipsis between,
// and the room is what the bar has: the bar spans its window, and the texts beside the picture
// grow with it while the object information keeps its width at the right end.
TEST_F(PreviewBarTest, ALongPathKeepsTheFileNameAndTheRoomOfTheWholeBar)
{
    const std::string name = "\xC3\x96stra \xC3\x96"
                             "dsbyn g\xC3\xA5rd 1923.jpg"; // "Östra Ödsbyn gård 1923.jpg"
    fs::path folder = archive.path();
    for (const char* part : {"Arkiv", "Socknar i V\xC3\xA4sterbotten och Lappland", "1923 \xC3\x85sele",
             "Byar och g\xC3\xA5rdar i socknens norra del"})
        folder /= part;
    fs::create_directories(folder);
    makeJpeg(folder / name, 64, 48);
    CMainFrame& frame = openArchive(archive.path());
    frame.MoveWindow(0, 0, 1024, 700); // the whole screen's width
    chooseView(frame, ViewMode::Preview);
    focusRow(frame, name);
    driver.wait(750);
    const std::string path = (folder / name).string();
    ASSERT_EQ(text(frame, IDC_PREVIEW_PATH), path);

    // The room: the template's places, widened by what the bar has beyond the template.
    CPreviewBar& bar = frame.m_wndPreviewBar;
    CRect barClient;
    bar.GetClientRect(&barClient);
    const int room = barClient.Width() - static_cast<int>(bar.m_sizeDefault.cx);
    ASSERT_GT(room, 100) << "a window wider than the bar's template";
    const auto placeOf = [&](UINT id) {
        CRect r;
        ::GetWindowRect(control(frame, id), &r);
        bar.ScreenToClient(&r);
        return r;
    };
    const auto dialogUnits = [&](LONG left, LONG right) {
        RECT r{left, 0, right, 0};
        ::MapDialogRect(bar, &r);
        return r;
    };
    const CRect pathPlace = placeOf(IDC_PREVIEW_PATH);
    const RECT templatePath = dialogUnits(227, 227 + 150);
    EXPECT_EQ(pathPlace.left, templatePath.left);
    EXPECT_EQ(pathPlace.right, templatePath.right + room);
    const CRect information = placeOf(IDC_PREVIEW_INFORMATION);
    const RECT templateInformation = dialogUnits(389, 389 + 152);
    EXPECT_EQ(information.left, templateInformation.left + room);
    EXPECT_EQ(information.Width(), templateInformation.right - templateInformation.left);
    EXPECT_EQ(placeOf(IDC_PREVIEW_KEYWORDS).right, dialogUnits(201, 201 + 176).right + room);

    // What the path's box shows: the path's own beginning, then the file's name at the end of
    // the ink, and all of it narrower than the whole path would be.
    HWND box = control(frame, IDC_PREVIEW_PATH);
    CRect boxClient;
    ::GetClientRect(box, &boxClient);
    const COLORREF paper = driver.windowPixel(box, boxClient.right - 1, boxClient.bottom - 1);
    HDC screen = ::GetDC(nullptr);
    HDC scratch = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 2000, boxClient.Height());
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = ::SelectObject(scratch, canvas);
    HGDIOBJ oldFont
        = ::SelectObject(scratch, reinterpret_cast<HGDIOBJ>(::SendMessageA(box, WM_GETFONT, 0, 0)));
    ::SetBkMode(scratch, TRANSPARENT);
    ::SetTextColor(scratch, ::GetSysColor(COLOR_WINDOWTEXT));
    // Ink columns of a text drawn alone, as the box would draw it from its left edge.
    const auto drawnAlone = [&](const std::string& shown) {
        RECT all{0, 0, 2000, boxClient.Height()};
        HBRUSH brush = ::CreateSolidBrush(paper);
        ::FillRect(scratch, &all, brush);
        ::DeleteObject(brush);
        ::DrawTextA(scratch, shown.c_str(), -1, &all, DT_SINGLELINE | DT_NOPREFIX);
        std::vector<std::vector<COLORREF>> columns;
        for (int x = 0; x < 2000; ++x) {
            std::vector<COLORREF> column;
            for (int y = 0; y < boxClient.Height(); ++y)
                column.push_back(::GetPixel(scratch, x, y));
            columns.push_back(column);
        }
        while (!columns.empty() && std::all_of(columns.back().begin(), columns.back().end(), [&](COLORREF c) {
            return c == paper;
        }))
            columns.pop_back();
        return columns;
    };
    const auto wholePath = drawnAlone(path);
    const auto fileName = drawnAlone("/" + name);
    ::SelectObject(scratch, oldFont);
    ::SelectObject(scratch, oldBitmap);
    ::DeleteObject(canvas);
    ::DeleteDC(scratch);
    std::vector<std::vector<COLORREF>> shown;
    for (int x = 0; x < boxClient.Width(); ++x) {
        std::vector<COLORREF> column;
        for (int y = 0; y < boxClient.Height(); ++y)
            column.push_back(driver.windowPixel(box, x, y));
        shown.push_back(column);
    }
    while (!shown.empty()
        && std::all_of(shown.back().begin(), shown.back().end(), [&](COLORREF c) { return c == paper; }))
        shown.pop_back();
    ASSERT_GT(wholePath.size(), static_cast<size_t>(boxClient.Width())) << "the path is longer than its room";
    ASSERT_GT(shown.size(), fileName.size() + 100) << "the box shows more than the name";
    EXPECT_TRUE(
        std::equal(fileName.begin(), fileName.end(), shown.end() - static_cast<ptrdiff_t>(fileName.size())))
        << "the file's name ends what the box shows";
    EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 40, wholePath.begin()))
        << "the path's beginning starts it";
    EXPECT_GE(shown.size(), static_cast<size_t>(boxClient.Width() - 40)) << "the box's room is used";
}
