// The record window over a file it watches and a record it can only read: reading the record
// again keeps the page shown, a record that cannot be saved can still be read (texts copied,
// links followed, lists opened) while nothing changes, a file made read-only or taken away
// while shown is said at once, and the keyword dialog takes no blank keyword.

#include "EditorTestSupport.h"

#include "editor/KeywordDlg.h"
#include "records/BioData.h"
#include "records/EventData.h"
#include "records/RegionItems.h"
#include "testsupport/FileModesHold.h"

#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace editortest;
using platform::user::Language;

const fs::path kSourceDir = KAVEL_SOURCE_DIR;

// A change of the file's time alone, as a backup or sync tool makes it.
void touch(const fs::path& file)
{
    struct stat facts { };
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    const timespec times[2] = {facts.st_atim, {facts.st_mtim.tv_sec + 5, facts.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class RecordWindowWatchTest : public EditorTest {
protected:
    CImageProperty& open(const std::vector<fs::path>& files, int row = 0)
    {
        CMainFrame& frame = start();
        list(frame, files);
        doubleClickRow(frame, row);
        return windowOf(files[static_cast<size_t>(row)]);
    }

    // The file watch tells from another thread: real time passes until `done`, or 10 s.
    bool pumpUntilReal(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500; ++i) {
            driver.pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    static HWND basicControl(CImageProperty& window, UINT id)
    {
        return ::GetDlgItem(window.m_sheet.m_page1.m_hWnd, static_cast<int>(id));
    }
    static HWND comboEdit(CImageProperty& window, UINT id)
    {
        return ::GetWindow(basicControl(window, id), GW_CHILD);
    }

    std::string clipboardText()
    {
        std::string text;
        if (!::OpenClipboard(nullptr))
            return text;
        if (HANDLE got = ::GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(::GlobalLock(got));
            ::GlobalUnlock(got);
        }
        ::CloseClipboard();
        return text;
    }
};

} // namespace

// Another program touches the file while the user is on a page of the record: it is read again
// and the page stays. Stepping to a record with regions shows the Multi page.
TEST_F(RecordWindowWatchTest, ReadingTheRecordAgainKeepsThePageAndSteppingChoosesIt)
{
    const fs::path a = folder / "a.jpg";
    const fs::path b = folder / "b.jpg";
    makeJpeg(a, 64, 48);
    makeJpeg(b, 64, 48);
    {
        auto record = readRecord(b);
        record->m_pMultiData = std::make_unique<CMapData>();
        record->m_pMultiData->Append(std::make_unique<CMultiItem>("Kyrkan", 1));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    CImageProperty& window = open({a, b});
    CImageProp& sheet = window.m_sheet;
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page1);

    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&sheet.m_page2),
             static_cast<CPropertyPage*>(&sheet.m_page4), static_cast<CPropertyPage*>(&sheet.m_page3)}) {
        SCOPED_TRACE(windowText(page->m_hWnd));
        sheet.SetActivePage(page);
        driver.pump();
        touch(a);
        ASSERT_TRUE(window.GetImageData()->IsFileChangedSinceRead());
        ASSERT_TRUE(pumpUntilReal([&] { return !window.GetImageData()->IsFileChangedSinceRead(); }))
            << "the window read the record again";
        EXPECT_EQ(sheet.GetActivePage(), page);
    }
    // Revert reads it again too, and keeps the page.
    press(window, IDC_RECORD_REVERT);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page3);

    sheet.SetActivePage(&sheet.m_page2);
    driver.pump();
    press(window, IDC_RECORD_NEXT);
    ASSERT_EQ(window.GetImageData()->m_fileName, "b.jpg");
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page3) << "a record with multi items opens on Multi";
    press(window, IDC_RECORD_PREVIOUS);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page1) << "one without on Basic";
}

// A PDF's record, with a headline and an event linked to b.jpg: its texts are selected and
// copied, its drop-down list opens but a choice is taken back, typing is refused, and the
// event's link is followed by a double-click; the file stays as it was.
TEST_F(RecordWindowWatchTest, ARecordThatCannotBeSavedCanStillBeRead)
{
    const fs::path root = fs::canonical(folder.path());
    const fs::path source = root / "source.jpg";
    const fs::path b = root / "b.jpg";
    const fs::path pdf = root / "letter.pdf";
    makeJpeg(source, 32, 24);
    makeJpeg(b, 32, 24);
    {
        auto record = readRecord(source);
        record->m_headline = "Hamnen";
        record->m_pBio->SetName(FieldCode::FirstName, "Anna");
        auto events = std::make_unique<ItemList>();
        auto event = std::make_unique<CEventData>();
        event->m_code = 50;
        event->SetDate("1923");
        event->SetLink(std::make_unique<CLinkData>(b.string(), ""));
        events->push_back(std::move(event));
        record->m_pBio->SetEventList(std::move(events));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    const fs::path packet = root / "record.xmp";
    testsupport::runTool(
        {"sh", "-c", "exiftool -b -XMP '" + source.string() + "' > '" + packet.string() + "'"});
    fs::copy_file(kSourceDir / "records/tests/data/plain.pdf", pdf);
    testsupport::runTool({"exiftool", "-q", "-overwrite_original", "-xmp<=" + packet.string(), pdf.string()});
    const std::vector<uint8_t> before = testsupport::readBytes(pdf);

    CImageProperty& window = open({pdf, b});
    ASSERT_TRUE(window.GetImageData()->m_readOnly);
    ASSERT_EQ(window.GetImageData()->m_headline, "Hamnen") << "the PDF holds the record";

    // The headline is selected and copied.
    const HWND headline = comboEdit(window, IDC_BASIC_HEADLINE);
    ASSERT_NE(headline, nullptr);
    driver.click(headline, {3, 3});
    ::SendMessageA(headline, EM_SETSEL, 0, -1);
    driver.key('C', platform::display::Ctrl);
    EXPECT_EQ(clipboardText(), "Hamnen");
    // Typing is refused, in a combo box's edit and in the object information.
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    typeInto(window, IDC_BASIC_OBJECT_INFORMATION, "Dopfunt");
    EXPECT_EQ(windowText(headline), "Hamnen");
    EXPECT_EQ(windowText(basicControl(window, IDC_BASIC_OBJECT_INFORMATION)), "");
    // The coordinate kinds' list opens, and a choice in it is taken back.
    const HWND kinds = basicControl(window, IDC_BASIC_COORDINATE_KIND);
    EXPECT_TRUE(::IsWindowEnabled(kinds));
    const auto shownKind = ::SendMessageA(kinds, CB_GETCURSEL, 0, 0);
    driver.click(kinds, {3, 3});
    driver.key(VK_DOWN);
    driver.key(VK_RETURN);
    driver.pump();
    EXPECT_EQ(::SendMessageA(kinds, CB_GETCURSEL, 0, 0), shownKind);
    EXPECT_FALSE(window.m_sheet.IsModified());
    EXPECT_FALSE(enabled(window, IDOK));

    // The Bio page's event row: its list takes clicks, and the middle symbol shows the target.
    window.m_sheet.SetActivePage(&window.m_sheet.m_page2);
    driver.pump();
    CListCtrl& events = window.m_sheet.m_page2.m_listEvents;
    ASSERT_EQ(events.GetItemCount(), 1);
    EXPECT_TRUE(::IsWindowEnabled(events.m_hWnd));
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(::SendMessageA(events.m_hWnd, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    // A double-click on the texts opens no dialog that could change the event.
    const size_t modals = driver.display().modalLog().size();
    driver.doubleClick(events.m_hWnd, {200, (row.top + row.bottom) / 2});
    driver.pump();
    EXPECT_EQ(driver.display().modalLog().size(), modals);
    driver.wait(1000);
    // The left symbol would remove the link: nothing is asked and the link stays.
    driver.doubleClick(events.m_hWnd, {10, (row.top + row.bottom) / 2});
    driver.pump();
    EXPECT_EQ(driver.display().modalLog().size(), modals);
    driver.wait(1000);
    driver.doubleClick(events.m_hWnd, {25, (row.top + row.bottom) / 2});
    driver.pump();
    EXPECT_TRUE(boxTexts.empty()) << "nothing to save, nothing asked";
    EXPECT_EQ(window.GetImageData()->GetPath(), b.string());
    EXPECT_EQ(windowText(window.m_hWnd), "Kavel Record 2 of 2 - b.jpg");
    EXPECT_EQ(testsupport::readBytes(pdf), before);
}

// chmod 444 while the window shows the file: the title, the line and the fields say so at once,
// and what was typed stays; made writable again, Save takes it. A file deleted or renamed gets
// a line of its own, in the interface language, and the typing stays.
TEST_F(RecordWindowWatchTest, AFileMadeReadOnlyOrTakenAwayWhileShownIsSaidAtOnce)
{
    const testsupport::FileModesHold modes;
    if (!modes.Holds())
        GTEST_SKIP() << "this superuser writes into a file of mode 444";
    const fs::path a = folder / "a.jpg";
    makeJpeg(a, 64, 48);
    writeFields(a, {{FieldCode::Headline, "Hamnen"}});
    CImageProperty& window = open({a});
    const HWND readOnlyLine = ::GetDlgItem(window.m_hWnd, IDC_RECORD_READ_ONLY_LINE);
    const HWND fileLine = ::GetDlgItem(window.m_hWnd, IDC_RECORD_FILE_CHANGED);
    typeInto(window, IDC_BASIC_CITY, "Visby", true);
    ASSERT_TRUE(enabled(window, IDOK));

    ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
    EXPECT_TRUE(pumpUntilReal([&] { return windowText(window.m_hWnd).ends_with(" (read-only)"); }))
        << windowText(window.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(readOnlyLine));
    EXPECT_NE(windowText(readOnlyLine).find("This file is read-only"), std::string::npos);
    EXPECT_FALSE(enabled(window, IDOK));
    typeInto(window, IDC_BASIC_MATTER, "Fiske");
    EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_MATTER)), "") << "typing is refused";
    EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_CITY)), "Visby") << "what was typed stays";

    ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
    EXPECT_TRUE(pumpUntilReal([&] { return !windowText(window.m_hWnd).ends_with(" (read-only)"); }));
    EXPECT_FALSE(::IsWindowVisible(readOnlyLine));
    EXPECT_TRUE(enabled(window, IDOK)) << "Save takes the typing now";
    EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_CITY)), "Visby");

    // Save pressed before the change is seen: refused, and said from then on, however late the
    // watch tells of it.
    const auto before = testsupport::readBytes(a);
    ASSERT_EQ(::chmod(a.c_str(), 0444), 0);
    boxTexts.clear();
    answerBox("Kavel", IDOK);
    press(window, IDOK);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("read-only"), std::string::npos) << boxTexts[0];
    EXPECT_TRUE(windowText(window.m_hWnd).ends_with(" (read-only)")) << windowText(window.m_hWnd);
    driver.wait(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    driver.pump();
    EXPECT_TRUE(windowText(window.m_hWnd).ends_with(" (read-only)")) << windowText(window.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(readOnlyLine));
    EXPECT_EQ(testsupport::readBytes(a), before);
    EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_CITY)), "Visby");
    ASSERT_EQ(::chmod(a.c_str(), 0644), 0);
    EXPECT_TRUE(pumpUntilReal([&] { return !windowText(window.m_hWnd).ends_with(" (read-only)"); }));
    EXPECT_TRUE(enabled(window, IDOK));

    const struct {
        Language language;
        const char* line;
    } languages[] = {
        {Language::English,
            "This file was deleted or renamed by another program; your typing is kept. Save it under "
            "the name again or copy what you typed."},
        {Language::Swedish,
            "Ett annat program har tagit bort filen eller bytt dess namn; det du skrivit finns kvar. "
            "Spara filen under namnet igen eller kopiera det du skrivit."},
    };
    const fs::path elsewhere = folder / "moved.jpg";
    for (const auto& c : languages) {
        SCOPED_TRACE(c.line);
        platform::user::setInterfaceLanguage(c.language);
        // Renamed, then back; deleted (a copy kept to put back).
        fs::rename(a, elsewhere);
        EXPECT_TRUE(pumpUntilReal([&] { return windowText(fileLine) == c.line; })) << windowText(fileLine);
        EXPECT_TRUE(::IsWindowVisible(fileLine));
        EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_CITY)), "Visby");
        fs::rename(elsewhere, a);
        // Back under its name: the line goes, or, once the file was put back as a copy (the
        // round before), says it changed.
        EXPECT_TRUE(pumpUntilReal([&] { return windowText(fileLine) != c.line; })) << "back under its name";
        EXPECT_EQ(::IsWindowVisible(fileLine) != FALSE, c.language == Language::Swedish);
        fs::copy_file(a, elsewhere);
        fs::remove(a);
        EXPECT_TRUE(pumpUntilReal([&] { return windowText(fileLine) == c.line; })) << windowText(fileLine);
        EXPECT_EQ(windowText(comboEdit(window, IDC_BASIC_CITY)), "Visby");
        // Put back, it is another file: the line says the file changed, which Save brings in.
        fs::rename(elsewhere, a);
        EXPECT_TRUE(pumpUntilReal([&] { return windowText(fileLine) != c.line; }));
        EXPECT_TRUE(::IsWindowVisible(fileLine));
    }
    platform::user::setInterfaceLanguage(Language::English);
}

// The keyword dialog keeps OK grey and refuses Enter until the keyword has more than blanks.
TEST_F(RecordWindowWatchTest, TheKeywordDialogRefusesAnEmptyOrBlankKeyword)
{
    const fs::path a = folder / "a.jpg";
    makeJpeg(a, 64, 48);
    CImageProperty& window = open({a});
    CImagePropPage1& basic = window.m_sheet.m_page1;
    struct Step {
        const char* typed;
        bool okEnabled;
    };
    const Step steps[] = {{"", false}, {"   ", false}, {" Kyrka ", true}};
    std::vector<bool> okStates;
    std::vector<bool> openAfterEnter;
    driver.display().answerModal(0, "Add/Change Keyword", [&](HWND dialog) {
        for (const Step& step : steps) {
            ::SetWindowTextA(::GetDlgItem(dialog, IDC_KEYWORD_TEXT), step.typed);
            okStates.push_back(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE);
            driver.key(VK_RETURN);
            openAfterEnter.push_back(::IsWindow(dialog) && ::IsWindowVisible(dialog));
        }
    });
    basic.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BASIC_KEYWORD_ADD, BN_CLICKED),
        reinterpret_cast<LPARAM>(::GetDlgItem(basic.m_hWnd, IDC_BASIC_KEYWORD_ADD)));
    driver.pump();
    EXPECT_EQ(okStates, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(openAfterEnter, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(basic.m_keywords.GetCount(), 1);
    CString kept;
    basic.m_keywords.GetText(0, kept);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(kept)), "Kyrka");

    EXPECT_FALSE(CKeywordDlg::IsKeyword(""));
    EXPECT_FALSE(CKeywordDlg::IsKeyword(" \t "));
    EXPECT_TRUE(CKeywordDlg::IsKeyword(" a"));
}
