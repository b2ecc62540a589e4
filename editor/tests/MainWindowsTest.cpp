#include "EditorTestSupport.h"

#include "shell/ShellIds.h"

namespace {

using namespace editortest;

class MainWindowsTest : public EditorTest {
protected:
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
    for (const Case c : {Case{IDNO, "Förr"}, Case{IDYES, "Förr och nu"}}) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        const fs::path file = folder / "a.jpg";
        makeJpeg(file, 16, 16);
        writeFields(file, {{FieldCode::Headline, "Förr"}});
        CMainFrame& frame = start();
        list(frame, {file});
        doubleClickRow(frame, 0);
        CImageProperty& window = windowOf(file);
        const HWND handle = window.m_hWnd;
        typeInto(window, IDC_BASIC_HEADLINE, "Förr och nu", true);

        answerBox("Save", c.answer);
        frame.OpenFolder(folder.path().c_str());
        driver.pump();
        EXPECT_EQ(boxTexts.size(), 1u) << "asked once";
        EXPECT_FALSE(::IsWindow(handle));
        EXPECT_EQ(readRecord(file)->GetField(FieldCode::Headline), c.headline);
        // Whatever still reaches the old window's handle finds nothing.
        ::PostMessageA(handle, WM_COMMAND, IDOK, 0);
        ::PostMessageA(handle, WM_COMMAND, IDC_RECORD_NEXT, 0);
        driver.pump();
        stopApp();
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
    const HWND window = windowOf(file).m_hWnd;
    typeInto(windowOf(file), IDC_BASIC_HEADLINE, "Sågen");
    answerBox("Save", IDYES);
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
    window.SendMessage(WM_COMMAND, IDCANCEL);
    driver.pump();

    // The other main window's record was read before the save; its window starts from the file.
    doubleClickRow(second, 0);
    CImageProperty& other = windowOf(file);
    EXPECT_EQ(other.GetImageData(), second.m_wndList.GetRecordAt(0));
    EXPECT_EQ(windowText(::GetDlgItem(other.m_sheet.m_page1.m_hWnd, IDC_BASIC_HEADLINE)), "Kyrkby");
    typeInto(other, IDC_BASIC_MATTER, "Skörd");
    press(other, IDOK);
    auto saved = readRecord(file);
    EXPECT_EQ(saved->GetField(FieldCode::Headline), "Kyrkby");
    EXPECT_EQ(saved->GetField(FieldCode::Matter), "Skörd");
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
        ASSERT_EQ(record->Save(), 0);
    }
    const std::string before = exiftoolXmp(file);

    CMainFrame& frame = start();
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
    EXPECT_NE(after.find("Kyrkby"), std::string::npos) << after;
}

} // namespace
