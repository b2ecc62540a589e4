/*
 * Opens record windows from one or two main windows and checks which window ends up with a file,
 * what is asked about unsaved edits and what reaches the disk. The usual path is to make files,
 * start the application, list them, double-click a row and fetch the window by its path with
 * windowOf. Answers to message boxes are set up before the step that raises them, because the box
 * holds that step until it closes. The texts of the boxes gather in boxTexts, so a test that loops
 * clears it and stops the application between rounds. Results are read back with readRecord, from
 * the file and not from the window.
 */
#include "EditorTestSupport.h"

#include "editor/EditorMessages.h"
#include "records/BioData.h"
#include "records/EventData.h"
#include "shell/ShellIds.h"

#include <set>

namespace {

using namespace editortest;

class MainWindowsTest : public EditorTest {
protected:
    // Group names and unconverted values, one tag to a line, make two dumps comparable line by
    // line.
    std::string exiftoolXmp(const fs::path& file)
    {
        return testsupport::runTool({"exiftool", "-XMP:all", "-s", "-G1", "-n", file.string()});
    }
};

TEST_F(MainWindowsTest, OpeningAnotherFolderAsksThenClosesTheRecordWindow)
{
    struct Case {
        int answer;
        const char* headline; // in the file afterwards
    };
    // "No" must leave the file's headline as it was written before the start, and "Yes" must store
    // the typed one.
    for (const Case c : {Case{IDNO, "Förr"}, Case{IDYES, "Förr och nu"}}) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        const fs::path file = folder / "a.jpg";
        makeJpeg(file, 16, 16);
        writeFields(file, {{FieldCode::Headline, "Förr"}});
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        CImageProperty& window = windowOf(file);
        // The reference to the window is of no use once it closes, so the handle is kept for the
        // checks that follow.
        const HWND handle = window.m_hWnd;
        typeInto(window, IDC_BASIC_HEADLINE, "Förr och nu", true);

        // Set up first, since OpenFolder does not return while the question stands open.
        answerBox("Save", c.answer);
        frame.OpenFolder(folder.path().c_str());
        driver.pump();
        EXPECT_EQ(boxTexts.size(), 1u) << "asked once";
        EXPECT_FALSE(::IsWindow(handle));
        EXPECT_EQ(readRecord(file)->GetField(FieldCode::Headline), c.headline);
        // Whatever still reaches the old window's handle finds nothing.
        ::PostMessageA(handle, WM_COMMAND, IDOK, 0);
        ::PostMessageA(handle, WM_COMMAND, IDC_RECORD_NEXT, 0);
        // Leftover messages would be dispatched in this pump, so a handler still tied to the
        // closed window would show itself here.
        driver.pump();
        stopApp();
        // The next round again expects exactly one question, and a file without this round's
        // headline.
        boxTexts.clear();
        fs::remove(file);
    }
}

TEST_F(MainWindowsTest, ClosingTheMainWindowAsksAboutItsRecordWindows)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 16, 16);
    CMainFrame& frame = start();
    list(frame, {file});
    doubleClickRow(frame, 0);
    // Only the handle is kept, because windowOf is of no use for a window that has closed.
    const HWND window = windowOf(file).m_hWnd;
    typeInto(windowOf(file), IDC_BASIC_HEADLINE, "Sågen");
    answerBox("Save", IDYES);
    // The same question as when the folder changes, reached here by closing the main window.
    frame.SendMessage(WM_CLOSE);
    driver.pump();
    EXPECT_EQ(boxTexts.size(), 1u);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(readRecord(file)->GetField(FieldCode::Headline), "Sågen");
}

TEST_F(MainWindowsTest, AFileHasOneRecordWindowAcrossMainWindows)
{
    const fs::path file = folder / "a.jpg";
    makeJpeg(file, 16, 16);
    CMainFrame& first = start();
    list(first, {file});
    CMainFrame& second = newWindow();
    list(second, {file});
    // Makes sure of the premise. With two record objects for one file, a window can be recognised
    // by the path but not by comparing record pointers.
    ASSERT_NE(first.m_wndList.GetRecordAt(0), second.m_wndList.GetRecordAt(0))
        << "each window has its own record";

    doubleClickRow(first, 0);
    CImageProperty& window = windowOf(file);
    doubleClickRow(second, 0);
    EXPECT_EQ(&windowOf(file), &window) << "the open window is activated";
    EXPECT_EQ(RecordWindowsOf(first.m_hWnd).size(), 1u);
    EXPECT_EQ(::GetActiveWindow(), window.m_hWnd);

    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    press(window, IDOK);
    // The save just before leaves no edit, so no answer is prepared for a question.
    window.SendMessage(WM_COMMAND, IDCANCEL);
    driver.pump();

    // The other main window's record was read before the save; its window starts from the file.
    doubleClickRow(second, 0);
    CImageProperty& other = windowOf(file);
    // The window holds the second main window's own record object, yet the headline checked next
    // comes from the save made through the first.
    EXPECT_EQ(other.GetImageData(), second.m_wndList.GetRecordAt(0));
    EXPECT_EQ(windowText(::GetDlgItem(other.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE)), "Kyrkby");
    // Another field is changed and saved on purpose: a record still holding its old contents could
    // write the headline away, so both fields are read back.
    typeInto(other, IDC_BASIC_MATTER, "Skörd");
    press(other, IDOK);
    auto saved = readRecord(file);
    EXPECT_EQ(saved->GetField(FieldCode::Headline), "Kyrkby");
    EXPECT_EQ(saved->GetField(FieldCode::Matter), "Skörd");
}

// How a record window, or a main window, is asked to show a file.
enum class Way { Next, Previous, Link, SearchResult, DoubleClick };

// A record window on b.jpg, with an edit not yet saved; every way of showing b.jpg elsewhere,
// from the same main window or another, brings that window forward instead. No two windows
// ever hold one record, so neither frees the other's events nor saves over its edits.
TEST_F(MainWindowsTest, EveryWayToAFileAnotherRecordWindowShowsBringsThatWindowForward)
{
    struct Case {
        const char* name;
        Way way;
        bool twoMainWindows;
    };
    std::vector<Case> cases;
    // Five ways, with one main window and then with two, make ten rounds.
    for (const bool two : {false, true})
        for (const auto& [name, way] :
            {std::pair{"Next", Way::Next}, {"Previous", Way::Previous}, {"a link", Way::Link},
                {"a search result", Way::SearchResult}, {"a double-click", Way::DoubleClick}})
            cases.push_back({name, way, two});

    const fs::path a = folder / "a.jpg";
    const fs::path b = folder / "b.jpg";
    const fs::path c = folder / "c.jpg";
    for (const Case& test : cases) {
        SCOPED_TRACE(
            std::string(test.name) + (test.twoMainWindows ? ", two main windows" : ", one main window"));
        for (const fs::path& file : {a, b, c})
            makeJpeg(file, 16, 16);
        {
            auto record = readRecord(b);
            // The list is put in place first, because the loop adds to it through m_pEvents, which
            // can be null.
            record->m_pBio->SetEventList(std::make_unique<ItemList>());
            // The years are stored out of order, so that sorting them later visibly changes the
            // first row.
            for (const char* year : {"1950", "1880", "1905"}) {
                auto event = std::make_unique<CEventData>();
                event->SetDate(year);
                record->m_pBio->m_pEvents->push_back(std::move(event));
            }
            ASSERT_EQ(record->Save(), HandlerResult::Success);
        }
        CMainFrame& first = start();
        list(first, {a, b, c});
        // With one main window, second is another name for first, and the rest of the round runs
        // unchanged.
        CMainFrame& second = test.twoMainWindows ? newWindow() : first;
        if (test.twoMainWindows)
            list(second, {a, b, c});

        doubleClickRow(first, 1);
        CImageProperty& holder = windowOf(b);
        typeInto(holder, IDC_BASIC_HEADLINE, "Rubrik från X");
        // Brings up the page with the events, whose list header is clicked near the end of the
        // round.
        holder.m_sheet.SetActivePage(&holder.m_sheet.m_page2);
        driver.pump();

        // The other record window has an edit of its own, which no question takes away.
        CImageProperty* mover = nullptr;
        fs::path moverFile;
        if (test.way == Way::Next || test.way == Way::Previous || test.way == Way::Link) {
            // b.jpg is row 1, between the other two. Next and the link therefore start from a.jpg
            // in row 0 and Previous from c.jpg in row 2, so that a single step lands on b.jpg.
            const int row = test.way == Way::Previous ? 2 : 0;
            moverFile = test.way == Way::Previous ? c : a;
            doubleClickRow(second, row);
            mover = &windowOf(moverFile);
            ASSERT_NE(mover, &holder);
            typeInto(*mover, IDC_BASIC_MATTER, "Skörd");
        }
        // With two main windows this is a different object from the record the holder shows,
        // though both stand for b.jpg.
        CImageData* target = second.m_wndList.GetRecordAt(1);
        switch (test.way) {
        case Way::Next:
            press(*mover, IDC_RECORD_NEXT);
            break;
        case Way::Previous:
            press(*mover, IDC_RECORD_PREVIOUS);
            break;
        case Way::Link: // as a link's row asks for its target
            // The record's address travels in the message's first parameter. The message is
            // posted, so nothing happens until the pump.
            mover->PostMessage(WM_SHOWIMGPROP, reinterpret_cast<WPARAM>(target), 0);
            driver.pump();
            break;
        case Way::SearchResult:
            second.m_searchResults = {target};
            second.m_pViewCombo->SetCurSel(second.m_nSearchResultsItem);
            // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the
            // notification is sent by hand to make the list switch to the search results.
            second.SendMessage(WM_COMMAND, MAKEWPARAM(ShellId::ViewCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(second.m_pViewCombo->m_hWnd));
            driver.pump();
            // The results hold the target alone, so it is in row 0 here and not in row 1 as in the
            // folder's list.
            doubleClickRow(second, 0);
            break;
        case Way::DoubleClick:
            doubleClickRow(second, 1);
            break;
        }

        // Both record windows may have unsaved edits at this point, but bringing a window forward
        // changes no record and so gives no reason to ask.
        EXPECT_TRUE(boxTexts.empty()) << "nothing asked";
        EXPECT_EQ(::GetActiveWindow(), holder.m_hWnd) << "the window on b.jpg is activated";
        EXPECT_EQ(&windowOf(b), &holder);
        // A set, because with one main window the loop visits the same frame twice and would count
        // its windows double.
        std::set<CImageProperty*> windows;
        for (HWND frame : {first.m_hWnd, second.m_hWnd})
            for (CImageProperty* window : RecordWindowsOf(frame))
                windows.insert(window);
        std::set<std::string> shown;
        for (CImageProperty* window : windows)
            shown.insert(window->GetImageData()->m_path);
        EXPECT_EQ(windows.size(), mover ? 2u : 1u);
        // Two windows on one file would add only one path to the set, leaving it smaller than the
        // number of windows.
        EXPECT_EQ(shown.size(), windows.size()) << "one window for each file";
        if (mover) {
            EXPECT_EQ(mover->GetImageData()->m_path, moverFile.string()) << "the other window stays";
            EXPECT_EQ(windowText(::GetDlgItem(mover->m_sheet.m_page1.m_hWnd, IDC_BASIC_MATTER)), "Skörd");
        }

        // The window on b.jpg still has its record whole: sorted, saved, read back.
        driver.click(holder.m_sheet.m_page2.m_listEvents.GetHeaderCtrlHandle(), {65 + 150 + 40, 5});
        driver.pump();
        // The header click lands at x = 65 + 150 + 40 = 255, on the column read here as index 2.
        // Ascending order moves 1880 from the second place to the first.
        EXPECT_EQ(
            static_cast<LPCSTR>(holder.m_sheet.m_page2.m_listEvents.GetItemText(0, 2)), std::string("1880"));
        press(holder, IDOK);
        if (mover)
            press(*mover, IDOK);
        auto saved = readRecord(b);
        EXPECT_EQ(saved->GetField(FieldCode::Headline), "Rubrik från X");
        ASSERT_TRUE(saved->m_pBio->m_pEvents);
        // The count shows that sorting and saving lost no event, and that the other main window's
        // record did not take the list with it.
        EXPECT_EQ(saved->m_pBio->m_pEvents->size(), 3u);
        if (mover) {
            EXPECT_EQ(readRecord(moverFile)->GetField(FieldCode::Matter), "Skörd");
        }

        // The application ends before its files are removed, and the next round makes them anew
        // without this round's edits.
        stopApp();
        boxTexts.clear();
        for (const fs::path& file : {a, b, c})
            fs::remove(file);
    }
}

// While this window asks whether to save before Next, another goes to the next file: with
// "No", this one stays on its own record, shown as its file has it.
TEST_F(MainWindowsTest, AWindowThatGetsThereFirstWhileSaveIsAskedKeepsTheFile)
{
    const fs::path a = folder / "a.jpg";
    const fs::path b = folder / "b.jpg";
    makeJpeg(a, 16, 16);
    makeJpeg(b, 16, 16);
    writeFields(a, {{FieldCode::Matter, "Karta"}});
    CMainFrame& frame = start();
    list(frame, {a, b});
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(a);
    typeInto(window, IDC_BASIC_MATTER, "Skörd", true);

    // The function runs while the question is on the screen. It opens b.jpg in a window of its
    // own, which was still free when Next was pressed, and only then answers. The answer is
    // posted, so the box closes after the function has returned.
    driver.display().answerModal(0, "Save", [&](HWND box) {
        boxTexts.push_back(boxText(box));
        OpenRecordWindow(frame, *frame.m_wndList.GetRecordAt(1));
        ::PostMessageA(box, WM_COMMAND, IDNO, 0);
    });
    press(window, IDC_RECORD_NEXT);
    // press comes back when the box has closed, so the answer has been dealt with by now.
    ASSERT_EQ(boxTexts.size(), 1u);
    CImageProperty& other = windowOf(b);
    EXPECT_NE(&other, &window);
    EXPECT_EQ(window.GetImageData()->m_path, a.string());
    // "No" drops the typed text, and the field goes back to what the file holds even though the
    // window did not move on.
    EXPECT_EQ(windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_MATTER)), "Karta");
    EXPECT_FALSE(enabled(window, IDOK));
    EXPECT_EQ(::GetActiveWindow(), other.m_hWnd);
    EXPECT_EQ(readRecord(a)->GetField(FieldCode::Matter), "Karta");
}

TEST_F(MainWindowsTest, ATiffHiddenAtOpeningShowsItsRecordAndKeepsItOnSave)
{
    REQUIRE_TOOL("exiftool");
    const fs::path file = folder / "karta.tif";
    makeTiff(file, 24, 16);
    writeFields(
        file, {{FieldCode::Matter, "Karta"}, {FieldCode::Parish, "Öja"}, {FieldCode::Copyright, "Arkivet"}});
    {
        auto record = readRecord(file);
        record->GetKeywords(true)->push_back("sjö");
        record->SetCoordinate(std::make_unique<Coordinate>(2, 6400000, 1500000, 0, 0));
        ASSERT_EQ(record->Save(), HandlerResult::Success);
    }
    // Taken after both saves and before the application opens the file, so later differences come
    // from the record window's save.
    const std::string before = exiftoolXmp(file);

    CMainFrame& frame = start();
    // The command toggles the box: the first one hides TIFF files before the folder is listed, the
    // second brings them back. The row then comes from a record that was hidden when the folder
    // was read.
    frame.SendMessage(WM_COMMAND, ShellId::TiffBox); // hidden while the folder opens
    list(frame, {file});
    ASSERT_EQ(frame.m_wndList.GetItemCount(), 0);
    frame.SendMessage(WM_COMMAND, ShellId::TiffBox);
    ASSERT_EQ(frame.m_wndList.GetItemCount(), 1);
    doubleClickRow(frame, 0);
    CImageProperty& window = windowOf(file);
    EXPECT_EQ(windowText(::GetDlgItem(window.m_sheet.m_page1.m_hWnd, IDC_BASIC_MATTER)), "Karta");
    EXPECT_EQ(window.m_sheet.m_page1.m_keywords.GetCount(), 1);
    typeInto(window, IDC_BASIC_HEADLINE, "Kyrkby");
    press(window, IDOK);

    // Every line of the file's XMP but the headline's stays as it was.
    auto withoutHeadline = [](const std::string& dump) {
        // The two date tags are left out as well, since a save may renew them.
        std::string kept;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);)
            if (line.find("Headline") == std::string::npos && line.find("ModifyDate") == std::string::npos
                && line.find("MetadataDate") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    const std::string after = exiftoolXmp(file);
    EXPECT_EQ(withoutHeadline(after), withoutHeadline(before));
    // The filter removes the headline from both dumps, so this check alone shows that the new one
    // was written.
    EXPECT_NE(after.find("Kyrkby"), std::string::npos) << after;
}

} // namespace
