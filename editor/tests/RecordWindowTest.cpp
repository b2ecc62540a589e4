#include "EditorTestSupport.h"

#include "platform/filefacts.h"
#include "platform/userdisplay.h"
#include "records/StringFunctions.h"
#include "shell/KavelListCtrl.h"
#include "shell/ListCells.h"

namespace {

using namespace editortest;

class RecordWindowTest : public EditorTest {
protected:
    // Five JPEG files a.jpg to e.jpg, listed in the first window.
    CMainFrame& startWithFive()
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
            makeJpeg(folder / name, 40, 30);
            files.push_back(folder / name);
        }
        CMainFrame& frame = start();
        list(frame, files);
        return frame;
    }

    std::vector<fs::path> files;
};

TEST_F(RecordWindowTest, CaptionAndButtonsFollowTheRowsPosition)
{
    CMainFrame& frame = startWithFive();
    struct Case {
        int row;
        const char* caption;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        {0, "Kavel Record 1 of 5 - a.jpg", false, true},
        {1, "Kavel Record 2 of 5 - b.jpg", true, true},
        {4, "Kavel Record 5 of 5 - e.jpg", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        doubleClickRow(frame, c.row);
        CImageProperty& window = windowOf(files[static_cast<size_t>(c.row)]);
        EXPECT_EQ(windowText(window.m_hWnd), c.caption);
        EXPECT_EQ(::GetParent(window.m_hWnd), nullptr) << "a top-level window";
        EXPECT_EQ(enabled(window, IDC_RECORD_PREVIOUS), c.previous);
        EXPECT_EQ(enabled(window, IDC_RECORD_NEXT), c.next);
        EXPECT_FALSE(enabled(window, IDOK));
        EXPECT_FALSE(enabled(window, IDC_RECORD_REVERT));
        EXPECT_EQ(window.m_sheet.GetActivePage(), &window.m_sheet.m_page1);
        EXPECT_NE(window.GetImageData()->m_openResult, std::nullopt) << "read before it is shown";
        window.SendMessage(WM_COMMAND, IDCANCEL);
        driver.pump();
    }
}

TEST_F(RecordWindowTest, AListOfOneDisablesBothStepsAndMultiItemsOpenTheMultiPage)
{
    makeJpeg(folder / "only.jpg", 20, 20);
    {
        auto record = readRecord(folder / "only.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    CMainFrame& frame = start();
    list(frame, {folder / "only.jpg"});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(folder / "only.jpg");
    EXPECT_EQ(windowText(window.m_hWnd), "Kavel Record 1 of 1 - only.jpg");
    EXPECT_FALSE(enabled(window, IDC_RECORD_PREVIOUS));
    EXPECT_FALSE(enabled(window, IDC_RECORD_NEXT));
    EXPECT_EQ(window.m_sheet.GetActivePage(), &window.m_sheet.m_page3);
}

TEST_F(RecordWindowTest, TypingSavesTheHeadlineAlone)
{
    CMainFrame& frame = startWithFive();
    writeFields(files[1],
        {{FieldCode::Matter, "Skörd"}, {FieldCode::Parish, "Öja"}, {FieldCode::ObjectInfo, "a\nb"}});
    doubleClickRow(frame, 1);
    CImageProperty& window = windowOf(files[1]);
    ChangeCounter changes(window.m_hWnd);

    // Stepping loads records and is no edit.
    press(window, IDC_RECORD_NEXT);
    press(window, IDC_RECORD_PREVIOUS);
    EXPECT_EQ(windowText(window.m_hWnd), "Kavel Record 2 of 5 - b.jpg");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(enabled(window, IDOK));

    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    EXPECT_EQ(changes.count(), 1) << "only the first edit after a load tells the window";
    EXPECT_TRUE(enabled(window, IDOK));
    EXPECT_TRUE(enabled(window, IDC_RECORD_REVERT));

    press(window, IDOK);
    EXPECT_FALSE(enabled(window, IDOK));
    EXPECT_FALSE(enabled(window, IDC_RECORD_REVERT));
    auto saved = readRecord(files[1]);
    EXPECT_EQ(saved->GetField(FieldCode::Headline), "Kyrkby");
    EXPECT_EQ(saved->GetField(FieldCode::Matter), "Skörd");
    EXPECT_EQ(saved->GetField(FieldCode::Parish), "Öja");
    EXPECT_EQ(saved->GetField(FieldCode::ObjectInfo), "a\nb");
    EXPECT_EQ(saved->GetKeywords(false), nullptr);
    EXPECT_EQ(saved->m_pCoordinate, nullptr);

    CWinApp* program = AfxGetApp();
    EXPECT_EQ(std::string(program->GetProfileString("History_Basic", "Title0")), "Kyrkby");
    EXPECT_EQ(std::string(program->GetProfileString("History_Basic", "Title")), "Kyrkby");
    // The list draws from the same record.
    EXPECT_EQ(frame.m_wndList.GetRecordAt(1)->GetField(FieldCode::Headline), "Kyrkby");
}

// A save rewrites the file: the list's Date and Size and the Basic page's file facts follow
// it, while the creation time stays the one the file was listed with, since the new copy of
// the file is no newer creation of the picture.
TEST_F(RecordWindowTest, ASaveShowsTheFilesNewSizeAndTimeButKeepsItsCreation)
{
    makeJpeg(folder / "old.jpg", 40, 30);
    testsupport::runTool({"touch", "-d", "@981173106", (folder / "old.jpg").string()});
    CMainFrame& frame = start();
    list(frame, {folder / "old.jpg"});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(folder / "old.jpg");
    CImageData& record = *window.GetImageData();
    const int64_t created = record.m_creationTime;
    EXPECT_EQ(record.m_modificationTime, 981173106);
    EXPECT_EQ(GetListCellText(record, static_cast<int>(ListColumn::Date)), "2/3/2001 4:05:06 AM");

    typeInto(window, IDC_BASIC_HEADLINE, std::string(200, 'k'));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    ASSERT_FALSE(enabled(window, IDOK)) << "saved";
    EXPECT_TRUE(::GetUpdateRect(frame.m_wndList.m_hWnd, nullptr, FALSE)) << "the list draws the row anew";
    driver.pump();

    const auto facts = platform::GetFileFacts((folder / "old.jpg").string());
    ASSERT_TRUE(facts);
    EXPECT_EQ(record.m_size, facts->size);
    EXPECT_EQ(record.m_modificationTime, facts->modificationTime);
    EXPECT_GT(record.m_modificationTime, 981173106);
    EXPECT_EQ(record.m_creationTime, created);
    EXPECT_EQ(
        GetListCellText(record, static_cast<int>(ListColumn::Size)), std::to_string(facts->size) + " Bytes");
    const HWND basic = window.m_sheet.m_page1.m_hWnd;
    EXPECT_EQ(windowText(::GetDlgItem(basic, IDC_BASIC_SIZE)), record.GetField(FieldCode::FileSize));
    EXPECT_EQ(
        windowText(::GetDlgItem(basic, IDC_BASIC_MODIFIED)), record.GetField(FieldCode::ModificationTime));
    EXPECT_EQ(windowText(::GetDlgItem(basic, IDC_BASIC_CREATED)), FormatTime(created));
}

// A file moved away or deleted after the listing: its record is said to be missing wherever the
// window would read it again, and shows what it held rather than an empty record.
TEST_F(RecordWindowTest, AFileGoneSinceTheListingIsSaidToBeMissingAndKeepsItsRecord)
{
    CMainFrame& frame = startWithFive();
    for (size_t i = 0; i < 3; ++i)
        writeFields(files[i], {{FieldCode::Headline, "Bild " + std::to_string(i)}});
    for (int row = 0; row < 3; ++row)
        frame.m_wndList.GetRecordAt(row)->Load(); // as the metadata worker reads them
    const std::string missing = "Cannot find the file '" + files[1].string() + "'";
    const auto headline = [](CImageProperty& window) {
        return windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE));
    };

    // Opened from the list.
    fs::remove(files[1]);
    answerBox("Kavel", IDOK);
    doubleClickRow(frame, 1);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], missing);
    CImageProperty& window = windowOf(files[1]);
    EXPECT_EQ(headline(window), "Bild 1");
    EXPECT_EQ(frame.m_wndList.GetRecordAt(1)->GetField(FieldCode::Headline), "Bild 1");

    // Stepped onto from the record before it; Next goes on past it.
    press(window, IDC_RECORD_PREVIOUS);
    EXPECT_EQ(headline(window), "Bild 0");
    answerBox("Kavel", IDOK);
    press(window, IDC_RECORD_NEXT);
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], missing);
    EXPECT_EQ(window.GetImageData()->m_path, files[1].string());
    EXPECT_EQ(headline(window), "Bild 1");
    EXPECT_TRUE(enabled(window, IDC_RECORD_NEXT));
    press(window, IDC_RECORD_NEXT);
    EXPECT_EQ(headline(window), "Bild 2");
    EXPECT_EQ(boxTexts.size(), 2u) << "a file that is there reads without a word";

    // Revert after the file went: the user gives the edits up, but there is nothing to go back
    // to; the edits stay, with Save.
    typeInto(window, IDC_BASIC_HEADLINE, "Ny rubrik", true);
    fs::remove(files[2]);
    answerBox("Kavel", IDYES);
    answerBox("Kavel", IDOK);
    press(window, IDC_RECORD_REVERT);
    ASSERT_EQ(boxTexts.size(), 4u);
    EXPECT_EQ(boxTexts[3], "Cannot find the file '" + files[2].string() + "'");
    EXPECT_EQ(headline(window), "Ny rubrik");
    EXPECT_TRUE(enabled(window, IDOK));
}

TEST_F(RecordWindowTest, ACombosHistoryNeverStandsInForAShorterText)
{
    CMainFrame& frame = startWithFive();
    AfxGetApp()->WriteProfileString("History_Basic", "Title0", "Kyrkby");
    writeFields(files[0], {{FieldCode::Headline, "Kyrk"}});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    HWND headline = ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE);
    EXPECT_EQ(windowText(headline), "Kyrk");
    EXPECT_EQ(::SendMessageA(headline, CB_GETCOUNT, 0, 0), 1) << "the history is loaded";
    EXPECT_FALSE(enabled(window, IDOK));
}

TEST_F(RecordWindowTest, LeavingAModifiedRecordAsks)
{
    CMainFrame& frame = startWithFive();
    writeFields(files[1], {{FieldCode::Headline, "Förr"}});
    doubleClickRow(frame, 1);
    CImageProperty& window = windowOf(files[1]);

    // No: the window moves on, and the record holds its file's text again.
    typeInto(window, IDC_BASIC_HEADLINE, " och nu");
    answerBox("Save", IDNO);
    press(window, IDC_RECORD_NEXT);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "Do you want save changes ?");
    EXPECT_EQ(windowText(window.m_hWnd), "Kavel Record 3 of 5 - c.jpg");
    EXPECT_EQ(frame.m_wndList.GetRecordAt(1)->GetField(FieldCode::Headline), "Förr");
    EXPECT_EQ(readRecord(files[1])->GetField(FieldCode::Headline), "Förr");

    // Yes: saved, then on.
    typeInto(window, IDC_BASIC_HEADLINE, "Sågen");
    answerBox("Save", IDYES);
    press(window, IDC_RECORD_PREVIOUS);
    EXPECT_EQ(windowText(window.m_hWnd), "Kavel Record 2 of 5 - b.jpg");
    EXPECT_EQ(readRecord(files[2])->GetField(FieldCode::Headline), "Sågen");

    // Revert, once the user agrees to give the typing up, shows the file's text.
    typeInto(window, IDC_BASIC_HEADLINE, "x");
    answerBox("Kavel", IDYES);
    press(window, IDC_RECORD_REVERT);
    EXPECT_EQ(boxTexts.size(), 3u);
    EXPECT_EQ(windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE)), "Förr");
    EXPECT_FALSE(enabled(window, IDOK));

    // An unmodified record is left without a question.
    press(window, IDC_RECORD_NEXT);
    EXPECT_EQ(boxTexts.size(), 3u);
}

TEST_F(RecordWindowTest, TheSheetFitsAboveTheButtons)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    RECT sheet{};
    ::GetWindowRect(window.m_sheet.m_hWnd, &sheet);
    for (const UINT button :
        {IDC_RECORD_REVERT, IDC_RECORD_PREVIOUS, IDC_RECORD_NEXT, static_cast<UINT>(IDOK)}) {
        RECT place{};
        ::GetWindowRect(::GetDlgItem(window.m_hWnd, static_cast<int>(button)), &place);
        EXPECT_LE(sheet.bottom, place.top) << "button " << button;
    }
    // The page's template carries a caption for its tab; shown, the page has none.
    RECT page{};
    RECT client{};
    ::GetWindowRect(window.m_sheet.m_page1.m_hWnd, &page);
    ::GetClientRect(window.m_sheet.m_page1.m_hWnd, &client);
    EXPECT_EQ(page.bottom - page.top, client.bottom);
}

TEST_F(RecordWindowTest, ClosingTheWindowDeletesIt)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    HWND window = windowOf(files[0]).m_hWnd;
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    driver.pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(FindRecordWindow(files[0].string()), nullptr);
    // The leak checker sees the object if it stayed.
}

} // namespace

namespace {

using namespace editortest;

// Pixels of a child's screen rectangle that are not white.
int inkIn(const platform::display::TestDriver& driver, HWND child)
{
    RECT r{};
    ::GetWindowRect(child, &r);
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            ink += driver.screenPixel(x, y) != RGB(255, 255, 255);
    return ink;
}

TEST_F(RecordWindowTest, TheHeaderKeepsItsIconAndPathWhenAnotherWindowIsActive)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    driver.pump();
    const HWND icon = ::GetDlgItem(window.m_hWnd, IDC_RECORD_KIND_ICON);
    const HWND path = ::GetDlgItem(window.m_hWnd, IDC_RECORD_PATH);
    // A place on the band beside the path, where nothing but the band's white is drawn.
    RECT band{};
    ::GetWindowRect(::GetDlgItem(window.m_hWnd, IDC_RECORD_HEADER), &band);
    const POINT blank{band.right - 8, (band.top + band.bottom) / 2};
    ASSERT_EQ(driver.screenPixel(blank.x, blank.y), RGB(255, 255, 255));
    ASSERT_GT(inkIn(driver, icon), 0) << "the icon is drawn";
    ASSERT_GT(inkIn(driver, path), 0) << "the path is drawn";
    // The window loses and regains its active caption, as when another window is chosen: its
    // frame is painted anew each time.
    for (const BOOL active : {FALSE, TRUE}) {
        window.SendMessage(WM_NCACTIVATE, active);
        driver.pump();
        EXPECT_GT(inkIn(driver, icon), 0) << "the icon stays";
        EXPECT_GT(inkIn(driver, path), 0) << "the path stays";
        EXPECT_EQ(driver.screenPixel(blank.x, blank.y), RGB(255, 255, 255)) << "the band stays white";
    }
}

// An ampersand in a file's name is part of the path the header shows, not the mark of a
// keyboard shortcut that would hide it and underline the next letter.
TEST_F(RecordWindowTest, TheHeaderShowsAPathWithAmpersandsAsItIs)
{
    const fs::path file = folder / "a&b&c&d.jpg";
    makeJpeg(file, 16, 16);
    CMainFrame& frame = start();
    list(frame, {file});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    driver.pump();
    const HWND path = ::GetDlgItem(window.m_hWnd, IDC_RECORD_PATH);
    EXPECT_EQ(windowText(path), file.string());

    RECT r{};
    ::GetWindowRect(path, &r);
    int first = r.right;
    int last = r.left - 1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (driver.screenPixel(x, y) != RGB(255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    ASSERT_LE(first, last) << "the path is drawn";
    HDC dc = ::GetDC(path);
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(path, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, file.c_str(), static_cast<int>(file.string().size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(path, dc);
    // Three ampersands left out would make the drawn text far narrower than the whole path.
    EXPECT_GE(last - first + 1, extent.cx - 4) << "drawn " << last - first + 1 << " of " << extent.cx;
}

} // namespace

namespace {

using namespace editortest;

TEST_F(RecordWindowTest, EnterInAFieldSavesAndEscapeAsksAndCloses)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);

    // Enter in a field is the default button, Save.
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    programKey(VK_RETURN);
    EXPECT_EQ(readRecord(files[0])->GetField(FieldCode::Headline), "Kyrkby");
    EXPECT_FALSE(enabled(window, IDOK));

    // Enter in the object information starts a new line and saves nothing.
    typeInto(window, IDC_BASIC_OBJECT_INFORMATION, "a");
    programKey(VK_RETURN);
    driver.typeText("b");
    driver.pump();
    EXPECT_TRUE(enabled(window, IDOK));
    EXPECT_EQ(readRecord(files[0])->GetField(FieldCode::ObjectInfo), "");

    // Escape is the close box: it asks about the edit, then closes the window.
    answerBox("Save", IDYES);
    programKey(VK_ESCAPE);
    EXPECT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(FindRecordWindow(files[0].string()), nullptr);
    EXPECT_EQ(readRecord(files[0])->GetField(FieldCode::ObjectInfo), "a\nb");
}

// Escape and Enter with a history's list open close the list: the window stays with its edits.
TEST_F(RecordWindowTest, EscapeOrEnterInAnOpenHistoryListClosesOnlyTheList)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    programKey(VK_RETURN); // saved, and so in the headline's history
    ASSERT_EQ(readRecord(files[0])->GetField(FieldCode::Headline), "Kyrkby");
    typeInto(window, IDC_BASIC_MATTER, "Skörd");
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby 1930", true);
    const HWND headline = ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE);

    for (const int key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Escape" : "Enter");
        programKey(VK_F4);
        ASSERT_EQ(::SendMessageA(headline, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        programKey(key);
        EXPECT_EQ(::SendMessageA(headline, CB_GETDROPPEDSTATE, 0, 0), FALSE);
        ASSERT_EQ(FindRecordWindow(files[0].string()), &window) << "the window stays";
        EXPECT_TRUE(boxTexts.empty()) << "nothing asked";
        EXPECT_EQ(windowText(headline), "Kyrkby 1930");
        EXPECT_EQ(windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_MATTER)), "Skörd");
        EXPECT_TRUE(enabled(window, IDOK)) << "the edits wait for Save";
        EXPECT_EQ(readRecord(files[0])->GetField(FieldCode::Headline), "Kyrkby");
    }

    // With the list closed Escape is the window's again.
    answerBox("Save", IDNO);
    programKey(VK_ESCAPE);
    EXPECT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(FindRecordWindow(files[0].string()), nullptr);
}

// The control of a page that holds the focus: a combo box for the edit inside it.
int focusedControl(HWND page)
{
    HWND at = ::GetFocus();
    while (at && ::GetParent(at) != page)
        at = ::GetParent(at);
    return at ? ::GetDlgCtrlID(at) : 0;
}

// Tab and Shift+Tab as the program's loop hands them out walk the fields in their order, out of
// the edit inside a combo box as out of any other field.
TEST_F(RecordWindowTest, TabAndShiftTabWalkTheBasicPagesFields)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    const HWND page = window.m_sheet.m_page1.m_hWnd;
    typeInto(window, IDC_BASIC_HEADLINE, "");
    ASSERT_EQ(focusedControl(page), static_cast<int>(IDC_BASIC_HEADLINE));
    struct Step {
        bool back;
        UINT control;
    };
    const Step steps[] = {{false, IDC_BASIC_MATTER}, {false, IDC_BASIC_PROJECT}, {true, IDC_BASIC_MATTER},
        {true, IDC_BASIC_HEADLINE}};
    for (const Step& step : steps) {
        if (step.back)
            platform::user::inputKey(VK_SHIFT, true);
        programKey(VK_TAB);
        if (step.back)
            platform::user::inputKey(VK_SHIFT, false);
        driver.pump();
        EXPECT_EQ(focusedControl(page), static_cast<int>(step.control))
            << "after " << (step.back ? "Shift+" : "") << "Tab";
    }
    // The last combo box leads on to the object information.
    typeInto(window, IDC_BASIC_CLASSIFIED, "");
    programKey(VK_TAB);
    driver.pump();
    EXPECT_EQ(focusedControl(page), static_cast<int>(IDC_BASIC_OBJECT_INFORMATION));
}

// Ctrl+Tab and Ctrl+Shift+Tab go from page to page wherever the focus is in the window, and
// the focus goes to the first field of the page shown, so that typing goes where the user sees.
TEST_F(RecordWindowTest, CtrlTabGoesFromPageToPageAndIntoTheFirstField)
{
    CMainFrame& frame = startWithFive();
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(files[0]);
    CImageProp& sheet = window.m_sheet;
    typeInto(window, IDC_BASIC_HEADLINE, "");
    const auto press = [&](bool back) {
        platform::user::inputKey(VK_CONTROL, true);
        if (back)
            platform::user::inputKey(VK_SHIFT, true);
        programKey(VK_TAB);
        if (back)
            platform::user::inputKey(VK_SHIFT, false);
        platform::user::inputKey(VK_CONTROL, false);
        driver.pump();
    };
    struct Step {
        bool back;
        CPropertyPage* page;
        UINT control; // the field that has the focus after
    };
    const Step steps[] = {
        {false, &sheet.m_page2, IDC_BIO_OBJECT_INFORMATION},
        {false, &sheet.m_page3, IDC_PAGE_SELECT_TOOL},
        {false, &sheet.m_page4, IDC_PAGE_SELECT_TOOL},
        {false, &sheet.m_page1, IDC_BASIC_HEADLINE},
        {true, &sheet.m_page4, IDC_PAGE_SELECT_TOOL},
    };
    for (const Step& step : steps) {
        press(step.back);
        ASSERT_EQ(sheet.GetActivePage(), step.page) << "page " << sheet.GetActiveIndex();
        EXPECT_EQ(focusedControl(step.page->m_hWnd), static_cast<int>(step.control))
            << "page " << sheet.GetActiveIndex();
    }
    // From a button of the window too.
    ::SetFocus(::GetDlgItem(window.m_hWnd, IDC_RECORD_NEXT));
    press(false);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page1);
    EXPECT_EQ(focusedControl(sheet.m_page1.m_hWnd), static_cast<int>(IDC_BASIC_HEADLINE));
    EXPECT_FALSE(enabled(window, IDOK)) << "changing pages is no edit";
}

// A record window opens with the focus on the first field of the page it shows, so that typing
// goes there at once, and Enter there is Save rather than a step to another record.
TEST_F(RecordWindowTest, ANewWindowHasTheFocusOnItsPagesFirstField)
{
    makeJpeg(folder / "plain.jpg", 20, 20);
    makeJpeg(folder / "regions.jpg", 20, 20);
    {
        auto record = readRecord(folder / "regions.jpg");
        record->m_pMultiData = std::make_unique<CMapData>();
        record->m_pMultiData->Append(std::make_unique<CMultiItem>("Anna", 1));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    CMainFrame& frame = start();
    list(frame, {folder / "plain.jpg", folder / "regions.jpg"});

    doubleClickRow(frame, 0);
    CImageProperty& plain = windowOf(folder / "plain.jpg");
    EXPECT_EQ(focusedControl(plain.m_sheet.m_page1.m_hWnd), static_cast<int>(IDC_BASIC_HEADLINE));
    driver.typeText("Kyrka");
    driver.pump();
    EXPECT_EQ(windowText(::GetDlgItem(plain.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE)), "Kyrka");
    programKey(VK_RETURN);
    EXPECT_EQ(readRecord(folder / "plain.jpg")->GetField(FieldCode::Headline), "Kyrka");
    EXPECT_EQ(plain.GetImageData()->m_path, (folder / "plain.jpg").string());
    programKey(VK_ESCAPE);

    doubleClickRow(frame, 1);
    CImageProperty& regions = windowOf(folder / "regions.jpg");
    ASSERT_EQ(regions.m_sheet.GetActivePage(), &regions.m_sheet.m_page3);
    EXPECT_EQ(focusedControl(regions.m_sheet.m_page3.m_hWnd), static_cast<int>(IDC_PAGE_SELECT_TOOL));
}

} // namespace
